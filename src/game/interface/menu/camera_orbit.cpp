/*
 * Turns input into a yaw, a pitch and a distance, and places the camera from these three in
 * LateUpdate. Update runs before that and decides whether a press belongs to the interface or to
 * the camera. A press for the camera restarts the idle timer, whose routine sets autoRotating when
 * it runs out.
 */
#include "game/interface/menu/camera_orbit.h"

#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace df {

REGISTER_COMPONENT(CameraOrbit);

namespace {

constexpr double kIdleTime = 10;
constexpr float kDegreesPerSpeed = 0.02f;

/// A unit of the screen and a notch of the wheel count as this much of an axis.
constexpr float kAxisStep = 0.1f;

}  // namespace

void CameraOrbit::Describe(Type<CameraOrbit>& type) {
  type.Field("target", &CameraOrbit::target);
  type.Field("autoRotate", &CameraOrbit::autoRotate);
  type.Field("autoSpeed", &CameraOrbit::autoSpeed);
  type.Field("xSpeed", &CameraOrbit::xSpeed);
  type.Field("ySpeed", &CameraOrbit::ySpeed);
  type.Field("distanceSpeed", &CameraOrbit::distanceSpeed);
  type.Field("yMinLimit", &CameraOrbit::yMinLimit);
  type.Field("yMaxLimit", &CameraOrbit::yMaxLimit);
  type.Field("distanceMin", &CameraOrbit::distanceMin);
  type.Field("distanceMax", &CameraOrbit::distanceMax);
}

void CameraOrbit::RefreshAngels() {
  const Vec3 angles = GetObject().LocalEuler();
  x = angles.y;
  // Brings the pitch to between -180 and 180. An angle read as 350 becomes -10; left at 350, it
  // would be clamped to the upper limit.
  y = std::remainder(angles.x, 360.f);
  if (target) distance = Distance(Position(), target->Position());
}

void CameraOrbit::StopCircling() {
  if (autoRotating) x = startYaw;
  RestartIdleTimer();
}

float CameraOrbit::ClampAngle(float angle, float min, float max) {
  return std::clamp(std::fmod(angle, 360.f), min, max);
}

void CameraOrbit::OnStart() {
  instance = this;
  RefreshAngels();
  startYaw = x;
  RestartIdleTimer();
}

void CameraOrbit::Update() {
  // A press that begins on the interface is ignored until its release, even if the finger slides
  // off.
  if (Input::PointerDown() && Canvas::ObjectAt(Input::PointerPosition())) waitForRelease = true;
  if ((Input::PointerDown() || Input::PointerHeld()) && !waitForRelease) RestartIdleTimer();
  if (Input::PointerUp()) waitForRelease = false;
}

void CameraOrbit::LateUpdate() {
  if (!target) return;
  if (autoRotating && (autoRotate || Input::PointerHeld())) {
    // This is a step per frame: a speed of 10 adds 0.2 degrees.
    x += autoSpeed * kDegreesPerSpeed;
  } else if (Input::PointerHeld() && !waitForRelease) {
    const Vec2 move = Input::PointerDelta() * kAxisStep * kDegreesPerSpeed;
    // Yaw also grows with the distance. At the default speeds and a distance of 5, a drag of 10
    // units turns 12 degrees sideways and 2.4 up or down.
    x += move.x * xSpeed * distance;
    y -= move.y * ySpeed;
  } else if (Input::Scroll() != 0 && !Canvas::ObjectAt(Input::PointerPosition())) {
    distance -= Input::Scroll() * kAxisStep * distanceSpeed;
  }
  Place();
}

void CameraOrbit::RestartIdleTimer() {
  autoRotating = false;
  // Without stopping the earlier wait, it would still run out at its old time and start the
  // circling too soon.
  waitCor.Stop();
  waitCor = StartRoutine(IdleCor());
}

Routine CameraOrbit::IdleCor() {
  co_await Seconds(kIdleTime);
  autoRotating = true;
}

void CameraOrbit::Place() {
  // The limits are applied here, so the code that changes the angles and the distance need not
  // check them.
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  distance = std::clamp(distance, distanceMin, distanceMax);
  const Quat rotation = FromEuler(y, x, 0);
  GetObject().SetLocalPose(target->Position() - rotation * kForward * distance, rotation);
}

}  // namespace df
