/*
 * Sets the intensity each frame by the share of time left, so that 0.03 s before the end of a 0.06
 * s flash it is half, and then disables the light.
 */
#include "game/combat/effects/light_flash.h"

#include "platform/render/light.h"

namespace df {

REGISTER_COMPONENT(LightFlash);

void LightFlash::Describe(Type<LightFlash>& type) {
  type.Field("intensity", &LightFlash::intensity);
  type.Field("duration", &LightFlash::duration);
}

Routine LightFlash::Fade() {
  const Ref<Light> light = Get<Light>();
  light->SetEnabled(true);
  for (float left = duration; left > 0; left -= Clock::Delta()) {
    light->intensity = intensity * left / duration;
    co_await NextFrame();
  }
  light->SetEnabled(false);
}

}  // namespace df
