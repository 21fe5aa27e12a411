#pragma once

#include <filesystem>
#include <string_view>

namespace df {

/// A new, empty folder that is removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path; }

  /// Writes a file below the folder, making the folders on the way.
  void Write(const std::filesystem::path& name, std::string_view bytes) const;

 private:
  std::filesystem::path path;
};

}  // namespace df
