#pragma once

#include <vector>

#include "game/world/loot/zone_item.h"
#include "game/world/spawn_zone.h"

namespace df {

/// One row of a loot table.
struct SpawnItems {
  static void Describe(Type<SpawnItems>& type);

  /// An item of this row, as worn, as many and as loaded as chance has it.
  ItemInfoPtr Roll() const;

  const ItemBase* item = nullptr;
  int minSpawnStuck = 1;
  int maxSpawnStuck = 1;   ///< never reached, unless it is the minimum as well
  float spawnChance = 25;  ///< percent of the picks; those that no row takes give nothing
  Vec2 minMaxAmmoRange{5, 15};
};

/// A box that holds loot while players are near. While they are away it remembers what lay where, until the registry's
/// respawn time has passed and it rolls anew.
class ItemsSpawnZone final : public SpawnZone {
 public:
  static void Describe(Type<ItemsSpawnZone>& type);

  void RemoveItem(std::uint32_t itemId);
  int GetSpawnedCount() const { return NoPlayers() ? 0 : static_cast<int>(zoneItems.size()); }

  /// The row whose share of 0 to 100 holds `roll`; null for 0 and beyond the last row.
  const SpawnItems* Pick(float roll) const;

  /// For checking a table.
  bool IsChangeMoreThen100() const;

  std::vector<SpawnItems> items;

 private:
  void OnWake() override;
  void StartLogic() override;
  void PlayersNowHere() override { CalcAndSpawn(); }
  void PlayersGone() override { Despawn(); }
  void OnDestroy() override;

  void CalcAndSpawn();
  void Calc();
  void Spawn();
  void Despawn();

  Vec2 minMaxItemsRange{1, 5};  // picks, without the upper bound

  std::vector<float> itemChance;  // for each row, the chances up to and with it
  int zoneId = 0;
  double despawningTime = 0;
  std::vector<ZoneItem> zoneItems;
};

}  // namespace df
