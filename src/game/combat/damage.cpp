/*
 * The creature is looked up once, on waking, so a hit needs no search. Two casts sort it, and each
 * leaves null if the creature is of another kind. The damage calls then choose between the
 * creature and the events, while `InstaKill` does nothing without a creature.
 */
#include "game/combat/damage.h"

#include "game/player/player_lies.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"

namespace df {

REGISTER_COMPONENT(Damage);

void Damage::Describe(Type<Damage>& type) {
  type.Field("events", &Damage::events);
  type.Field("bodyPart", &Damage::bodyPart);
}

void Damage::OnWake() {
  creature = GetObject().GetInParents<Creature>();
  PS = creature.As<PlayerStats>();
  PL = creature.As<PlayerLies>();
  isPlayer = static_cast<bool>(PS);
  isPlayerLies = static_cast<bool>(PL);
  isEnemy = creature && !isPlayer && !isPlayerLies;
  if (isEnemy) ES = creature;
}

void Damage::TakeDamage(int dmg, DamageType damageType) const {
  creature ? creature->TakeDamage(dmg, damageType, bodyPart) : events();
}

void Damage::TakeDamage(const ItemBase* item, bool inThrowing) const {
  try {
    creature ? creature->TakeDamage(item, bodyPart, inThrowing) : events();
  } catch (const std::exception&) {
    Log::Message("Player: {2}, PlayerStats: {0}, Item: {1}", PS ? PS->GetObject().Name() : "", item->name, isPlayer);
    // The log only adds names to the failure, which still reaches the caller.
    throw;
  }
}

void Damage::InstaKill(const ItemBase* item) const {
  if (creature) creature->InstaKill(item, bodyPart);
}

}  // namespace df
