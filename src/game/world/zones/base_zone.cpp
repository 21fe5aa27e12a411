/*
 * Keeps lists of the players and enemies inside a trigger volume and calls FireEvent once per
 * calPeriod while someone is there. An entry on the server starts the shared timer routine if it
 * is not running; it stops when both lists are empty or DisableZone is called. The enter and exit
 * hooks are called for players, not for enemies.
 */
#include "game/world/zones/base_zone.h"

#include "game/combat/damage.h"
#include "game/player/player_stats.h"
#include "game/world/enemies/enemy_stats.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

template <class Who>
bool Holds(const std::vector<BaseZone::Occupant<Who>>& occupants, const Ref<Who>& who) {
  return std::ranges::count(occupants, who, &BaseZone::Occupant<Who>::who) > 0;
}

template <class Who>
bool Remove(std::vector<BaseZone::Occupant<Who>>& occupants, const Ref<Who>& who) {
  return std::erase_if(occupants, [&who](const auto& occupant) { return occupant.who == who; }) > 0;
}

}  // namespace

void BaseZone::Describe(Type<BaseZone>& type) {
  type.Field("triggerEnemies", &BaseZone::triggerEnemies);
  type.Field("calPeriod", &BaseZone::calPeriod);
  type.Field("fireOnEnter", &BaseZone::fireOnEnter);
}

void BaseZone::OnStart() {
  CallAfter("LeaveClient", 1, [this] {
    if (!NetworkComponent::IsServer()) GetObject().Destroy();
  });
}

const std::vector<BaseZone::Occupant<EnemyStats>>& BaseZone::Enemies() {
  // Enemies can disappear without a trigger exit, so stale entries are dropped whenever this is
  // called; testing the field directly could keep the timer running for nobody.
  std::erase_if(enemies,
                [](const auto& enemy) { return !enemy.who || !enemy.who.SameUse() || !enemy.who->IsSpawned(); });
  return enemies;
}

void BaseZone::OnTriggerEnter(Collider& other) {
  if (!NetworkComponent::IsServer() || !Running()) return;
  if (const Ref<PlayerStats> player = other.Get<PlayerStats>()) {
    if (player->isDead || Holds(players, player)) return;
    players.push_back({player, player->mainDamage});
    TriggerEnterAddZone(*player);
  } else if (const Ref<EnemyStats> enemy = other.Get<EnemyStats>();
             enemy && triggerEnemies && !Holds(Enemies(), enemy)) {
    enemies.push_back({enemy, enemy->mainDamage});
  }
  // Also reached by colliders that were not added; with both lists empty the routine ends at its
  // first check.
  if (!calcTimer.Running()) calcTimer = StartRoutine(CalcTimerCor());
}

void BaseZone::OnTriggerExit(Collider& other) {
  if (const Ref<PlayerStats> player = other.Get<PlayerStats>(); player && Remove(players, player)) {
    TriggerExitRemoveZone(*player);
  }
  Remove(enemies, other.Get<EnemyStats>());
  StopIfEmpty();
}

void BaseZone::RemovePlayerFromZone(const Ref<PlayerStats>& player) {
  // Unlike OnTriggerExit, this does not call TriggerExitRemoveZone.
  Remove(players, player);
  StopIfEmpty();
}

void BaseZone::DisableZone() {
  // The list is emptied before the calls, so one that removes a player cannot disturb the loop.
  for (const Occupant<PlayerStats>& player : std::exchange(players, {})) {
    if (player.who) TriggerExitRemoveZone(*player.who);
  }
  enemies.clear();
  calcTimer.Stop();
}

void BaseZone::StopIfEmpty() {
  if (players.empty() && Enemies().empty()) calcTimer.Stop();
}

Routine BaseZone::CalcTimerCor() {
  while (!players.empty() || !Enemies().empty()) {
    // The wait comes first, so the routine's first event is one calPeriod after its start, and
    // later arrivals join the running beat.
    co_await Seconds(calPeriod);
    const FrameJob job("healing and damage zones");
    FireEvent();
  }
}

}  // namespace df
