#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/storage/save_file.h"

namespace df {

/// One of the server's save files, and the background work on it. Files of one lane are written in the order asked.
class SaveWriter {
 public:
  using Step = std::function<void(SaveFile&)>;

  /// How each outcome of a load is logged. "{0}" stands for the error.
  struct LoadTexts {
    std::string corrupted, backupLoaded, backupFailed, noBackup;
  };

  /// What goes in front of the error of each step of a backup.
  struct BackupTexts {
    std::string store, flush, copy;
  };

  SaveWriter(std::string_view fileName, std::string lane);

  /// Runs `read` on the file or, if that is damaged or gone, on its backup copy. When neither serves, the file is set
  /// aside and a fresh one begun. Tells whether the file itself was read.
  bool Load(const Step& read, const LoadTexts& texts);

  /// `store` puts a snapshot in the cache and runs on a worker. Of several that wait, only the newest is written.
  void Write(Step store, std::string errorText);

  /// The same with a backup copy afterwards, unless the file could not be written.
  void WriteAndBackUp(Step store, BackupTexts texts, std::function<void()> done);

  SaveFile& File() const { return *file; }

 private:
  std::filesystem::path path;
  std::string lane;
  std::shared_ptr<SaveFile> file;
  std::shared_ptr<std::atomic<int>> newest = std::make_shared<std::atomic<int>>(0);
};

}  // namespace df
