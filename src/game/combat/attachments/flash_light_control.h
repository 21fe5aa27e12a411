#pragma once

#include "platform/scene/component.h"

namespace df {

class Light;

/// A flashlight as other players see it.
class FlashLightControl final : public Component {
 public:
  static void Describe(Type<FlashLightControl>& type);

  void SetFlashLight(bool what) const;

 private:
  Ref<Light> flashlight3ps;      // the glow around the lamp
  Ref<Light> flashSpotlight3ps;  // its cone
  Ref<Object> lightShafts3ps;
  Ref<Object> lightParticles3ps;
};

}  // namespace df
