/*
 * Gives each peer one data folder, held through a Claim that keeps a "lock" file locked. Path
 * claims a temporary folder if none was opened, and PathOf admits only names below the folder.
 */
#include "platform/storage/user_folder.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "platform/core/peer.h"
#include "platform/core/random.h"
#include "platform/storage/files.h"
#include "platform/storage/open_file.h"

namespace df {
namespace {

namespace fs = std::filesystem;

struct Claim {
  Claim(const fs::path& folder, bool temporary)
      : path(fs::absolute(folder)), lock(path / "lock", O_RDWR | O_CREAT), temporary(temporary) {
    if (!lock.TryLock()) throw StorageError(path.string() + ": is in use by another copy of the game");
    // Only once the lock is held, as another holder could still be writing its temporary files.
    Files::RemoveUnfinished(path);
  }

  ~Claim() {
    std::error_code ignored;
    if (temporary) fs::remove_all(path, ignored);
  }

  // Declared before `lock`, whose initialiser uses it.
  fs::path path;
  OpenFile lock;
  bool temporary;
};

PeerLocal<std::unique_ptr<Claim>> claim;

}  // namespace

// The new claim is made before the old one is released, so opening the folder already held raises
// StorageError.
void UserFolder::Open(const fs::path& folder) { claim = std::make_unique<Claim>(folder, false); }

const fs::path& UserFolder::Path() {
  if (!claim) claim = std::make_unique<Claim>(fs::temp_directory_path() / ("deadfall-" + NewUuid()), true);
  return claim->path;
}

fs::path UserFolder::PathOf(std::string_view name) {
  const fs::path relative(name);
  // Whole path elements are compared: "a..b" passes, while "a/../b" is refused.
  if (relative.is_absolute() || std::count(relative.begin(), relative.end(), "..") > 0 ||
      name.find('\0') != name.npos) {
    throw StorageError(fmt::format("{}: is not a name within the data folder", name));
  }
  return Path() / relative;
}

}  // namespace df
