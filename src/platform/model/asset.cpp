/*
 * Loads images and models by name and shares each among all who use it at the time. An `AssetRef`
 * keeps what it has loaded, so only its first `Share` goes to the cache of its type.
 */
#include "platform/model/asset.h"

#include <mutex>

#include "platform/core/content.h"
#include "platform/core/workers.h"
#include "platform/model/model.h"

namespace df {
namespace {

/// What is loaded, by the file's place on disk. It is shared by all peers, as nothing in it ever changes.
template <class T>
class Cache {
 public:
  // The map's mutex is held just to find the entry, and the entry's own through the decoding.
  // Different files thus load side by side, while a second request for the same file waits and
  // gets the first one's result.
  std::shared_ptr<const T> Load(const std::string& file) {
    const std::shared_ptr<Entry> entry = EntryOf(Content::Locate(file).string());
    const std::scoped_lock lock(entry->loading);
    std::shared_ptr<const T> asset = entry->asset.lock();
    if (!asset) entry->asset = asset = std::make_shared<const T>(T::Decode(Content::Read(file), file));
    return asset;
  }

 private:
  struct Entry {
    std::mutex loading;
    // Weak, so the cache keeps no asset alive; once its last user lets go, the next `Load` reads
    // the file again.
    std::weak_ptr<const T> asset;
  };

  std::shared_ptr<Entry> EntryOf(const std::string& path) {
    const std::scoped_lock lock(mutex);
    std::shared_ptr<Entry>& entry = entries[path];
    if (!entry) entry = std::make_shared<Entry>();
    return entry;
  }

  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<Entry>> entries;
};

}  // namespace

template <class T>
std::string AssetRef<T>::FileName() const {
  if constexpr (std::is_same_v<T, Image>) {
    return name + ".png";
  } else {
    return fmt::format("{}{}{}", T::kFolder, name, T::kExtension);
  }
}

template <class T>
bool AssetRef<T>::IsMissing() const {
  if (Content::Exists(FileName())) return false;
  // An absent image counts as missing only if its top folder has some PNG: for "ui/icon" that
  // folder is "ui".
  return !std::is_same_v<T, Image> || !Content::List(name.substr(0, name.find('/')), ".png").empty();
}

template <class T>
const std::shared_ptr<const T>& AssetRef<T>::Share() const {
  static Cache<T> cache;
  if (!loaded) loaded = cache.Load(FileName());
  return loaded;
}

template <class T>
Pending<std::shared_ptr<const T>> AssetRef<T>::LoadInBackground() const {
  // The task works on a copy, so this reference may go away meanwhile. It is not filled in either;
  // the asset comes through the result.
  return Workers::Compute<std::shared_ptr<const T>>([copy = *this] { return copy.Share(); });
}

// The members are defined in this file, so each asset type has to be instantiated here to link
// elsewhere.
template class AssetRef<Image>;
template class AssetRef<Model>;

}  // namespace df
