/*
 * Reads, replaces, appends to and removes files, and reports failures as `StorageError`. A write
 * goes to a temporary file beside the target, which is synced and then renamed over it, so a
 * reader opens either the old contents or the new. What an interrupted write leaves is known by
 * its ending and cleared by `RemoveUnfinished`.
 */
#include "platform/storage/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <vector>

#include "platform/storage/open_file.h"

namespace df {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUnfinished = ".unfinished";

void Check(const std::error_code& error, const fs::path& path, std::string_view action) {
  if (error) throw StorageError(fmt::format("{}: cannot be {}: {}", path.string(), action, error.message()));
}

}  // namespace

std::optional<std::string> Files::Read(const fs::path& path) {
  std::error_code reportedByOpen;
  // Only a missing file gives no value; other trouble is left for the open to report.
  if (fs::status(path, reportedByOpen).type() == fs::file_type::not_found) return std::nullopt;
  return OpenFile(path, O_RDONLY).ReadAll();
}

void Files::Write(const fs::path& path, std::string_view bytes) {
  // "a.json" written by thread 41 goes to "a.json.41.unfinished", so two threads do not share one.
  const fs::path temporary = fmt::format("{}.{}{}", path.string(), gettid(), kUnfinished);
  std::error_code error;
  try {
    const OpenFile file(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    file.Write(bytes);
    // Must precede the rename, or a crash could leave the final name on incomplete contents.
    file.Sync();
    fs::rename(temporary, path, error);
    Check(error, path, "replaced");
  } catch (const StorageError&) {
    fs::remove(temporary, error);
    throw;
  }
  // Makes the rename itself last; a bare file name needs `absolute` to have a parent.
  OpenFile(fs::absolute(path).parent_path(), O_RDONLY | O_DIRECTORY).Sync();
}

void Files::Append(const fs::path& path, std::string_view bytes) {
  OpenFile(path, O_WRONLY | O_CREAT | O_APPEND).Write(bytes);
}

bool Files::Remove(const fs::path& path) {
  std::error_code error;
  const bool existed = fs::remove(path, error);
  Check(error, path, "removed");
  return existed;
}

void Files::RemoveUnfinished(const fs::path& folder) {
  // Collected first, because removing entries during the walk may upset the iterator.
  std::vector<fs::path> leftovers;
  std::error_code absent;
  for (const auto& entry :
       fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, absent)) {
    if (entry.path().extension() == kUnfinished) leftovers.push_back(entry.path());
  }
  for (const fs::path& path : leftovers) Remove(path);
}

}  // namespace df
