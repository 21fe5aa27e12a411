#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/data_codec.h"

namespace df {

/// A file of typed values by key, as JSON. Changes stay in its cache until `Flush`. It needs no peer and each operation
/// is safe on any thread, so a `shared_ptr` to it can go to a worker job; give the jobs of one file one lane:
///
///     file = std::make_shared<SaveFile>(SaveFile::PathOf("players.txt"));
///     Workers::Run([file = file, snapshot] { file->Save("players", snapshot); file->Flush(); }, {}, "players");
///
/// Damaged content raises `DataError`, and a failing disk `StorageError`.
class SaveFile {
 public:
  enum class Opening {
    read,        ///< a missing file is empty and a damaged one is an error
    startAfresh  ///< empty, for after such an error; what was there is kept beside it as "<name>.damaged"
  };

  /// Where the current peer keeps the save file of that name.
  static std::filesystem::path PathOf(std::string_view name);

  /// The current peer's file for small things. If it is damaged, that is logged and it starts afresh.
  static SaveFile& Default();

  /// Opens a file whose loss must not stop the game: damage is logged, and it starts afresh.
  static std::shared_ptr<SaveFile> OpenOrStartAfresh(const std::filesystem::path& path);

  /// Puts the backup copy in the file's place, and tells whether there was one. Open the file again afterwards.
  static bool RestoreBackup(const std::filesystem::path& path);

  /// Removes the file and its backup copy, and tells whether there was either.
  static bool Remove(const std::filesystem::path& path);

  explicit SaveFile(std::filesystem::path path, Opening opening = Opening::read);

  const std::filesystem::path& Path() const { return path; }

  bool Has(std::string_view key) const;
  void Delete(std::string_view key);

  template <class T>
  T Load(std::string_view key, T fallback = {}) const {
    const std::lock_guard lock(mutex);
    return cache.Find(key) ? DataReader(cache, name)[key].As<T>() : fallback;
  }

  template <class T>
  void Save(std::string_view key, const T& value) {
    Json json = ToJson(value);
    const std::lock_guard lock(mutex);
    cache[key] = std::move(json);
  }

  /// Writes the cache to the file, all or nothing.
  void Flush();

  /// Copies the file as it is on disk to "<name>.bak". A damaged file is an error and leaves the earlier copy, and so
  /// does one that holds no values.
  void CreateBackup() const;

 private:
  std::filesystem::path path;
  std::string name;
  Json cache = Json::Members();
  mutable std::mutex mutex;      // the cache
  mutable std::mutex diskMutex;  // taken first, so that the cache stays free during a write
};

}  // namespace df
