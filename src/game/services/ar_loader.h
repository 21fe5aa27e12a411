#pragma once

#include <map>
#include <string>

#include "platform/animation/clip_ref.h"
#include "platform/core/peer.h"
#include "platform/ui/sprite.h"

namespace df {

/// Loads the icons and clips of the cosmetics in the background, once for all their users, and lets go with the last of
/// them. Each get is balanced by one release, also when its load fails; the result is then empty.
class AR_Loader {
 public:
  static Pending<Sprite> GetSprite(const ImageRef& reference);
  static Pending<SharedClip> GetAnimationClip(const ClipRef& reference);

  static void ReleaseSprite(const ImageRef& reference);
  static void ReleaseGesture(const ClipRef& reference);

  /// Whatever the counts.
  static void ReleaseAllSprites() { loadedSprites->clear(); }
  static void ReleaseAllGestures() { loadedGestures->clear(); }

 private:
  template <class Asset>
  struct Held {
    int users = 0;
    Pending<Asset> asset;
  };

  static PeerLocal<std::map<std::string, Held<Sprite>>> loadedSprites;
  static PeerLocal<std::map<std::string, Held<SharedClip>>> loadedGestures;
};

}  // namespace df
