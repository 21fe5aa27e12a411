/*
 * Turns the record of a finished job into JSON and back; the two functions must agree on the
 * member names.
 */
#include "bake/job_record.h"

namespace df {

JobRecord JobRecord::FromJson(const Json& json) {
  JobRecord record{json.At("key").AsString()};
  for (const auto& [name, digest] : json.At("inputs").AsMembers()) record.inputs[name] = digest.AsString();
  for (const Json& name : json.At("outputs").AsArray()) record.outputs.push_back(name.AsString());
  return record;
}

Json JobRecord::ToJson() const {
  Json::Members digests;
  // The map yields its names sorted, so equal inputs are written in the same order.
  for (const auto& [name, digest] : inputs) digests.push_back({name, digest});
  return Json::Members{{"key", key}, {"inputs", digests}, {"outputs", Json::Array(outputs.begin(), outputs.end())}};
}

}  // namespace df
