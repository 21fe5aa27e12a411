#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace df {

/// A file or folder that cannot be read, written or claimed. The message names it and gives the reason.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Whole files, from any thread. Failures raise `StorageError`, and writing makes the folders on the way.
namespace Files {

/// Nothing when there is no such file.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Writes to a temporary name, syncs and renames, so a crash at any moment leaves either the old file or the new one.
void Write(const std::filesystem::path& path, std::string_view bytes);

/// For logs; not synced.
void Append(const std::filesystem::path& path, std::string_view bytes);

/// Tells whether there was such a file.
bool Remove(const std::filesystem::path& path);

/// Removes the temporary files that a killed process left at any depth below `folder`.
void RemoveUnfinished(const std::filesystem::path& folder);

}  // namespace Files
}  // namespace df
