#pragma once

#include "platform/scene/component.h"

namespace df {

class LaserControl;
class PlayerAttack;

/// Lets the first-person arms trail behind the view and the stride.
class WeaponSway final : public Component {
 public:
  static void Describe(Type<WeaponSway>& type);

  /// Every frame, with the look's and the stick's input.
  void Sway(float x, float y, float moveX, float moveY);

  /// Drops the arms out of sight, for the sway to bring them up with what they have drawn.
  void Lower() { GetObject().SetLocalPosition(initialPos + kDown * drawDepth); }

  Ref<LaserControl> LC;

 private:
  void OnWake() override;

  Ref<PlayerAttack> PA;
  float amount = 0.01f;
  float maxAmount = 0.02f;
  float smoothAmount = 8;
  float drawDepth = 0.4f;
  Vec3 initialPos;
};

}  // namespace df
