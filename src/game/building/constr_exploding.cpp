/*
 * Runs an explosion on the server as a routine that starts one frame after the call. The routine
 * settles what kind of item explodes and stops if that kind cannot explode. Otherwise it shows the
 * effect, deals the damage, plays the sound, scares the zombies and removes the exploded object
 * last, since the earlier steps still need it. The ground test and the damage rays share one layer
 * mask and one filter object.
 */
#include "game/building/constr_exploding.h"

#include <set>

#include "game/building/building_base.h"
#include "game/combat/damage.h"
#include "game/combat/throwables/item.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/player/creature.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr float kRaise = 0.5f;         // of the ground test, and of the rays when asked
constexpr float kGroundWithin = 1;     // below the raised start
constexpr float kShortest = 0.00001f;  // a ray shorter than this has no direction

}  // namespace

REGISTER_COMPONENT(ConstrExploding);

void ConstrExploding::Describe(Type<ConstrExploding>& type) {
  type.Field("itemBase", &ConstrExploding::itemBase);
  type.Field("layermask", &ConstrExploding::layermask);
  type.Field("bb", &ConstrExploding::bb);
}

// A pooled item that comes back as another can go off again.
void ConstrExploding::OnDisable() {
  exploded = false;
  explosion.Stop();
}

void ConstrExploding::Explode(bool startHigher) {
  // The server test comes first, so a client leaves the flag alone. The exchange sets it in the
  // same step, so a second trigger in the frame of waiting starts nothing.
  if (!Network::IsServer() || std::exchange(exploded, true)) return;
  explosion = StartRoutine(Explosion(startHigher));
}

const ItemBase* ConstrExploding::Kind() const {
  if (itemBase) return itemBase;
  const Ref<Item> item = Get<Item>();
  return item && item->itemInfo ? item->itemInfo->itemBase : nullptr;
}

const Object& ConstrExploding::Whole() const { return bb ? bb->GetObject() : GetObject(); }

Routine ConstrExploding::Explosion(bool startHigher) {
  co_await NextFrame();
  const ItemBase* kind = Kind();
  if (!kind) co_return;
  if (kind->eType != EquipmentType::grenade && !(kind->canDoDamage && kind->canDoDamageExplosion)) co_return;
  // Read once after the wait, so effect, damage, sound and alarm share one point.
  const Vec3 at = Position();
  ShowBlast(*kind, at);
  Blast(*kind, at, startHigher);
  OffscreenSoundController::_instance->RpcPlayGrenadeFire(kind->itemID, at);
  EnemiesManager::_instance->ScareZombies(at);
  Remove();
}

void ConstrExploding::ShowBlast(const ItemBase& kind, Vec3 at) const {
  const QueryFilter ground = QueryFilter::Solids(layermask, &Whole());
  // With the item at height 2 the ray runs from 2.5 down to 1.5, so ground up to half a metre
  // below counts, and an item sunk slightly into the floor still finds it.
  const bool onGround = Physics::Raycast(at + kUp * kRaise, kDown, kGroundWithin, ground).has_value();
  if (const Template& effect = onGround ? kind.explosionFXGround : kind.explosionFXAir) {
    Network::Server().Spawn(Network::Retrieve(effect, at, effect.Prototype().Rotation()));
  }
}

// Every player and enemy within reach takes the whole amount once, on the first of its hit boxes that a ray from the
// blast meets. Other creatures give no cover; anything else does.
void ConstrExploding::Blast(const ItemBase& kind, Vec3 at, bool startHigher) const {
  const bool isGrenade = kind.type == ItemType::equipment && kind.eType == EquipmentType::grenade;
  // The cast drops the fraction: a force of 80.9 deals 80.
  const int amount = isGrenade ? static_cast<int>(kind.explosionForce) : kind.canDoDamageValue;
  const float radius = isGrenade ? kind.radius : kind.canDoDamageRadius;
  const Vec3 origin = at + kUp * (startHigher ? kRaise : 0);

  std::set<const Creature*> players, enemies;
  for (const Ref<Collider>& collider : Physics::OverlapSphere(at, radius)) {
    const Ref<Damage> hitBox = collider ? collider->Get<Damage>() : nullptr;
    if (!hitBox || !hitBox->creature) continue;
    const Creature& target = *hitBox->creature;
    std::set<const Creature*>* struck = hitBox->isPlayer ? &players : hitBox->isEnemy ? &enemies : nullptr;
    if (!struck || struck->contains(&target)) continue;
    const Vec3 aim = hitBox->isPlayer ? collider->Position() : target.Position();
    // A target is marked only once reached, so a player whose first box is behind cover can still
    // be hit through another.
    if (const Ref<Damage> reached = Reach(target, origin, aim, radius)) {
      struck->insert(&target);
      reached->TakeDamage(amount, DamageType::Explosion);
    }
  }
}

Ref<Damage> ConstrExploding::Reach(const Creature& target, Vec3 from, Vec3 aim, float length) const {
  if (Distance(aim, from) <= kShortest) return nullptr;
  const QueryFilter seen = QueryFilter::Solids(layermask, &Whole());
  for (const RayHit& hit : Physics::RaycastAll(from, Normalized(aim - from), length, seen)) {
    const Ref<Damage> hitBox = hit.collider->Get<Damage>();
    // A hit without a hit box is cover and returns null; another creature's box is passed over.
    // This relies on the hits coming nearest first.
    if (!hitBox || hitBox->creature == &target) return hitBox;
  }
  return nullptr;
}

void ConstrExploding::Remove() {
  if (bb) {
    // Set before the destruction, which reads the building's state as it ends.
    bb->needDestroyFX = true;
    return bb->MyDestroy();
  }
  const Ref<Item> item = Get<Item>();
  if (!item) return;
  ItemsSpawnManager::_instance->RemoveItemWhenPlayerTake(item->zoneId, item->itemId);
  item->Despawn();
}

}  // namespace df
