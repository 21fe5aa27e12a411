/*
 * Keeps a creature's health and decides when it dies. The public ways to deal damage only choose
 * an amount for the body part; the protected `TakeDamage` applies it, runs the reactions and marks
 * the death.
 */
#include "game/player/creature.h"

#include "game/records/item_base.h"

namespace df {
namespace {

/// One of four amounts, in the order head, body, arm, leg.
int ForPart(BodyPart part, const std::array<int, 4>& amounts) {
  // A negative value turns into a huge index here, so one test catches both ends.
  const auto index = static_cast<std::size_t>(part);
  if (index < amounts.size()) return amounts[index];
  Log::Error("no body part");
  return 0;
}

}  // namespace

void Creature::SpawnWithHealth(int val) {
  if (!IsServer() || !dead) return;
  dead = false;
  health = val;
}

void Creature::DespawnDead() {
  if (IsServer()) dead = true;
}

void Creature::AddHealth(int val) {
  if (RequireServer()) health = std::min(health + val, maxHealth);
}

void Creature::SetHealth(int val) {
  if (RequireClient()) health = val;
}

void Creature::TakeDamage(const ItemBase* item, BodyPart bodyPart, bool inThrowing) {
  const std::array thrown{item->throwHeadDamage, item->throwBodyDamage, item->throwArmsDamage, item->throwLegsDamage};
  const std::array struck{item->headDamage, item->bodyDamage, item->armsDamage, item->legsDamage};
  TakeDamage(ForPart(bodyPart, inThrowing ? thrown : struck), bodyPart, item->damageType);
}

void Creature::TakeDamage(int dmg, DamageType damageType, BodyPart bodyPart) {
  // Halves round down: 25 gives 50, 25, 12 and 12. The order of the last two arguments selects the
  // protected overload; swapped, they would call this one again without end.
  TakeDamage(ForPart(bodyPart, {dmg * 2, dmg, dmg / 2, dmg / 2}), bodyPart, damageType);
}

void Creature::InstaKill(const ItemBase* item, BodyPart bodyPart) {
  const std::array amounts{item->instaKillDamage, item->instaKillDamage, item->armsDamage, item->legsDamage};
  TakeDamage(ForPart(bodyPart, amounts), bodyPart, DamageType::Stab);
}

void Creature::TakeDamage(int damage, BodyPart bodyPart, DamageType damageType) {
  if (!RequireServer() || dead) return;
  health -= damage;
  OwnTakeDamageLogick(bodyPart, damageType);
  // The hit reaction may already have ended this life through `DespawnDead`, and then no death
  // reaction follows.
  if (health > 0 || dead) return;
  health = 0;
  // Set before the death reaction, so that damage dealt from within it is ignored.
  dead = true;
  OwnDeathLogick();
}

}  // namespace df
