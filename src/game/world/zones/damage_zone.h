#pragma once

#include "game/records/damage_kinds.h"
#include "game/world/zones/base_zone.h"

namespace df {

/// Hurts the players in it, and with "triggerEnemies" the enemies too.
class DamageZone final : public BaseZone {
 public:
  static void Describe(Type<DamageZone>& type);

  void GetPlayersZombiesCount(int& playersCount, int& zombiesCount);

 private:
  void FireEvent() override;
  void TriggerEnterAddZone(PlayerStats& ps) override;
  void TriggerExitRemoveZone(PlayerStats& ps) override;

  DamageType damageType{};
  int damageAmount = 0;
};

}  // namespace df
