/*
 * Holds one POSIX descriptor from constructor to destructor, and Check turns a negative result of
 * the calls on it into a StorageError with the path and the errno reason.
 */
#include "platform/storage/open_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>

#include "platform/storage/files.h"

namespace df {

OpenFile::OpenFile(std::filesystem::path toOpen, int flags) : path(std::move(toOpen)) {
  std::error_code reportedByOpen;
  // A failure to make the folders is not raised here, since the open below then fails and reports
  // it.
  if (flags & O_CREAT) std::filesystem::create_directories(path.parent_path(), reportedByOpen);
  descriptor = open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR);
  Check(descriptor, "opened");
}

OpenFile::~OpenFile() { close(descriptor); }

std::string OpenFile::ReadAll() const {
  std::string bytes;
  std::array<char, 1 << 16> block;
  // A count of 0 is the end of the file. A count of -1 enters the body, where Check throws before
  // append could take it as a length.
  while (const ssize_t count = TEMP_FAILURE_RETRY(read(descriptor, block.data(), block.size()))) {
    Check(count, "read");
    bytes.append(block.data(), count);
  }
  return bytes;
}

void OpenFile::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    // May take only part: of 10 bytes with 4 taken, 6 go round again.
    const ssize_t count = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
    Check(count, "written");
    bytes.remove_prefix(count);
  }
}

void OpenFile::Sync() const { Check(fsync(descriptor), "synced"); }

bool OpenFile::TryLock() const {
  const int result = flock(descriptor, LOCK_EX | LOCK_NB);
  if (result < 0 && errno == EWOULDBLOCK) return false;
  Check(result, "locked");
  return true;
}

void OpenFile::Check(long result, std::string_view action) const {
  if (result >= 0) return;
  // Read before the formatting below, which could change errno.
  const std::string reason = std::generic_category().message(errno);
  throw StorageError(fmt::format("{}: cannot be {}: {}", path.string(), action, reason));
}

}  // namespace df
