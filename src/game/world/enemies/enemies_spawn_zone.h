#pragma once

#include <vector>

#include "game/world/loot/items_spawn_zone.h"
#include "platform/net/network_component.h"

namespace df {

class EnemyControl;

/// Keeps a number of enemies while players are near. It fills only as it wakes, and after a kill it waits before it
/// makes up for the dead. The enemies leave by themselves once everyone has gone.
class EnemiesSpawnZone final : public SpawnZone {
 public:
  /// No zone spawns while this is set.
  static inline PeerLocal<bool> pause{false};

  static void Describe(Type<EnemiesSpawnZone>& type);

  void EnemyKilled() { spawnBlockTimeNext = Clock::Now() + spawnBlockTime; }

  /// One that leaves alive is owed at once.
  void RemoveOneSpawned(bool isDead);

  /// For checking a table.
  bool IsChangeMoreThen100() const;

 private:
  void OnWake() override;
  void OnDestroy() override;
  void StartLogic() override;
  void PlayersNowHere() override { CalcAndSpawn(); }

  void Init();
  void CalcAndSpawn();
  bool SpawnEnemy();
  void SetupItems(EnemyControl& enemy) const;

  float spawnRate = 5;  // seconds for each one regained after the block
  int spawnCount = 0;
  float spawnBlockTime = 120;
  bool type1 = false, type2 = false, type3 = false, type4 = false;  // the kinds 0 to 3
  bool isMain = true;                                               // picks the body: clear it for kind 3, alone
  bool stopSpawn = false;
  float deAgrRange = 25;
  std::vector<SpawnItems> items;  // one of which an enemy may carry

  std::vector<int> spawnTypes;
  int needToSpawn = 0;
  int spawned = 0;
  double spawnBlockTimeNext = 0;
};

/// The server's registry of enemy zones, which wakes those that players come near.
class EnemiesSpawnManager final : public NetworkComponent {
 public:
  static inline PeerLocal<Ref<EnemiesSpawnManager>> Instance;

  static void Describe(Type<EnemiesSpawnManager>& type);

  /// Registers the zone.
  int GetZoneId(EnemiesSpawnZone& zone);

 private:
  void OnWake() override;
  Routine CheckingZones();

  float searchRange = 300;
  int zoneIterator = 0;
  std::vector<Ref<Component>> zonesNear;  // room for the sweep's searches
};

}  // namespace df
