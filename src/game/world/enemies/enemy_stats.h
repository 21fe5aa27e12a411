#pragma once

#include <functional>

#include "game/player/creature.h"

namespace df {

class Damage;
class EnemyAI;

/// The values of `EnemyStats::zombieType`.
namespace ZombieType {

inline constexpr int kShambler = 0;  ///< slow, and hits hard
inline constexpr int kGrabber = 1;   ///< pins a player and bites
inline constexpr int kRunner = 2;    ///< also what a noise makes of the first two
inline constexpr int kHyper = 3;     ///< outruns a player, and strikes on the run

}  // namespace ZombieType

/// What all enemies of a kind share. Distances are between the feet of the enemy and of its target.
struct EnemyKind {
  Vec2 maxSpeed;  ///< each enemy draws its own from this range
  float stoppingDistance = 0.7f;
  float closeAttackDistance = 0;
  float runAttackDistance = 0;
  float attackDistance = 2;  ///< the length of the ray
  float attackStartDelay = 0.2f;
  float attackDelay = 0.2f;
  int attackDmg = 5;
  DamageType attackType = DamageType::Blunt;
  bool canRunAttack = false;
  bool canHoldPlayer = false;
  bool canBeScared = false;
  int spawnHealth = 0;
};

/// An enemy's health and kind.
class EnemyStats final : public Creature {
 public:
  using Callback = std::function<void()>;

  static void Describe(Type<EnemyStats>& type);

  void FillCallbacks(Callback hit, Callback death);
  void Spawn(int type);
  void Despawn() { DespawnDead(); }

  /// A living enemy keeps the health that it has.
  void SetZombieType(int type);
  const EnemyKind& Kind() const { return kind; }

  /// For a bear trap: it cannot walk until it is let go, but still strikes whoever comes close.
  void Trap() const;
  void UnTrap() const;

  void SetManualDeath() { isDead = true; }
  void UnStun() { isStunned = false; }

  Replicated<int> zombieType{this};
  Ref<Damage> mainDamage;  ///< the hit box through which zones hurt it
  bool isDead = true;
  bool isStunned = false;

 private:
  void OnWake() override;
  void OwnTakeDamageLogick(BodyPart, DamageType) override { enemyHitCallback(); }
  void OwnStunLogick() override {}
  void OwnDeathLogick() override;

  Ref<EnemyAI> enemyAI;
  EnemyKind kind;
  Callback enemyHitCallback;
  Callback enemyDeathCallback;
};

}  // namespace df
