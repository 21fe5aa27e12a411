/*
 * Builds each template on its first use and keeps the prototype per peer, while reading a name
 * from data checks only that a prototype or a file is there.
 */
#include "platform/scene/template.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/core/content.h"
#include "platform/scene/object_builder.h"

namespace df {
namespace {

struct Library {
  std::unordered_map<std::string, Ref<Object>> prototypes;
  std::unordered_set<std::string> loading;
};

PeerLocal<Library> library;

std::string FileOf(const std::string& name) { return "templates/" + name + ".json"; }

}  // namespace

std::vector<std::string> Template::Available() { return Content::List("templates", ".json"); }

const Object& Template::Prototype() const {
  // Building may add other templates to the map; `unordered_map` keeps this reference valid
  // through that.
  Ref<Object>& prototype = library->prototypes[name];
  if (prototype) return *prototype;
  if (name.empty()) throw DataError("Used a template that was never set");
  // Fails when A holds B and B holds A, as A is then asked for while still being built.
  if (!library->loading.insert(name).second) throw DataError(FileOf(name) + ": contains itself");
  try {
    prototype = ObjectBuilder(FileOf(name), Content::ReadJson(FileOf(name))).BuildTemplate(name);
  } catch (...) {
    // Without this, the next try would report a cycle instead of the real error.
    library->loading.erase(name);
    throw;
  }
  library->loading.erase(name);
  return *prototype;
}

void DataCodec<Template>::Read(const DataReader& reader, Template& to) {
  to = reader.IsNull() ? Template() : Template(reader.String());
  if (to && !library->prototypes[to.Name()] && !Content::Exists(FileOf(to.Name()))) {
    reader.Fail(fmt::format("there is no template \"{}\"", to.Name()));
  }
}

}  // namespace df
