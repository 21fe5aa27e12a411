/*
 * Shares loaded sprites and clips by counting users. The first get of a key starts the load, later
 * ones receive the same pending result, and the last release erases the entry.
 */
#include "game/services/ar_loader.h"

#include "platform/render/texture.h"

namespace df {
namespace {

std::string KeyOf(const ClipRef& reference) { return reference.model.Name() + ":" + reference.name; }

void ReleaseAsset(auto& loaded, const std::string& key) {
  const auto held = loaded.find(key);
  // With two users the first release leaves 1 and the second erases. A key already dropped by a
  // release of everything is ignored.
  if (held != loaded.end() && --held->second.users <= 0) loaded.erase(held);
}

}  // namespace

PeerLocal<std::map<std::string, AR_Loader::Held<Sprite>>> AR_Loader::loadedSprites;
PeerLocal<std::map<std::string, AR_Loader::Held<SharedClip>>> AR_Loader::loadedGestures;

Pending<Sprite> AR_Loader::GetSprite(const ImageRef& reference) {
  Held<Sprite>& held = (*loadedSprites)[reference.Name()];
  if (held.users++ > 0) return held.asset;
  // The callback has its own handle to the result, so it can complete it even after the entry is
  // erased. A failed load completes it with an empty sprite, so waiters still go on.
  reference.LoadInBackground().Then(nullptr, [sprite = held.asset](const std::shared_ptr<const Image>& image) {
    sprite.Complete(image ? Sprite(Texture::FromImage(image)) : Sprite());
  });
  return held.asset;
}

Pending<SharedClip> AR_Loader::GetAnimationClip(const ClipRef& reference) {
  Held<SharedClip>& held = (*loadedGestures)[KeyOf(reference)];
  if (held.users++ == 0) held.asset = reference.LoadInBackground();
  return held.asset;
}

void AR_Loader::ReleaseSprite(const ImageRef& reference) { ReleaseAsset(*loadedSprites, reference.Name()); }
void AR_Loader::ReleaseGesture(const ClipRef& reference) { ReleaseAsset(*loadedGestures, KeyOf(reference)); }

}  // namespace df
