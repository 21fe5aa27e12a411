/*
 * Holds the server's enemies in a list sorted by id, beside separate id lists for those that chase
 * and those that patrol. The network tick first applies the queued stops, then asks for paths
 * ahead, then steps the chasers and last the patrollers. Apart from the tick, a sweep over the
 * players looks up the enemies around each one in the shared tree, and a delayed call handles
 * noises in batches. An enemy has to pass through `SpawnEnemy` before its id means anything to the
 * other methods, and `DeSpawnEnemy` takes it out of the lists and the tree.
 */
#include "game/world/enemies/enemies_manager.h"

#include "game/player/player_control_client.h"
#include "game/player/player_sensor.h"
#include "game/player/player_stats.h"
#include "game/records/singleton.h"
#include "game/session/network_manager_custom.h"
#include "game/world/enemies/enemy_ai.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/player_sweep.h"
#include "platform/core/random.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kFarthestGround = 1000;

// A repeated id would have its enemy stepped twice in one tick.
void AddOnce(std::vector<int>& ids, int id) {
  if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
}

QuadTreeBase& EnemyTree() { return QTref_Enemies::Instance->Tree(); }

}  // namespace

REGISTER_COMPONENT(EnemiesManager);

void EnemiesManager::Describe(Type<EnemiesManager>& type) {
  type.Field("mainZombie", &EnemiesManager::mainZombie);
  type.Field("hyperZombie", &EnemiesManager::hyperZombie);
  type.Field("checkNewTargetDelay", &EnemiesManager::checkNewTargetDelay);
  type.Field("holdCatchDistance", &EnemiesManager::holdCatchDistance);
  type.Field("scareEnabled", &EnemiesManager::scareEnabled);
  type.Field("scareDistance", &EnemiesManager::scareDistance);
  type.Field("scareEveryTime", &EnemiesManager::scareEveryTime);
  type.Field("searchRange", &EnemiesManager::searchRange);
}

void EnemiesManager::OnWake() { ClaimInstance(_instance, this); }

void EnemiesManager::OnStartServer() { Network::Tick().Add(this, &EnemiesManager::SecondMethod); }

void EnemiesManager::OnStopServer() { Network::Tick().Remove(this); }

void EnemiesManager::SpawnEnemy(EnemyControl& enemy, bool canPatrol) {
  if (!RequireServer()) return;
  const int id = nextZombieId++;
  enemy.enemyId = id;
  // Ids only rise, so adding at the end keeps the list sorted, which the binary searches in `Find`
  // and `DeSpawnEnemy` rely on.
  spawnedEnemies.emplace_back(id, enemy);
  if (canPatrol) StartUpdatePatrol(id);
  EnemyTree().Insert(*enemy.enemyAi);
  // The first spawn starts the sweep; later ones find it running and leave it alone.
  if (!checking.Running()) checking = StartRoutine(CheckingZones());
}

void EnemiesManager::DeSpawnEnemy(int id) {
  if (!RequireServer()) return;
  // The id may stay among the chasers until the next tick, which does no harm because `Step` skips
  // an id that `Find` does not know.
  StopUpdateEnemy(id);
  StopUpdatePatrolEnemy(id);
  const auto entry = std::ranges::lower_bound(spawnedEnemies, id, {}, &std::pair<int, Ref<EnemyControl>>::first);
  if (entry == spawnedEnemies.end() || entry->first != id) return;
  // The reference is moved out before the erase, which destroys the entry, because the tree still
  // needs the enemy afterwards.
  const Ref<EnemyControl> enemy = std::move(entry->second);
  spawnedEnemies.erase(entry);
  if (enemy) EnemyTree().Remove(*enemy->enemyAi);
}

void EnemiesManager::StartUpdateEnemy(int id) {
  if (!RequireServer()) return;
  // Cancels a stop that still waits; otherwise the next tick would drop the enemy that is being
  // started here.
  std::erase(needToUpdateEnemiesRemove, id);
  StopUpdatePatrolEnemy(id);
  AddOnce(needToUpdateEnemies, id);
}

void EnemiesManager::StopUpdateEnemy(int id) {
  // Queued and not erased at once, so that a chaser that stops during the tick does not shift the
  // list being walked.
  if (RequireServer()) AddOnce(needToUpdateEnemiesRemove, id);
}

void EnemiesManager::StartUpdatePatrol(int id) {
  if (RequireServer()) AddOnce(needToUpdatePatrolEnemies, id);
}

void EnemiesManager::StopUpdatePatrolEnemy(int id) {
  if (RequireServer()) std::erase(needToUpdatePatrolEnemies, id);
}

void EnemiesManager::AddNewPlayer(PlayerStats& player) {
  if (IsServer()) playersPS.emplace_back(player);
}

void EnemiesManager::RemovePlayer(const PlayerStats& player) { std::erase(playersPS, &player); }

std::vector<Ref<Object>> EnemiesManager::GetAllPlayers() const {
  std::vector<Ref<Object>> players;
  for (const Ref<PlayerStats>& player : playersPS) {
    if (player) players.emplace_back(player->GetObject());
  }
  return players;
}

Ref<PlayerStats> EnemiesManager::GetClosestPlayer(Vec3 position, Vec3 forward) const {
  if (!RequireServer()) return nullptr;
  // The reach is measured from a point one `forward` ahead of the enemy, not from the enemy
  // itself.
  return NetworkManagerCustom::Instance->GetClosestPlayer(position + forward, holdCatchDistance);
}

