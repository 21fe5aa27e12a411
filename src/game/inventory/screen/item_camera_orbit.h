#pragma once

#include "platform/scene/component.h"

namespace df {

class TouchPad;

/// Carries a camera around a target as a pad is stroked.
class ItemCameraOrbit final : public Component {
 public:
  static void Describe(Type<ItemCameraOrbit>& type);

  float distance = 10;

 private:
  void OnWake() override;
  void LateUpdate() override;

  Ref<TouchPad> touchView;
  Ref<Object> target;
  float xSpeed = 250, ySpeed = 120;
  float yMinLimit = -20, yMaxLimit = 80;
  float x = 0, y = 0;  // yaw and pitch
};

}  // namespace df
