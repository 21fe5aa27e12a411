#pragma once

#include "platform/scene/component.h"

namespace df {

/// Lets the light beside it flare up and die away, each time that its object is switched on.
class LightFlash final : public Component {
 public:
  static void Describe(Type<LightFlash>& type);

 private:
  void OnEnable() override { StartRoutine(Fade()); }
  Routine Fade();

  float intensity = 1;
  float duration = 0.06f;
};

}  // namespace df
