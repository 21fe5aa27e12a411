#pragma once

#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class LineRenderer;
class PlayerControlClient;
class SpriteRenderer;

/// The beam of a laser sight, which ends where its player looks. It sits below that player's view.
class LaserControl final : public Component {
 public:
  static void Describe(Type<LaserControl>& type);

  /// The owner's beam starts at `start`, in the view's space; for everyone else it starts at the module `wepTr`.
  void SetLaserEnabled(bool what, Vec3 start, Ref<Object> wepTr);

  /// Follows the first-person weapon's sway.
  void SetSway(Vec3 val, float smoothAmount);

  Vec3 endPoint;

 private:
  void OnWake() override;
  void LateUpdate() override;
  Vec3 FindEnd() const;

  Ref<PlayerControlClient> pcc;
  LayerMask layerMask;
  Ref<LineRenderer> lr;
  Ref<SpriteRenderer> startPointCircle;
  Ref<SpriteRenderer> endPointCircle;
  float maxLaserDistance = 50;
  float shiftDistance = 0.5f;      // anything nearer swallows the beam
  Vec3 lens{0, 0.0453f, 0.0316f};  // on the module's model
  float leastDotAngle = 0.006f;    // radians; a far dot grows so that it stays visible
  float dotSize = 0.03f;

  Vec3 startPoint;
  Ref<Object> module;
};

}  // namespace df
