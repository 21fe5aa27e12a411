#pragma once

#include "bake/job_files.h"
#include "bake/models/scope.h"

namespace df::Modelling {

/// The files below data/models and the palette, each parsed once.
class Sources {
 public:
  explicit Sources(JobFiles& files) : files(files) {}

  /// By its path below the folder, without ".json".
  const Json& File(const std::string& name);

  /// The linear colour for a name of the palette, a parameter or "#rrggbb", with any "*shade" after it; of a list,
  /// one at random.
  Vec4 ColorOf(const Json& value, const Scope& scope);

 private:
  const Json& Parsed(const std::string& path);

  JobFiles& files;
  std::map<std::string, Json> parsed;
};

/// One model that a file makes: its own, or one of its variants.
struct ModelName {
  /// Below models/ and icons/, without an extension.
  std::string output;
  std::string file;
  std::string variant;
  /// The file that lists the variant, which may be another.
  std::string variantFile;
  bool hasIcon = false;
};

/// Files in a folder named "parts" are only for others to use, and make none.
std::vector<ModelName> ListModels(const BakeFolders& folders);

}  // namespace df::Modelling
