#pragma once

#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

/// An enemy's footsteps and its cry when hit. It sits a little above the feet, beside an `AudioSource`.
class EnemiesSoundsSystem final : public Component {
 public:
  static void Describe(Type<EnemiesSoundsSystem>& type);

  void PlayFootstepSound() const;

  /// At most twice a second.
  void PlayHitSound();

 private:
  LayerMask footstepLayers;
};

/// Takes the footstep events of an ordinary animator on its object.
class PlayFootStepsEnemy final : public Component {
 public:
  static void Describe(Type<PlayFootStepsEnemy>& type);

 private:
  void PlayFootStep() { ESS->PlayFootstepSound(); }

  Ref<EnemiesSoundsSystem> ESS;
};

}  // namespace df
