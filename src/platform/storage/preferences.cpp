/*
 * Serves each peer's settings from the memory cache of one save file. Setters change that cache
 * and mark it as changed, and Flush hands the write to a worker job unless nothing changed or a
 * job is still waiting to begin.
 */
#include "platform/storage/preferences.h"

#include <atomic>

#include "platform/core/peer.h"
#include "platform/core/workers.h"
#include "platform/scene/frame_loop.h"
#include "platform/storage/save_file.h"
#include "platform/storage/user_folder.h"

namespace df {
namespace {

struct Store {
  Store() { FrameLoop::Closing().Add(Preferences::Flush); }

  std::shared_ptr<SaveFile> file = SaveFile::OpenOrStartAfresh(UserFolder::PathOf("preferences.json"));
  std::shared_ptr<std::atomic<bool>> writeWaits = std::make_shared<std::atomic<bool>>(false);
  bool changed = false;
};

PeerLocal<Store> store;

template <class T>
T Get(std::string_view key, T fallback) {
  try {
    return store->file->Load(key, fallback);
  } catch (const DataError&) {
    // The key holds another kind of value.
    return fallback;
  }
}

SaveFile& Edit() {
  store->changed = true;
  return *store->file;
}

}  // namespace

bool Preferences::Has(std::string_view key) { return store->file->Has(key); }
void Preferences::Delete(std::string_view key) { Edit().Delete(key); }

int Preferences::GetInt(std::string_view key, int fallback) { return Get(key, fallback); }
float Preferences::GetFloat(std::string_view key, float fallback) { return Get(key, fallback); }
std::string Preferences::GetString(std::string_view key, std::string fallback) { return Get(key, std::move(fallback)); }

void Preferences::SetInt(std::string_view key, int value) { Edit().Save(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Edit().Save(key, value); }
void Preferences::SetString(std::string_view key, const std::string& value) { Edit().Save(key, value); }

// Three edits, each with its Flush, before the worker begins give one job: the first sets
// `writeWaits`, the others find it set.
void Preferences::Flush() {
  // A write that has not begun yet will carry these changes too.
  if (!std::exchange(store->changed, false) || store->writeWaits->exchange(true)) return;
  // The job has no peer to find `store` by, so it holds its own shares. It clears the flag before
  // the cache is dumped, so a Flush during the write queues another job instead of losing the
  // edit.
  const auto write = [file = store->file, waits = store->writeWaits] {
    *waits = false;
    file->Flush();
  };
  Workers::Run(write, {}, "preferences");
}

}  // namespace df
