/*
 * Reads a JSON object into a cache, serves and edits it there under `mutex`, and writes it back
 * whole on Flush. The static functions work on paths, with ".bak" and ".damaged" copies kept
 * beside the file.
 */
#include "platform/storage/save_file.h"

#include "platform/core/log.h"
#include "platform/core/peer.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

namespace fs = std::filesystem;

PeerLocal<std::shared_ptr<SaveFile>> defaultFile;

fs::path BackupOf(const fs::path& path) { return path.string() + ".bak"; }

Json Parse(const std::string& text, const std::string& name) {
  try {
    Json values = Json::Parse(text);
    // Valid JSON such as a bare list is refused too, as values are looked up by key. The catch
    // below adds the file's name.
    if (!values.IsObject()) throw DataError("is not a save file");
    return values;
  } catch (const DataError& error) {
    throw DataError(name + ": " + error.what());
  }
}

void KeepDamaged(const fs::path& path) {
  std::error_code absent;
  fs::rename(path, path.string() + ".damaged", absent);
}

}  // namespace

fs::path SaveFile::PathOf(std::string_view name) { return UserFolder::PathOf(fmt::format("saves/{}", name)); }

SaveFile& SaveFile::Default() {
  // The first call settles the path, so UserFolder::Open has to come before it.
  if (!defaultFile) defaultFile = OpenOrStartAfresh(PathOf("default.json"));
  return **defaultFile;
}

std::shared_ptr<SaveFile> SaveFile::OpenOrStartAfresh(const fs::path& path) {
  try {
    return std::make_shared<SaveFile>(path);
  } catch (const std::runtime_error& error) {
    // A StorageError from reading lands here as well as damage.
    Log::Error("{}", error.what());
    return std::make_shared<SaveFile>(path, Opening::startAfresh);
  }
}

bool SaveFile::RestoreBackup(const fs::path& path) {
  const auto backup = Files::Read(BackupOf(path));
  if (!backup) return false;
  // The present content is copied aside before it is replaced, so a failure in between loses
  // neither.
  if (const auto damaged = Files::Read(path)) Files::Write(path.string() + ".damaged", *damaged);
  Files::Write(path, *backup);
  return true;
}

bool SaveFile::Remove(const fs::path& path) {
  const bool hadBackup = Files::Remove(BackupOf(path));
  // The removal stands first, as a true `hadBackup` before the || would skip it.
  return Files::Remove(path) || hadBackup;
}

SaveFile::SaveFile(fs::path toOpen, Opening opening) : path(std::move(toOpen)), name(path.filename().string()) {
  if (opening == Opening::startAfresh) {
    // The cache stays empty, and a new file appears only with the next Flush.
    KeepDamaged(path);
    return;
  }
  // A file of no bytes that once had a backup made has lost its content.
  const auto text = Files::Read(path);
  // A missing file, or an empty one without a backup, leaves the cache empty.
  if (text && (!text->empty() || fs::exists(BackupOf(path)))) cache = Parse(*text, name);
}

bool SaveFile::Has(std::string_view key) const {
  const std::lock_guard lock(mutex);
  return cache.Find(key) != nullptr;
}

void SaveFile::Delete(std::string_view key) {
  const std::lock_guard lock(mutex);
  cache.Erase(key);
}

void SaveFile::Flush() {
  // Taken before the dump, not just before the write. Otherwise two flushes at once could dump in
  // one order and write in the other, leaving the older values on disk.
  const std::lock_guard disk(diskMutex);
  std::unique_lock lock(mutex);
  const std::string text = cache.Dump();
  lock.unlock();
  Files::Write(path, text);
}

// A file that holds nothing yet, as before anything is first stored, is no copy worth keeping over an earlier one.
void SaveFile::CreateBackup() const {
  const std::lock_guard disk(diskMutex);
  const auto text = Files::Read(path);
  if (!text || Parse(*text, name).AsMembers().empty()) return;
  Files::Write(BackupOf(path), *text);
}

}  // namespace df
