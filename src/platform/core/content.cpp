/*
 * Finds content files by name in an ordered list of root folders and reads them as bytes or JSON.
 * Every lookup goes through `Find`, which takes the first root that has the file. `ReadJson` also
 * resolves includes, by reading the named files recursively and merging them. The overlay list is
 * the shared state that changes, and a mutex guards it.
 */
#include "platform/core/content.h"

#include <fmt/format.h>

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace df {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxIncludeDepth = 8;

std::mutex overlayMutex;
std::vector<fs::path> overlays;

// Relative to the program's own file, so the working directory does not matter.
fs::path BesideExecutable(const char* relative) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / relative).lexically_normal();
}

// The newest overlay comes first, then baked files, then authored ones. Returning a copy means
// that the lock is not held while the disk is searched.
std::vector<fs::path> Roots() {
  const std::lock_guard lock(overlayMutex);
  std::vector<fs::path> roots(overlays.rbegin(), overlays.rend());
  roots.push_back(Content::AssetFolder());
  roots.push_back(Content::DataFolder());
  return roots;
}

/// Names can come from the network, so none may lead out of the content folders.
fs::path Find(std::string_view name) {
  // An absolute name would replace the root in `root / name`, and a zero byte would cut the path
  // short when it reaches the system.
  if (name.starts_with('/') || name.find("..") != name.npos || name.find('\0') != name.npos) return {};
  for (const fs::path& root : Roots()) {
    std::error_code ignored;
    if (fs::is_regular_file(root / name, ignored)) return root / name;
  }
  return {};
}

Json ReadIncluding(std::string_view name, int depth) {
  const std::string text = Content::Read(name);
  try {
    Json own = Json::Parse(text);
    const Json* include = own.Find("include");
    if (!include) return own;
    // A file at depth 8 can still be read, but may not include another. This is what ends a
    // circle.
    if (depth == kMaxIncludeDepth) throw DataError("includes itself");
    Json merged;
    for (const Json& base : include->IsArray() ? include->AsArray() : Json::Array{*include}) {
      merged.Merge(ReadIncluding(base.AsString() + ".json", depth + 1));
    }
    // Only now, because `include` points into `own`. The file's own values are merged last, over
    // those of its bases.
    own.Erase("include");
    merged.Merge(own);
    return merged;
  } catch (const DataError& error) {
    // Each level puts its name in front: if a.json includes a missing b.json, the text is "a.json:
    // b.json: no such file".
    throw DataError(fmt::format("{}: {}", name, error.what()));
  }
}

}  // namespace

const fs::path& Content::DataFolder() {
  static const fs::path folder = BesideExecutable(DATA_FOLDER);
  return folder;
}

const fs::path& Content::AssetFolder() {
  static const fs::path folder = BesideExecutable(ASSET_FOLDER);
  return folder;
}

Content::Overlay::Overlay(fs::path overlay) : folder(std::move(overlay)) {
  const std::lock_guard lock(overlayMutex);
  overlays.push_back(folder);
}

Content::Overlay::~Overlay() {
  const std::lock_guard lock(overlayMutex);
  std::erase(overlays, folder);
}

bool Content::Exists(std::string_view name) { return !Find(name).empty(); }

fs::path Content::Locate(std::string_view name) {
  fs::path path = Find(name);
  if (path.empty()) throw DataError(fmt::format("{}: no such file", name));
  return path;
}

std::string Content::Read(std::string_view name) {
  const std::ifstream file(Locate(name), std::ios::binary);
  if (!file) throw DataError(fmt::format("{}: cannot be read", name));
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

Json Content::ReadJson(std::string_view name) { return ReadIncluding(name, 0); }

std::vector<std::string> Content::List(std::string_view folder, std::string_view extension) {
  // Sorts the names, and keeps one of those that several roots share.
  std::set<std::string> names;
  for (const fs::path& root : Roots()) {
    // A root without this folder then gives no entries instead of an exception.
    std::error_code absent;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder, absent)) {
      const std::string name = entry.path().lexically_relative(root / folder).generic_string();
      if (name.ends_with(extension) && entry.is_regular_file()) {
        names.insert(name.substr(0, name.size() - extension.size()));
      }
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace df
