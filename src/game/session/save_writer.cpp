/*
 * Loading runs on the caller's thread and falls back from the file to its backup and then to a
 * fresh file. Writes are queued on the lane, and their errors come back as a list that is logged
 * afterwards.
 */
#include "game/session/save_writer.h"

#include "platform/core/workers.h"

namespace df {
namespace {

using Errors = std::vector<std::string>;

bool Attempt(const std::function<void()>& step, const std::string& errorText, Errors& errors) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    errors.push_back(errorText + error.what());
    return false;
  }
}

void LogAll(const Errors& errors) {
  for (const std::string& error : errors) Log::Error("{}", error);
}

}  // namespace

SaveWriter::SaveWriter(std::string_view fileName, std::string lane)
    : path(SaveFile::PathOf(fileName)), lane(std::move(lane)) {}

bool SaveWriter::Load(const Step& read, const LoadTexts& texts) {
  const auto open = [&] { read(*(file = std::make_shared<SaveFile>(path))); };
  // A file that is gone while its copy is still there was lost, and the copy holds the last of it.
  Errors first;
  if (!std::filesystem::exists(path) && SaveFile::RestoreBackup(path) && Attempt(open, "", first)) {
    Log::Warning("{}", texts.backupLoaded);
    return false;
  }
  // A restored copy that failed to open has left its error here, and `first[0]` must be the error
  // of the attempt below.
  first.clear();
  if (Attempt(open, "", first)) return true;
  Log::Error(fmt::runtime(texts.corrupted), first[0]);

  Errors second;
  bool restored = false;
  Attempt([&] { restored = SaveFile::RestoreBackup(path); }, "", second);
  if (restored && Attempt(open, "", second)) {
    Log::Warning("{}", texts.backupLoaded);
    return false;
  }
  // No second error means that there was no copy to restore, so the first error is logged instead.
  second.empty() ? Log::Error(fmt::runtime(texts.noBackup), first[0])
                 : Log::Error(fmt::runtime(texts.backupFailed), second[0]);
  file = std::make_shared<SaveFile>(path, SaveFile::Opening::startAfresh);
  read(*file);
  return false;
}

void SaveWriter::Write(Step store, std::string errorText) {
  // Each job keeps its own hold on the file and the counter. If turns 1, 2 and 3 wait, `newest` is
  // 3 and the first two do nothing.
  const auto work = [file = file, newest = newest, turn = ++*newest, store = std::move(store), errorText] {
    Errors errors;
    if (turn == *newest && Attempt([&] { store(*file); }, errorText, errors)) {
      Attempt([&] { file->Flush(); }, errorText, errors);
    }
    return errors;
  };
  Workers::Compute<Errors>(work, lane).Then(nullptr, LogAll);
}

void SaveWriter::WriteAndBackUp(Step store, BackupTexts texts, std::function<void()> done) {
  const auto work = [file = file, store = std::move(store), texts] {
    Errors errors;
    if (store) Attempt([&] { store(*file); }, texts.store, errors);
    // The copy is made only after a good flush, so a failed one leaves the previous backup in
    // place.
    if (Attempt([&] { file->Flush(); }, texts.flush, errors))
      Attempt([&] { file->CreateBackup(); }, texts.copy, errors);
    return errors;
  };
  Workers::Compute<Errors>(work, lane).Then(nullptr, [done = std::move(done)](const Errors& errors) {
    LogAll(errors);
    done();
  });
}

}  // namespace df
