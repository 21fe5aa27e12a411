#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/world/loot/zone_item.h"
#include "platform/net/network_component.h"

namespace df {

class ItemsSpawnZone;

/// The server's registry of the items in the world. It wakes the loot zones that players come near, and clears away
/// whatever else has lain too long. Nothing of it is saved.
class ItemsSpawnManager final : public NetworkComponent {
 public:
  struct Counts {
    int totalZonesCount = 0;
    int spawnedWithoutZone = 0;
    int spawnedWithZone = 0;
  };

  static inline PeerLocal<Ref<ItemsSpawnManager>> _instance;

  static void Describe(Type<ItemsSpawnManager>& type);

  /// Puts an item into the world, to fall and settle or, without `needDrop`, to stay as it is placed. Null where no
  /// server runs.
  Item* SpawnItem(const ItemInfoPtr& item, Vec3 position, Quat rotation, bool needDrop);

  /// The same, falling the way that its kind lies.
  Item* DropItem(const ItemInfoPtr& item, Vec3 position);

  /// An item leaves the world for good. The caller despawns it afterwards.
  void RemoveItemWhenPlayerTake(int zoneId, std::uint32_t itemId);
  Counts GetTotalCount() const;

  // For the zones.

  /// Registers the zone.
  int GetZoneId(ItemsSpawnZone& zone);
  std::uint32_t GetNewItemId() { return ++itemIterator; }

  /// When loot that is rolled now may be rolled again.
  double NextRespawnTime() const { return SpreadFromNow(zonesRespawnTime); }

  /// Spawns the object that a record describes.
  static Item& Place(ZoneItem& record, int zoneId);

  /// What the map's storages held when they were last seen, by where they stand, for when their part of the map comes
  /// back.
  std::map<std::string, std::optional<PlayerItems>> mapStorages;

 private:
  void OnWake() override;
  void OnStart() override;
  double SpreadFromNow(float seconds) const;
  Routine Checking();
  Routine CheckingItems();
  Routine CheckingZones();

  float withoutZonesLifetime = 1200;
  float zonesRespawnTime = 660;
  float offsetTime = 20;  // either way, on both
  float searchRange = 25;

  std::vector<Ref<ItemsSpawnZone>> zones;  // by id, from 1
  std::vector<ZoneItem> itemsWithoutZone;
  std::uint32_t itemIterator = 1;
  std::vector<Ref<Component>> zonesNear;  // room for the sweep's searches
};

}  // namespace df
