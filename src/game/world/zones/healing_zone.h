#pragma once

#include "game/world/zones/base_zone.h"

namespace df {

/// Heals the players in it.
class HealingZone final : public BaseZone {
 public:
  static void Describe(Type<HealingZone>& type);

 private:
  void FireEvent() override;
  void TriggerEnterAddZone(PlayerStats& ps) override;
  void TriggerExitRemoveZone(PlayerStats& ps) override;

  int healAmount = 0;
};

}  // namespace df
