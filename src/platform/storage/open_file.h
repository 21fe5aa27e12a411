#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace df {

/// The inside of this folder: a file descriptor whose failures raise `StorageError`.
class OpenFile {
 public:
  /// `flags` are those of `open`. With `O_CREAT`, the folders on the way are made too.
  OpenFile(std::filesystem::path path, int flags);
  OpenFile(const OpenFile&) = delete;
  ~OpenFile();

  std::string ReadAll() const;
  void Write(std::string_view bytes) const;
  void Sync() const;

  /// False when someone else holds the lock. It is released on closing, however the process ends.
  bool TryLock() const;

 private:
  void Check(long result, std::string_view action) const;

  std::filesystem::path path;
  int descriptor;
};

}  // namespace df
