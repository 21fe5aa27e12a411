/*
 * Takes one pooled enemy through its life, calling on its stats, mind, body and animation in a
 * fixed order. The server leads: isSpawned tells clients of the start and end of a life, and
 * observer calls tell them of hits, stuns and death. Death arrives through the callback given to
 * enemyStats and leads, after a timed wait, to DeSpawn, which clears the parts and parks the
 * object.
 */
#include "game/world/enemies/enemy_control.h"

#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemies_sounds_system.h"
#include "game/world/enemies/enemies_spawn_zone.h"
#include "game/world/enemies/enemy_ai.h"
#include "game/world/enemies/enemy_animation.h"
#include "game/world/enemies/enemy_physics.h"
#include "game/world/enemies/enemy_stats.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/core/random.h"

namespace df {
namespace {

constexpr Vec3 kParkingPlace{0, -1000, 0};
constexpr float kLyingTime = 2;
constexpr float kVanishingTime = 1;
constexpr float kShortestStun = 10, kLongestStun = 30;
constexpr float kGettingUpTime = 3;

}  // namespace

REGISTER_COMPONENT(EnemyControl);

void EnemyControl::Describe(Type<EnemyControl>& type) { type.Field("canPatrol", &EnemyControl::canPatrol); }

void EnemyControl::OnWake() {
  enemyPhysics = Get<EnemyPhysics>();
  enemyAnimation = Get<EnemyAnimation>();
  enemyStats = Get<EnemyStats>();
  enemyAi = Get<EnemyAI>();
  ESS = GetObject().GetInTree<EnemiesSoundsSystem>();
  enemyStats->FillCallbacks([this] { ServerPlayHitSoundCallback(); }, [this] { ServerEnemyDeathCallback(); });
}

bool EnemyControl::IsDead() const { return enemyStats->isDead; }

void EnemyControl::SetDistance(float distance) const { enemyAi->inRangeDistance = distance; }

void EnemyControl::CustomAiFixedUpdate(bool isPatrol) const { enemyAi->CustomFixedUpdate(isPatrol); }

void EnemyControl::ServerSpawn(int kind, Vec3 position, Quat rotation) {
  if (!RequireServer()) return;
  GetObject().SetPose(position, rotation);
  EM->SpawnEnemy(*this, canPatrol);
  enemyAi->EnablePatrol();
  // The kind has to be known before Spawn(), which leads to the choice of hit boxes and clip by
  // it.
  enemyStats->Spawn(kind);
  Spawn();
}

void EnemyControl::Spawn() {
  enemyPhysics->PhysicsMainEnable();
  enemyAnimation->AnimationsEnable();
  if (IsServer()) isSpawned = true;
}

void EnemyControl::ClientSpawn(bool, bool after, bool) {
  if (!IsServer()) after ? Spawn() : DeSpawn(false);
}

void EnemyControl::OnStopClient() {
  if (!IsServer()) DeSpawn(false);
}

void EnemyControl::DeSpawn(bool isDead) {
  // Ends a stun or death wait that is still running, so that it cannot reach into the next life.
  StopRoutines();
  if (!IsServer()) return enemyAnimation->AnimationsDisable();
  // A second call must not count the enemy out of its zone again.
  if (!*isSpawned) return;
  enemyAi->Despawn();
  enemyStats->Despawn();
  enemyAnimation->AnimationsDisable();
  dropItem = nullptr;
  if (spawnZone) spawnZone->RemoveOneSpawned(isDead);
  EM->DeSpawnEnemy(enemyId);
  Despawn();
  isSpawned = false;
  GetObject().SetPosition(kParkingPlace);
}

void EnemyControl::ServerUpgrageZombie() {
  if (!RequireServer()) return;
  if (*isSpawned && enemyStats->Kind().canBeScared && !IsDead() && !enemyAi->HasHoldedPlayer()) UpgradeZombie();
}

void EnemyControl::UpgradeZombie() const {
  // Comes first, because the steps below choose by the kind.
  enemyStats->SetZombieType(ZombieType::kRunner);
  enemyAnimation->ServerUpdateCurAnimation(ZombieType::kRunner);
  enemyPhysics->CalculateHitBoxes();
}

void EnemyControl::OnRpcPlayHit() { ESS->PlayHitSound(); }

void EnemyControl::ServerEnemyDeathCallback() {
  RpcDeath();
  Death();
  enemyAi->ServerDeath();
  DropItem();
  // The zone hears of a kill twice: its waiting time starts now, and RemoveOneSpawned follows from
  // DeSpawn when the body goes.
  if (spawnZone) spawnZone->EnemyKilled();
}

void EnemyControl::Death() {
  enemyAnimation->AnimationsDisable();
  enemyPhysics->PhysicsRagdollEnable();
  // Otherwise a stunned enemy would get up after its death.
  stunCor.Stop();
  if (!despawnWaitCor.Running()) despawnWaitCor = StartRoutine(DespawnDeathWait());
}

void EnemyControl::DropItem() {
  if (dropItem) ItemsSpawnManager::_instance->DropItem(std::exchange(dropItem, nullptr), Position() + kUp);
}

// On the server the body lasts two frames and 2 + 1 = 3 seconds. Remote clients dissolve the mesh
// in between; a host, being the server, does not.
Routine EnemyControl::DespawnDeathWait() {
  co_await NextFrame();
  co_await NextFrame();
  co_await Seconds(kLyingTime);
  if (!IsServer()) co_await enemyAnimation->DissolveMesh();
  co_await Seconds(kVanishingTime);
  DeSpawn(true);
}

void EnemyControl::ServerEnemyStunCallback() {
  if (!RequireServer()) return;
  Stun();
  RpcStun();
  // A new stun starts the time over, or the earlier wait would cut it short.
  stunCor.Stop();
  stunCor = StartRoutine(UnStunDelay());
}

void EnemyControl::Stun() {
  enemyAnimation->AnimationsDisable();
  enemyPhysics->PhysicsRagdollEnable();
  if (IsServer()) enemyAi->Stun();
}

// Recovery has two steps: with a draw of 12 seconds, the upright body returns at 12, and the
// animation and the chase at 15.
Routine EnemyControl::UnStunDelay() {
  co_await Seconds(RandomFloat(kShortestStun, kLongestStun));
  enemyPhysics->PhysicsMainEnable();
  RpcUnStun();
  co_await Seconds(kGettingUpTime);
  UnStunAfterAnimation();
  RpcUnstunAnimation();
}

void EnemyControl::OnRpcUnStun() { enemyPhysics->PhysicsMainEnable(); }

void EnemyControl::UnStunAfterAnimation() {
  // Goes first because it sets Idle on the server; after the mind's UnStun it would overwrite the
  // walk that GiveUp starts.
  enemyAnimation->AnimationsEnable();
  if (IsServer()) enemyAi->UnStun();
  enemyStats->UnStun();
}

}  // namespace df
