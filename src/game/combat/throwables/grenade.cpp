/*
 * Runs a grenade from its lit fuse to the blast. Throw and LetFall both set it moving and light
 * the fuse, and Explode then shows the effect, deals the damage, alerts the zombies, plays the
 * distant sound and despawns the object. Damage is decided per creature by a ray from the grenade,
 * so cover protects.
 */
#include "game/combat/throwables/grenade.h"

#include <set>

#include "game/combat/damage.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/enemies/enemies_manager.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

/// A blast this near to the ground throws up earth.
constexpr float kGroundWithin = 1;

}  // namespace

REGISTER_COMPONENT(Grenade);

void Grenade::Describe(Type<Grenade>& type) {
  type.Base<Throwable>();
  type.Field("explodeDelay", &Grenade::explodeDelay);
  type.Field("layermask", &Grenade::layermask);
}

void Grenade::OnDisable() {
  Throwable::OnDisable();
  // The object may be enabled again for another grenade, which must be able to explode.
  hasExploded = false;
}

void Grenade::Throw(Ref<PlayerSoundsSystem> pss, Ref<PlayerStats> ps, const std::vector<Ref<Collider>>& playerCollides,
                    Vec3 vect, Vec3 velocity, bool needRot) {
  Throwable::Throw(std::move(pss), std::move(ps), playerCollides, vect, velocity, needRot);
  LightFuse();
}

void Grenade::LetFall() {
  Simulate();
  LightFuse();
}

void Grenade::LightFuse() {
  // A fuse that is already burning is not restarted, so a second call does not delay the blast.
  if (!IsCallPending("Explode")) CallAfter("Explode", explodeDelay, &Grenade::Explode);
}

void Grenade::Explode() {
  // The server check comes first, so a client never sets the flag. The exchange lets one call
  // through and turns later ones away.
  if (!RequireServer() || std::exchange(hasExploded, true)) return;
  const ItemBase& kind = *itemInfo->itemBase;
  if (kind.grenadeType == GrenadeType::HE) {
    ShowBlast(kind);
    Blast(kind);
  } else {
    Log::Error("no such grenade type");
  }
  EnemiesManager::_instance->ScareZombies(Position());
  OffscreenSoundController::_instance->RpcPlayGrenadeFire(kind.itemID, Position());
  // Last, because disabling the object clears itemInfo, which kind refers into.
  Despawn();
}

void Grenade::ShowBlast(const ItemBase& kind) const {
  const bool onGround = Physics::Raycast(Position(), kDown, kGroundWithin, layermask).has_value();
  if (const Template& effect = onGround ? kind.explosionFXGround : kind.explosionFXAir) {
    Network::Server().Spawn(Network::Retrieve(effect, Position(), effect.Prototype().Rotation()));
  }
}

void Grenade::Blast(const ItemBase& kind) const {
  const bool isGrenade = kind.type == ItemType::equipment && kind.eType == EquipmentType::grenade;
  // The amount is the same at any distance within reach, and the cast drops the fraction: 99.9
  // becomes 99.
  const int amount = isGrenade ? static_cast<int>(kind.explosionForce) : kind.canDoDamageValue;
  const float length = isGrenade ? kind.radius : kind.canDoDamageRadius;

  std::set<const Creature*> damaged;
  for (const Ref<Collider>& collider : Physics::OverlapSphere(Position(), kind.radius)) {
    const Ref<Damage> hitBox = collider ? collider->Get<Damage>() : nullptr;
    if (!hitBox || !(hitBox->isPlayer || hitBox->isEnemy)) continue;
    const Creature* target = hitBox->creature.Get();
    // A creature has many colliders but is hurt once. It enters the set only when a ray gets
    // through, so a player whose leg is behind a wall can still be hit by way of the head.
    if (!target || damaged.contains(target)) continue;
    const Vec3 aim = hitBox->isPlayer ? collider->Position() : target->Position();
    if (const Ref<Damage> reached = Reach(*target, aim, length)) {
      damaged.insert(target);
      reached->TakeDamage(amount, DamageType::Explosion);
    }
  }
}

// The first of the target's hit boxes on the way to `aim`. Other creatures give no cover, and anything else does.
Ref<Damage> Grenade::Reach(const Creature& target, Vec3 aim, float length) const {
  for (const RayHit& hit : Physics::RaycastAll(Position(), Normalized(aim - Position()), length, layermask)) {
    const Ref<Damage> hitBox = hit.collider->Get<Damage>();
    // Cover has no hit box, so this returns null for it and ends the search. With a wall at 2 and
    // the target at 3 the result is null; with another creature at 2 the loop goes on to the
    // target.
    if (!hitBox || hitBox->creature == &target) return hitBox;
  }
  return nullptr;
}

}  // namespace df
