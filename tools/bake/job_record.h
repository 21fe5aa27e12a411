#pragma once

#include "bake/job_files.h"

namespace df {

/// What one finished run of a job was made from, and what it made.
struct JobRecord {
  /// A digest of the job's name and settings and of its step's code.
  std::string key;
  JobFiles::Digests inputs;
  std::vector<std::string> outputs;

  static JobRecord FromJson(const Json& json);
  Json ToJson() const;
};

}  // namespace df
