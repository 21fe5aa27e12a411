#pragma once

#include "platform/scene/component.h"

namespace df {

/// Turns its object as a head turns: any way round, and up and down within limits. The angles are degrees in its
/// parent's space; pitch is positive downward.
///
/// Data: "pitchLimit", "recoilDivider", "sensitivity".
class CameraController final : public Component {
 public:
  static void Describe(Type<CameraController>& type);

  /// Follows a finger or the mouse: X to the right and Y up, times `sensitivity`. Not while switched off.
  void Look(Vec2 delta);

  /// Recoil is divided by the recoil divider first.
  void Rotate(float horizontal, float vertical, bool isRecoil = false);
  void SetRotation(float newPitch, float newYaw);

  float Pitch() const { return pitch; }
  float Yaw() const { return yaw; }

  float sensitivity = 1;

 private:
  void OnWake() override;

  float pitchLimit = 85;
  float recoilDivider = 1;
  float pitch = 0;
  float yaw = 0;
};

}  // namespace df
