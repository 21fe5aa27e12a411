/*
 * Runs one enemy's chase, blows and grabs, and decides when it leaves the world. Sensors fill
 * playersInRangePS, whose first entry is the target; during a chase, CustomFixedUpdate drops lost
 * players, moves along the path and now and then picks a new state. The state goes to
 * EnemyAnimation, which calls back here to start or stop the attack loops. Separately, StopOOR
 * fills playersNearby, and once that runs empty a countdown leads to EnemyControl::DeSpawn.
 */
#include "game/world/enemies/enemy_ai.h"

#include "game/combat/damage.h"
#include "game/player/player_sensor.h"
#include "game/player/player_stats.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemies_spawn_zone.h"
#include "game/world/enemies/enemy_animation.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "game/world/enemies/update_path.h"
#include "platform/core/random.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr Vec3 kBlowOrigin{0, 1.4f, 0.2f};
constexpr Vec2 kChargeSpeed{10, 12};
constexpr float kLongestGrabDelay = 0.2f;
constexpr float kNearbyCheckPeriod = 1;
constexpr float kLonelyTime = 10;

}  // namespace

REGISTER_COMPONENT(EnemyAI);

void EnemyAI::Describe(Type<EnemyAI>& type) {
  type.Field("attackLayers", &EnemyAI::attackLayers);
  type.Field("inRangeDistance", &EnemyAI::inRangeDistance);
  type.Field("removeTime", &EnemyAI::removeTime);
}

void EnemyAI::OnWake() {
  enemyControl = Get<EnemyControl>();
  enemyStats = Get<EnemyStats>();
  enemyAnimation = Get<EnemyAnimation>();
  UP = Get<UpdatePath>();
  agent = Get<NavAgent>();
}

void EnemyAI::SetAgent(float maxSpeed, float stoppingDistance) const {
  agent->speed = maxSpeed;
  agent->stoppingDistance = stoppingDistance;
}

void EnemyAI::EnablePatrol() const { UP->EnablePatrol(); }

// Following.

void EnemyAI::CustomFixedUpdate(bool isPatrol) {
  if (isPatrol) return UP->CustomFixedUpdate(true);
  // Has to come first, because WantedState reads the front of the list and must not meet an empty
  // one.
  if (!AiDistanceCheck()) return;
  UP->CustomFixedUpdate(false);
  // The path moves on at each step, but the state is weighed again only after a random wait of up
  // to checkNewTargetDelay, so enemies do not all do it together.
  if (Clock::Now() < nextTimeToCheck) return;
  if (const EnemyState wanted = WantedState(); wanted != *enemyAnimation->curState) Enter(wanted);
  nextTimeToCheck = Clock::Now() + RandomFloat(0, enemyControl->EM->checkNewTargetDelay);
}

void EnemyAI::AskWayAhead(std::vector<NavAgent::Ask>& asks) const { UP->AskWayAhead(asks); }

bool EnemyAI::AiDistanceCheck() {
  // Goes backwards because StopFollow erases from this list, and takes a copy because a reference
  // would not outlive the erased element.
  for (auto i = std::ssize(playersInRangePS) - 1; i >= 0; --i) {
    const Ref<PlayerStats> player = playersInRangePS[i];
    const bool gone = !player.SameUse() || player->despawned || *player->isDead;
    // Compares squares: with a range of 25, a player 30 away gives 900 against 625 and is dropped.
    if (gone || SquaredLength(player->Position() - Position()) > inRangeDistance * inRangeDistance) StopFollow(player);
  }
  return !playersInRangePS.empty();
}

// The close attack wins where both ranges apply. With ranges of 2 and 8, a distance of 1.5 gives
// Attack, 5 gives RunAttack if the kind can charge, and 9 gives Walk.
EnemyState EnemyAI::WantedState() const {
  const EnemyKind& kind = enemyStats->Kind();
  const float distance = Distance(Position(), playersInRangePS.front()->Position());
  if (distance <= kind.closeAttackDistance) return EnemyState::Attack;
  return kind.canRunAttack && distance <= kind.runAttackDistance ? EnemyState::RunAttack : EnemyState::Walk;
}

