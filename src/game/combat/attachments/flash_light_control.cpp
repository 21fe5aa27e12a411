/*
 * One call puts the two lights and the two effect objects of a flashlight into the same state, so
 * no part stays on alone.
 */
#include "game/combat/attachments/flash_light_control.h"

#include "platform/render/light.h"

namespace df {

REGISTER_COMPONENT(FlashLightControl);

void FlashLightControl::Describe(Type<FlashLightControl>& type) {
  type.Field("flashlight3ps", &FlashLightControl::flashlight3ps);
  type.Field("flashSpotlight3ps", &FlashLightControl::flashSpotlight3ps);
  type.Field("lightShafts3ps", &FlashLightControl::lightShafts3ps);
  type.Field("lightParticles3ps", &FlashLightControl::lightParticles3ps);
}

// The four references are used unchecked, so all of them have to be filled in before the first
// call.
void FlashLightControl::SetFlashLight(bool what) const {
  flashlight3ps->SetEnabled(what);
  flashSpotlight3ps->SetEnabled(what);
  lightShafts3ps->SetActive(what);
  lightParticles3ps->SetActive(what);
}

}  // namespace df
