#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace df {

/// The read-only files of the game: those authored in `data/` and those baked from them. A name is a path below either
/// folder, such as "templates/player.json" or "models/axe.glb"; a baked file hides an authored one. Any thread may
/// read.
namespace Content {

const std::filesystem::path& DataFolder();
const std::filesystem::path& AssetFolder();

/// Searches `folder` before the other two, for as long as this lives. Tests keep their fixtures there.
class Overlay {
 public:
  explicit Overlay(std::filesystem::path folder);
  Overlay(const Overlay&) = delete;
  ~Overlay();

 private:
  std::filesystem::path folder;
};

bool Exists(std::string_view name);

/// These raise a `DataError` that names the file when it is missing or unreadable.
std::filesystem::path Locate(std::string_view name);
std::string Read(std::string_view name);

/// An object may have an "include": the name (without ".json") of a file, or a list of them, that it is laid over.
Json ReadJson(std::string_view name);

/// The sorted names of the files at any depth below `folder` that end in `extension`, without the folder and the
/// extension.
std::vector<std::string> List(std::string_view folder, std::string_view extension);

}  // namespace Content
}  // namespace df