void EnemyAI::Enter(EnemyState state) {
  if (state == EnemyState::Attack) {
    enemyAnimation->ServerSetupAttackAnimation();
    UP->StartManualRotate();
    TryHoldPlayer();
  } else if (state == EnemyState::RunAttack) {
    enemyAnimation->ServerSetupRunAttackAnimation();
    UP->StartManualRotate();
  } else {
    enemyAnimation->ServerSetupWalkAnimation();
    UP->StopManualRotate();
    ReleasePlayer();
  }
}

void EnemyAI::ServerStartFollow(const PlayerSensor& sensor) {
  if (RequireServer() && !enemyStats->isDead && !*sensor.ps->isDead) StartFollow(*sensor.ps);
}

void EnemyAI::ServerStopFollow(const PlayerSensor& sensor) {
  if (RequireServer()) StopFollow(sensor.ps);
}

// A newcomer goes to the back, so a chase under way keeps its target. During a stun no chase
// starts; UnStun takes it up later.
void EnemyAI::StartFollow(const Ref<PlayerStats>& player) {
  if (std::ranges::count(playersInRangePS, player)) return;
  playersInRangePS.push_back(player);
  if (!needUpdatePath && !enemyStats->isStunned) FollowFirst();
  enemyAnimation->ServerSetupWalkAnimation();
}

void EnemyAI::StopFollow(const Ref<PlayerStats>& player) {
  if (!std::erase(playersInRangePS, player)) return;
  if (player == playerHolded) ReleasePlayer();
  playersInRangePS.empty() ? GiveUp() : FollowFirst();
}

void EnemyAI::FollowFirst() {
  // This also runs when the target changes in mid-chase; the exchange keeps StartUpdateEnemy to
  // one call for each chase.
  if (!std::exchange(needUpdatePath, true)) enemyControl->EM->StartUpdateEnemy(enemyControl->enemyId);
  if (const Ref<PlayerStats>& target = playersInRangePS.front()) UP->SetDestination(target->GetObject());
}

void EnemyAI::StopFollowing() {
  if (std::exchange(needUpdatePath, false)) enemyControl->EM->StopUpdateEnemy(enemyControl->enemyId);
}

void EnemyAI::GiveUp() {
  StopFollowing();
  UP->ResetDestination();
  ReleasePlayer();
  if (!enemyControl->canPatrol) return enemyAnimation->ServerSetupIdleAnimation();
  enemyAnimation->ServerSetupWalkAnimation();
  UP->EnablePatrol();
  enemyControl->EM->StartUpdatePatrol(enemyControl->enemyId);
}

// Striking and grabbing.

void EnemyAI::StartAttack() {
  if (attackCor.Running()) return;
  StopRunAttack();
  attackCor = StartRoutine(BaseAttackCor());
}

// Shares the loop of the plain attack but has its own handle, so that StopRunAttack knows when
// there is a charging speed to undo.
void EnemyAI::StartRunAttack() {
  if (runAttackCor.Running()) return;
  StopAttack();
  agent->speed = RandomFloat(kChargeSpeed.x, kChargeSpeed.y);
  runAttackCor = StartRoutine(BaseAttackCor());
}

void EnemyAI::StopRunAttack() {
  if (!runAttackCor.Running()) return;
  runAttackCor.Stop();
  const Vec2 usual = enemyStats->Kind().maxSpeed;
  agent->speed = RandomFloat(usual.x, usual.y);
}

// The first blow comes after both delays, the next ones after attackDelay alone: with 0.5 and 1
// seconds, at 1.5, 2.5 and 3.5. The loop ends only when its handle is stopped. It reads the kind
// anew each round, so an upgrade takes effect in mid-attack.
Routine EnemyAI::BaseAttackCor() {
  co_await Seconds(enemyStats->Kind().attackStartDelay);
  while (true) {
    co_await Seconds(enemyStats->Kind().attackDelay);
    Attack();
  }
}

