/*
 * Holds a pitch and a yaw and writes both to the object's local rotation. Looking and recoil add
 * to the angles in Rotate, and each change ends in SetRotation, which limits the pitch, wraps the
 * yaw and zeroes the roll.
 */
#include "platform/movement/camera_controller.h"

namespace df {

REGISTER_COMPONENT(CameraController);

void CameraController::Describe(Type<CameraController>& type) {
  type.Field("pitchLimit", &CameraController::pitchLimit);
  type.Field("recoilDivider", &CameraController::recoilDivider);
  type.Field("sensitivity", &CameraController::sensitivity);
}

void CameraController::OnWake() {
  const Vec3 angles = GetObject().LocalEuler();
  SetRotation(angles.x, angles.y);
}

void CameraController::Look(Vec2 delta) {
  if (Running()) Rotate(delta.x * sensitivity, -delta.y * sensitivity);
}

void CameraController::Rotate(float horizontal, float vertical, bool isRecoil) {
  const float divider = isRecoil ? recoilDivider : 1;
  // Clamped before SetRotation wraps it: from pitch 80, a turn of 200 gives 280, which would wrap
  // to -80 and flip the view from down to up.
  SetRotation(std::clamp(pitch + vertical / divider, -pitchLimit, pitchLimit), yaw + horizontal / divider);
}

void CameraController::SetRotation(float newPitch, float newYaw) {
  pitch = std::clamp(DeltaAngle(0, newPitch), -pitchLimit, pitchLimit);
  yaw = Repeat(newYaw, 360);
  GetObject().SetLocalEuler({pitch, yaw, 0});
}

}  // namespace df
