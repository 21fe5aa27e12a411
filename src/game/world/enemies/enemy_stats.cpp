/*
 * Picks an enemy's traits out of a fixed table and passes on what befalls it. `Spawn` goes through
 * `SetZombieType`, which on the server copies a row into `kind` and sets health and speed from it,
 * and then clears the life flags and opens any trap. Movement is reached through the `EnemyAI`
 * found at wake. Hits and death leave through the two callbacks, so `FillCallbacks` has to come
 * before either can happen.
 */
#include "game/world/enemies/enemy_stats.h"

#include "game/combat/damage.h"
#include "game/world/enemies/enemy_ai.h"
#include "platform/core/random.h"

namespace df {
namespace {

// clang-format off
constexpr std::array<EnemyKind, 4> kKinds{{
    {.maxSpeed{0.2f, 0.5f}, .closeAttackDistance = 1.5f, .attackDelay = 1, .attackDmg = 15, .canBeScared = true,
     .spawnHealth = 125},
    {.maxSpeed{0.5f, 1}, .closeAttackDistance = 0.8f, .attackDistance = 1, .attackStartDelay = 0.5f, .attackDelay = 0.5f,
     .attackType = DamageType::Bite, .canHoldPlayer = true, .canBeScared = true, .spawnHealth = 100},
    {.maxSpeed{2, 4}, .closeAttackDistance = 0.7f, .runAttackDistance = 2, .canRunAttack = true, .spawnHealth = 75},
    {.maxSpeed{5.5f, 7}, .stoppingDistance = 0.5f, .closeAttackDistance = 0.1f, .runAttackDistance = 10,
     .canRunAttack = true, .spawnHealth = 200},
}};
// clang-format on

}  // namespace

REGISTER_COMPONENT(EnemyStats);

void EnemyStats::Describe(Type<EnemyStats>& type) {
  type.Base<Creature>();
  type.Field("mainDamage", &EnemyStats::mainDamage);
}

void EnemyStats::OnWake() { enemyAI = Get<EnemyAI>(); }

void EnemyStats::FillCallbacks(Callback hit, Callback death) {
  enemyHitCallback = std::move(hit);
  enemyDeathCallback = std::move(death);
}

void EnemyStats::Spawn(int type) {
  SetZombieType(type);
  isDead = isStunned = false;
  UnTrap();
}

void EnemyStats::SetZombieType(int type) {
  if (!RequireServer()) return;
  zombieType = type;
  if (type >= 0 && type < std::ssize(kKinds)) {
    // The row is chosen by position, so the order of `kKinds` must follow `ZombieType`: 2 gives 75
    // health and a speed drawn between 2 and 4.
    kind = kKinds[type];
  } else {
    Log::Error("no enemy type");
  }
  SpawnWithHealth(kind.spawnHealth);
  maxHealth = kind.spawnHealth;
  enemyAI->SetAgent(RandomFloat(kind.maxSpeed.x, kind.maxSpeed.y), kind.stoppingDistance);
}

void EnemyStats::Trap() const {
  if (IsAlive()) enemyAI->Trap();
}

void EnemyStats::UnTrap() const { enemyAI->UnTrap(); }

void EnemyStats::OwnDeathLogick() {
  // The flag is set before the callback runs, so a second call, or one after `SetManualDeath`,
  // reports nothing.
  if (!std::exchange(isDead, true)) enemyDeathCallback();
}

}  // namespace df