void EnemyAI::Attack() const {
  // The clip's hit event also leads here, and it fires on clients too.
  if (!IsServer()) return;
  const EnemyKind& kind = enemyStats->Kind();
  const std::optional<RayHit> hit = Physics::Raycast(GetObject().ToWorld(kBlowOrigin), GetObject().Forward(),
                                                     kind.attackDistance, QueryFilter::Solids(attackLayers));
  if (const Damage* hitBox = hit ? hit->GetObject().Peek<Damage>() : nullptr) {
    hitBox->TakeDamage(kind.attackDmg, kind.attackType);
  }
}

void EnemyAI::TryHoldPlayer() {
  if (!enemyStats->Kind().canHoldPlayer || HasHoldedPlayer() || IsCallPending("TryHoldDelay")) return;
  CallAfter("TryHoldDelay", RandomFloat(0, kLongestGrabDelay), &EnemyAI::TryHoldDelay);
}

void EnemyAI::TryHoldDelay() {
  // This may be someone other than the target, or nobody, in which case nothing is held.
  playerHolded = enemyControl->EM->GetClosestPlayer(Position(), GetObject().Forward()).Get();
  if (playerHolded) playerHolded->HoldPlayer();
}

void EnemyAI::ReleasePlayer() {
  // A grab that is still waiting has to go too, or it would seize someone after the release.
  CancelCall("TryHoldDelay");
  if (HasHoldedPlayer() && !playerHolded->despawned) playerHolded->ReleasePlayer();
  playerHolded = nullptr;
}

// Leaves playersInRangePS alone, so that UnStun can go on with the same players. ServerDeath
// empties it beforehand.
void EnemyAI::StopFighting() {
  StopFollowing();
  ReleasePlayer();
  StopAttack();
  StopRunAttack();
}

// What befalls it.

void EnemyAI::Stun() {
  StopFighting();
  UP->ResetDestination();
}

void EnemyAI::UnStun() { playersInRangePS.empty() ? GiveUp() : FollowFirst(); }

void EnemyAI::Trap() const {
  UP->SetStunned(true);
  enemyAnimation->ServerSetupIdleAnimation();
}

void EnemyAI::UnTrap() const { UP->SetStunned(false); }

void EnemyAI::ServerDeath() {
  if (!RequireServer()) return;
  playersInRangePS.clear();
  StopFighting();
  enemyControl->EM->StopUpdatePatrolEnemy(enemyControl->enemyId);
  UP->ResetDestination();
}

void EnemyAI::Despawn() {
  ServerDeath();
  StopRoutines();
  playersNearby.clear();
}

// Leaving when nobody is near.

void EnemyAI::StopOOR(const Ref<PlayerStats>& player) {
  // A player who is still listed keeps the first time, and the report changes nothing. With
  // removeTime at 5, one listed at second 0 is dropped at the first check after second 5; the next
  // report then lists them again and stops the countdown.
  if (!player || !playersNearby.try_emplace(player, Clock::Now()).second) return;
  outOfRange.Stop();
  if (!checkPlayers.Running()) checkPlayers = StartRoutine(CheckPlayers());
}

Routine EnemyAI::CheckPlayers() {
  while (!playersNearby.empty()) {
    co_await Seconds(kNearbyCheckPeriod);
    std::erase_if(playersNearby, [this](const auto& report) { return report.second + removeTime < Clock::Now(); });
  }
  StartOOR();
}

void EnemyAI::StartOOR() {
  if (!outOfRange.Running()) outOfRange = StartRoutine(OutOfRangeWait());
}

// StopOOR can stop this while it waits. After ten seconds an enemy without a zone leaves at once;
// one with a zone stays until that has no players.
Routine EnemyAI::OutOfRangeWait() {
  co_await Seconds(kLonelyTime);
  while (enemyControl->spawnZone && !enemyControl->spawnZone->NoPlayers()) co_await Seconds(kNearbyCheckPeriod);
  enemyControl->DeSpawn(enemyStats->isDead);
}

}  // namespace df
