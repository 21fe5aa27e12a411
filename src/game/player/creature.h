#pragma once

#include "game/records/damage_kinds.h"
#include "platform/net/network_component.h"

namespace df {

struct ItemBase;

/// Whatever has health: a player, a lying body, an enemy. It is dead until the server spawns it with some. Only the
/// server deals damage, and nothing here is replicated.
class Creature : public NetworkComponent {
 public:
  static void Describe(Type<Creature>& type) { type.Field("maxHealth", &Creature::maxHealth); }

  /// Brings a dead creature to life, with more than its maximum if need be. A living one is left as it is.
  void SpawnWithHealth(int val);
  void AddHealth(int val);

  /// For a client's mirror of the server's value.
  void SetHealth(int val);

  /// By the item's own table of damage for each body part.
  void TakeDamage(const ItemBase* item, BodyPart bodyPart, bool inThrowing);

  /// Doubled on the head and halved on a limb.
  void TakeDamage(int dmg, DamageType damageType, BodyPart bodyPart);
  void InstaKill(const ItemBase* item, BodyPart bodyPart);

  /// On the server.
  bool IsAlive() const { return !dead; }

  int health = 0;  ///< read it; change it only through the operations above

 protected:
  /// Where every kind of damage ends: the hit reaction, and the death reaction once in a life.
  void TakeDamage(int damage, BodyPart bodyPart, DamageType damageType);
  void DespawnDead();

  /// After the health has dropped, perhaps below 0, and before the test for death.
  virtual void OwnTakeDamageLogick(BodyPart bodyPart, DamageType damageType) = 0;
  virtual void OwnStunLogick() = 0;
  virtual void OwnDeathLogick() = 0;

  int maxHealth = 100;
  bool dead = true;
};

}  // namespace df
