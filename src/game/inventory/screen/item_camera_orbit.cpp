/*
 * Holds an object at `distance` from the target and always facing it, turned by strokes on the
 * pad. The angles are read from the object once, on waking; after that each `LateUpdate` rebuilds
 * the whole pose from them, so a pose set elsewhere does not last.
 */
#include "game/inventory/screen/item_camera_orbit.h"

#include "platform/ui/touch_controls.h"

namespace df {
namespace {

constexpr float kDegreesPerSpeed = 0.02f;

}  // namespace

REGISTER_COMPONENT(ItemCameraOrbit);

void ItemCameraOrbit::Describe(Type<ItemCameraOrbit>& type) {
  type.Field("touchView", &ItemCameraOrbit::touchView);
  type.Field("target", &ItemCameraOrbit::target);
  type.Field("xSpeed", &ItemCameraOrbit::xSpeed);
  type.Field("ySpeed", &ItemCameraOrbit::ySpeed);
  type.Field("yMinLimit", &ItemCameraOrbit::yMinLimit);
  type.Field("yMaxLimit", &ItemCameraOrbit::yMaxLimit);
}

void ItemCameraOrbit::OnWake() {
  const Vec3 angles = GetObject().Euler();
  x = angles.y;
  // Makes the pitch signed: 350 degrees becomes -10, within the default limits, where a plain 350
  // would be clamped to 80.
  y = DeltaAngle(0, angles.x);
}

void ItemCameraOrbit::LateUpdate() {
  const Vec2 input = touchView->Axis() * kDegreesPerSpeed;
  x += input.x * xSpeed;
  y = std::clamp(y - input.y * ySpeed, yMinLimit, yMaxLimit);
  const Quat rotation = FromEuler(y, x, 0);
  GetObject().SetPose(target->Position() - rotation * kForward * distance, rotation);
}

}  // namespace df
