/*
 * Gives the periodic zone its healing effect: each firing heals the players listed at that moment,
 * and entering or leaving updates the player's own list of healing zones.
 */
#include "game/world/zones/healing_zone.h"

#include "game/player/player_stats.h"

namespace df {

REGISTER_COMPONENT(HealingZone);

void HealingZone::Describe(Type<HealingZone>& type) {
  type.Base<BaseZone>();
  type.Field("healAmount", &HealingZone::healAmount);
}

void HealingZone::FireEvent() {
  for (const auto& player : Players()) player.who->HealByZone(healAmount);
}

void HealingZone::TriggerEnterAddZone(PlayerStats& ps) { ps.AddHealingZone(*this); }
void HealingZone::TriggerExitRemoveZone(PlayerStats& ps) { ps.RemoveHealingZone(*this); }

}  // namespace df
