/*
 * Keeps a zone stocked with enemies up to `spawnCount`. `needToSpawn` is what the zone owes now
 * and `spawned` is what it has out; `CalcAndSpawn` raises the debt as time passes and pays it
 * through `SpawnEnemy`, while `RemoveOneSpawned` takes an enemy off the count. Each enemy is given
 * its zone, its range and perhaps one carried item before it goes onto the network. Zones register
 * with `EnemiesSpawnManager`, whose sweep over the players wakes those in range.
 */
#include "game/world/enemies/enemies_spawn_zone.h"

#include <numeric>

#include "game/inventory/durability.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/singleton.h"
#include "game/session/server_saving.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/player_sweep.h"
#include "platform/core/random.h"
#include "platform/net/network.h"

namespace df {
namespace {

constexpr float kDespawnDistance = 300;
constexpr int kFullAmmoDurability = 100;

/// Unlike loot, it is always worn, and a gun may be empty.
ItemInfoPtr RollCarried(const SpawnItems& row) {
  // The inner `max` keeps the upper bound from falling below 1, which `clamp` requires; a row of 0
  // to 0 still gives one item.
  const int count = std::clamp(RandomInt(row.minSpawnStuck, row.maxSpawnStuck), 1, std::max(1, row.maxSpawnStuck));
  ItemInfoPtr item = MakeItem(row.item, count, GetItemDamageWorn(row.item->damaged));
  if (row.item->IsGun()) {
    const IVec2 rounds(row.minMaxAmmoRange);
    // The row's range may go beyond the gun: a roll of 40 for a gun that holds 30 gives 30.
    item->curAmmo = std::clamp(RandomInt(rounds.x, rounds.y), 0, row.item->maxAmmo);
    item->ammoDamaged = GetItemDamageWorn(kFullAmmoDurability);
  }
  return item;
}

}  // namespace

REGISTER_COMPONENT(EnemiesSpawnZone);
REGISTER_COMPONENT(EnemiesSpawnManager);

void EnemiesSpawnZone::Describe(Type<EnemiesSpawnZone>& type) {
  type.Base<SpawnZone>();
  type.Field("spawnRate", &EnemiesSpawnZone::spawnRate);
  type.Field("spawnCount", &EnemiesSpawnZone::spawnCount);
  type.Field("spawnBlockTime", &EnemiesSpawnZone::spawnBlockTime);
  type.Field("type1", &EnemiesSpawnZone::type1);
  type.Field("type2", &EnemiesSpawnZone::type2);
  type.Field("type3", &EnemiesSpawnZone::type3);
  type.Field("type4", &EnemiesSpawnZone::type4);
  type.Field("isMain", &EnemiesSpawnZone::isMain);
  type.Field("stopSpawn", &EnemiesSpawnZone::stopSpawn);
  type.Field("deAgrRange", &EnemiesSpawnZone::deAgrRange);
  type.Field("items", &EnemiesSpawnZone::items);
}

void EnemiesSpawnZone::OnWake() {
  despawnDistance = kDespawnDistance;
  // A new zone owes its full count, so its first filling does not wait for `spawnRate`.
  needToSpawn = spawnCount;
}

// Its tile may be unloaded while the game goes on.
void EnemiesSpawnZone::OnDestroy() {
  // The tree's holder may be gone before the zone is, as when the whole scene closes.
  if (QTref_EnemiesSpawners::Instance) QTref_EnemiesSpawners::Instance->Tree().Remove(*this);
}

void EnemiesSpawnZone::StartLogic() {
  // The kinds are gathered before the zone enters the tree, since from then on a sweep can find
  // it.
  Init();
  EnemiesSpawnManager::Instance->GetZoneId(*this);
}

void EnemiesSpawnZone::Init() {
  const std::array allowed{type1, type2, type3, type4};
  for (int kind = 0; kind < std::ssize(allowed); ++kind) {
    // Kinds count from 0, so `type1` and `type3` give 0 and 2. If none is chosen, `SpawnEnemy`
    // refuses each time.
    if (allowed[kind]) spawnTypes.push_back(kind);
  }
  if (spawnTypes.empty()) Log::Error("не выбраны типы противников");
}

// `SetupItems` rolls from 0 to 100 down the rows, so once the chances add up to more than 100, the
// last rows lose part or all of theirs.
bool EnemiesSpawnZone::IsChangeMoreThen100() const {
  return std::transform_reduce(items.begin(), items.end(), 0.f, std::plus(), std::mem_fn(&SpawnItems::spawnChance)) >
         100;
}

void EnemiesSpawnZone::CalcAndSpawn() {
  if (const double sinceBlock = Clock::Now() - spawnBlockTimeNext; sinceBlock >= 0) {
    // Counts only enemies that are neither out nor owed already. With a count of 10, 6 out and 1
    // owed, 3 are missing; 120 s at a rate of 60 adds 2 of them, and the debt becomes 3.
    const int missing = std::clamp(spawnCount - spawned - needToSpawn, 0, spawnCount);
    needToSpawn += static_cast<int>(std::min<double>(missing, sinceBlock / spawnRate));
  }
  needToSpawn = std::min(needToSpawn, spawnCount);
  // The number of tries is fixed beforehand, so a zone that finds no point gives up for now
  // instead of looping; what failed stays owed.
  for (int tries = needToSpawn; tries > 0; --tries) {
    if (!SpawnEnemy()) continue;
    --needToSpawn;
    ++spawned;
  }
}

bool EnemiesSpawnZone::SpawnEnemy() {
  if (*pause || stopSpawn || spawnTypes.empty() || !*ServerSaving::zombiesSpawningAtStart) return false;
  const std::optional<Vec3> point = GetPoint();
  if (!point) {
    Log::Message("no spawn point for zombie");
    return false;
  }
  const Quat rotation = FromEuler({0, static_cast<float>(RandomInt(0, 360)), 0});
  const Ref<EnemiesManager> EM = *EnemiesManager::_instance;
  Object& object = Network::Retrieve(isMain ? EM->mainZombie : EM->hyperZombie, *point, rotation);
  EnemyControl& enemy = *object.Get<EnemyControl>();
  enemy.spawnZone = this;
  enemy.EM = EM;
  enemy.SetDistance(deAgrRange);
  SetupItems(enemy);
  Network::Server().Spawn(object);
  enemy.ServerSpawn(RandomElement(spawnTypes), *point, rotation);
  return true;
}

void EnemiesSpawnZone::SetupItems(EnemyControl& enemy) const {
  // With rows of 30 and 20, a roll of 40 passes the first and lands on the second, while a roll of
  // 70 is left with 20 and the enemy carries nothing.
  float roll = RandomFloat(0, 100);
  for (const SpawnItems& row : items) {
    roll -= row.spawnChance;
    if (roll <= 0) return enemy.SetDrop(RollCarried(row));
  }
}

void EnemiesSpawnZone::RemoveOneSpawned(bool isDead) {
  spawned = std::max(spawned - 1, 0);
  // An enemy that went without dying is owed again at once; a dead one has to wait for
  // `CalcAndSpawn` to add it over time.
  if (!isDead) ++needToSpawn;
}

void EnemiesSpawnManager::Describe(Type<EnemiesSpawnManager>& type) {
  type.Field("searchRange", &EnemiesSpawnManager::searchRange);
}

void EnemiesSpawnManager::OnWake() { ClaimInstance(Instance, this); }

int EnemiesSpawnManager::GetZoneId(EnemiesSpawnZone& zone) {
  QTref_EnemiesSpawners::Instance->Tree().Insert(zone);
  // The counter doubles as a flag: only the first zone, which gets id 0, starts the sweep.
  if (zoneIterator == 0) StartRoutine(CheckingZones());
  return zoneIterator++;
}

Routine EnemiesSpawnManager::CheckingZones() {
  return SweepPlayers([this](const PlayerControlClient& player) {
    WakeZones(QTref_EnemiesSpawners::Instance->Tree(), player, searchRange, zonesNear);
  });
}

}  // namespace df
