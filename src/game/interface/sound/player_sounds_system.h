#pragma once

#include "platform/audio/sound.h"
#include "platform/net/network_component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class AudioManager;
class AudioSource;
struct ItemBase;

/// The sounds of one player, which come from the `AudioSource` beside it, and the hits that only that player is told
/// of.
class PlayerSoundsSystem final : public NetworkComponent {
  using Self = PlayerSoundsSystem;

  ObserversCall<int, int> RpcPlayUseSoundGroupClip{this, &Self::OnRpcPlayUseSoundGroupClip};
  ObserversCall<int, int> RpcPlayCustomUseSoundClip{this, &Self::OnRpcPlayCustomUseSoundClip};
  ObserversCall<int> RpcPlayPickupSound{this, &Self::OnRpcPlayPickupSound};
  ObserversCall<int, int> RpcPlayCustomPickupSound{this, &Self::OnRpcPlayCustomPickupSound};

 public:
  static void Describe(Type<PlayerSoundsSystem>& type);

  /// A step on the ground below, which each client works out for itself.
  void PlayFootstepSound();

  /// On the server, which draws the variant so that everybody hears the same.
  void PlayUseSound(const ItemBase* item);
  void PlayPickupSound(const ItemBase* item);

  /// Here only, and from no particular place.
  void PlaySoundClip(const LibrarySound& sound) const;

  TargetCall<bool> TargetPlayHit{this, &Self::OnTargetPlayHit};  ///< whether it was the head
  TargetCall<> TargetPlayFireHit{this, &Self::OnTargetPlayFireHit};

  LayerMask footstepLayers;

 private:
  void OnStart() override;
  void OnStartNetwork() override { OnStart(); }  // calls can arrive before the start

  void OnRpcPlayUseSoundGroupClip(int whatFood, int whatSound);
  void OnRpcPlayCustomUseSoundClip(int itemID, int whatSound);
  void OnRpcPlayPickupSound(int id);
  void OnRpcPlayCustomPickupSound(int itemID, int whatSound);
  void OnTargetPlayHit(bool isHead);
  void OnTargetPlayFireHit();

  Ref<AudioManager> AM;
  Ref<AudioSource> AS;
};

}  // namespace df
