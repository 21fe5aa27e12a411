#pragma once

#include "platform/scene/component.h"

namespace df {

/// Lets the player drag the camera around a target and zoom with the wheel. Left alone for ten seconds, it begins to
/// circle by itself.
class CameraOrbit final : public Component {
 public:
  static inline PeerLocal<Ref<CameraOrbit>> instance;

  static void Describe(Type<CameraOrbit>& type);

  /// Carries on from wherever the camera has been put.
  void RefreshAngels();

  /// Goes back to the side that it started on, if it has begun to circle.
  void StopCircling();

 private:
  static float ClampAngle(float angle, float min, float max);

  void OnStart() override;
  void Update() override;
  void LateUpdate() override;
  void RestartIdleTimer();
  Routine IdleCor();
  void Place();

  Ref<Object> target;
  bool autoRotate = false;
  float autoSpeed = 10;
  float distance = 5;
  float xSpeed = 120;
  float ySpeed = 120;
  float distanceSpeed = 5;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float distanceMin = 0.5f;
  float distanceMax = 15;

  float x = 0;  // yaw
  float y = 0;  // pitch
  float startYaw = 0;
  bool autoRotating = false;
  bool waitForRelease = false;  // the press began on the interface
  RoutineHandle waitCor;
};

}  // namespace df
