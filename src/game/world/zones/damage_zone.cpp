#include "game/world/zones/damage_zone.h"

#include "game/combat/damage.h"
#include "game/player/player_stats.h"
#include "game/world/enemies/enemy_stats.h"

namespace df {

REGISTER_COMPONENT(DamageZone);

void DamageZone::Describe(Type<DamageZone>& type) {
  type.Base<BaseZone>();
  type.Field("damageType", &DamageZone::damageType);
  type.Field("damageAmount", &DamageZone::damageAmount);
}

void DamageZone::GetPlayersZombiesCount(int& playersCount, int& zombiesCount) {
  playersCount = static_cast<int>(Players().size());
  zombiesCount = static_cast<int>(Enemies().size());
}

// Over copies, as whoever dies leaves the zone at once.
void DamageZone::FireEvent() {
  const auto playersIterate = Players();
  for (const auto& player : playersIterate) player.hitBox->TakeDamage(damageAmount, damageType);
  const auto enemiesIterate = Enemies();
  for (const auto& enemy : enemiesIterate) enemy.hitBox->TakeDamage(damageAmount, damageType);
}

// The zone is listed first, so that a death by this hit takes the player out of it.
void DamageZone::TriggerEnterAddZone(PlayerStats& ps) {
  ps.AddDamageZone(*this);
  if (fireOnEnter) ps.mainDamage->TakeDamage(damageAmount, damageType);
}

void DamageZone::TriggerExitRemoveZone(PlayerStats& ps) { ps.RemoveDamageZone(*this); }

}  // namespace df
