/*
 * Flips bunkerLight on the local DayNightManager, whose next ApplyLight reads it; on a server the
 * component removes itself instead.
 */
#include "game/world/sky/sun_light_change.h"

#include "game/world/sky/day_night_manager.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(SunLightChange);

void SunLightChange::Describe(Type<SunLightChange>& type) {
  type.Operation("SetBunker", &SunLightChange::SetBunker);
  type.Operation("SetStandart", &SunLightChange::SetStandart);
}

void SunLightChange::OnStart() {
  if (NetworkComponent::IsServer()) return Destroy();
  // Until this search has found a manager, dnm is empty and both switches do nothing.
  CallAfter("FindManager", 0.1f, [this] { dnm = Scenes::FindComponent<DayNightManager>(); });
}

void SunLightChange::SetBunker() {
  if (dnm) dnm->bunkerLight = true;
}

void SunLightChange::SetStandart() {
  if (dnm) dnm->bunkerLight = false;
}

}  // namespace df
