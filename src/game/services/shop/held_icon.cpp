/*
 * Pairs a sprite request with its release, so that loading another icon first gives back the one
 * held before.
 */
#include "game/services/shop/held_icon.h"

#include "game/services/ar_loader.h"

namespace df {

void HeldIcon::Load(const Component& owner, const ImageRef& icon, std::function<void(const Sprite&)> show) {
  Release();
  reference = icon;
  AR_Loader::GetSprite(icon).Then(&owner, std::move(show));
}

void HeldIcon::Release() {
  // The reference is emptied as it is released, so a second call does nothing.
  if (reference) AR_Loader::ReleaseSprite(std::exchange(reference, {}));
}

}  // namespace df