Vec3 EnemiesManager::DetectGround(Vec3 position) {
  return Navigation::SamplePosition(position, kFarthestGround).value_or(Vec3());
}

void EnemiesManager::ClearAll() {
  needToUpdateEnemies.clear();
  // Walks a copy, since a despawn may come back through `DeSpawnEnemy` and erase from the list.
  for (const auto& [id, enemy] : std::vector(spawnedEnemies)) {
    if (enemy) enemy->DeSpawn(false);
  }
}

// A step may change either list, so they are walked by index.
void EnemiesManager::SecondMethod() {
  const FrameJob job("zombies' tick");
  for (const int id : needToUpdateEnemiesRemove) std::erase(needToUpdateEnemies, id);
  needToUpdateEnemiesRemove.clear();
  AskWaysAhead();
  // `n` holds back chasers added during the walk until the next tick, and the second count ends it
  // early if the list shrinks. With 10 at the start, an eleventh has to wait; if a step clears the
  // list, the loop ends there.
  for (int i = 0, n = GetUpdatingCount(); i < std::min(n, GetUpdatingCount()); ++i) Step(needToUpdateEnemies[i], false);
  // The count is read anew on each pass because a patroller that starts a chase leaves this list
  // at once.
  for (int i = 0; i < GetUpdatingPatrolCount(); ++i) Step(needToUpdatePatrolEnemies[i], true);
}

// The chasers' searches for where their targets stand are found on the workers as the tick begins. Each step asks as
// before, and takes the answer found so only where it asks the same from the same place.
void EnemiesManager::AskWaysAhead() {
  NavAgent::WakeSearchers(needToUpdateEnemies.size());
  asks.clear();
  for (const int id : needToUpdateEnemies) {
    // Two things can be missing: the entry, once the enemy is despawned, and the object behind an
    // entry that is still listed.
    const Ref<EnemyControl>* enemy = Find(id);
    if (enemy && *enemy) (*enemy)->enemyAi->AskWayAhead(asks);
  }
  NavAgent::SearchAhead(asks);
}

void EnemiesManager::Step(int id, bool isPatrol) const {
  const Ref<EnemyControl>* enemy = Find(id);
  if (enemy && *enemy) (*enemy)->CustomAiFixedUpdate(isPatrol);
}

// The result points into the vector, so it holds only until the next spawn or despawn; use it at
// once and do not store it.
const Ref<EnemyControl>* EnemiesManager::Find(int id) const {
  const auto entry = std::ranges::lower_bound(spawnedEnemies, id, {}, &std::pair<int, Ref<EnemyControl>>::first);
  return entry != spawnedEnemies.end() && entry->first == id ? &entry->second : nullptr;
}

Routine EnemiesManager::CheckingZones() { return SweepPlayers(std::bind_front(&EnemiesManager::ReportPlayer, this)); }

// Both squares are searched at once; nothing that the zombies are told of the first moves them or the tree.
void EnemiesManager::ReportPlayer(const PlayerControlClient& player) {
  if (spawnedEnemies.empty()) return;
  const FrameJob job("zombies near a player");
  // The buffers are taken out of the members while enemies are called, so a nested call would
  // start with empty ones of its own. They go back cleared, which keeps their memory for the next
  // player.
  std::vector<Ref<Component>> near = std::exchange(nearPlayer, {}), sensed = std::exchange(sensedByPlayer, {});
  const PlayerSensor* sensor = player.playerSensor.Get();
  if (sensor) {
    EnemyTree().RetrieveObjectsInAreas(SquareAround(player.Position(), searchRange),
                                       SquareAround(player.Position(), sensor->radius), near, sensed);
  } else {
    EnemyTree().RetrieveObjectsInArea(SquareAround(player.Position(), searchRange), near);
  }
  for (const Ref<Component>& enemy : near) static_cast<EnemyAI&>(*enemy).StopOOR(player.PS);
  // A player without a sensor still has the enemies nearby told about it before the error is
  // raised.
  if (!sensor) DeadRefError::Raise();
  for (const Ref<Component>& enemy : sensed) static_cast<EnemyAI&>(*enemy).ServerStartFollow(*sensor);
  near.clear();
  sensed.clear();
  nearPlayer = std::move(near);
  sensedByPlayer = std::move(sensed);
}

void EnemiesManager::ScareZombies(Vec3 position) {
  if (!scareEnabled) return;
  sourcePos.push_back(position);
  // Later noises join the waiting pass and do not put it off: with a delay of 0.5 s, noises at 0,
  // 0.2 and 0.4 s are all heard at 0.5 s.
  if (!IsCallPending("Scare")) CallAfter("Scare", scareEveryTime, &EnemiesManager::Scare);
}

void EnemiesManager::Scare() {
  const FrameJob job("zombies scared by noises");
  // Empties the list before any enemy reacts, so a noise made during the pass is kept for the next
  // one.
  const std::vector<Vec3> noises = std::exchange(sourcePos, {});
  for (const auto& entry : spawnedEnemies) {
    EnemyControl& enemy = *entry.second;
    const auto heard = [&](Vec3 noise) { return Distance(enemy.Position(), noise) <= scareDistance; };
    // An enemy rolls once per pass however many of the noises it heard, and one out of earshot
    // does not roll at all.
    if (std::ranges::any_of(noises, heard) && RandomInt(0, 2) == 0) enemy.ServerUpgrageZombie();
  }
}

}  // namespace df
