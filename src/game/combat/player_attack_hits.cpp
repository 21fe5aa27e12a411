/*
 * Carries out an attack and applies what it hits. ShotLogic picks the path from the held item and
 * the throw state: the server casts the rays and deals the damage, while other copies play sounds,
 * recoil or hide the weapon. Rays are cast while the attacker's own hit boxes sit on the ignored
 * layer, and they are put back before any hit is applied. Ordinary hits meet in BaseShotLogick,
 * and CheckDamage then takes one unit of wear, which may empty the hands.
 */
#include "game/building/building_base.h"
#include "game/building/constr_exploding.h"
#include "game/combat/damage.h"
#include "game/combat/impact_manager.h"
#include "game/combat/player_attack.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/sound/sound_choice.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "game/world/enemies/enemies_manager.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr int kPellets = 5;
constexpr float kAimedScatterDivider = 3;
constexpr std::size_t kMostOverlapColliders = 10;

/// The parts are listed from the best to the worst.
bool IsGreater(BodyPart cur, BodyPart saved) { return cur < saved; }

/// Sets off what was hit if it can explode, which is then all that the hit does.
bool SetOff(const Collider& collider) {
  const Ref<ConstrExploding> explosive = collider.GetObject().GetInParents<ConstrExploding>();
  if (explosive) explosive->Explode(false);
  return static_cast<bool>(explosive);
}

}  // namespace

void PlayerAttack::ShotLogic(Vec3 position, Vec3 forward) {
  const ItemBase& kind = *curBaseItemInHands;
  // A tree hit by an earlier blow must not lend its chopping effect to this attack.
  chop = false;
  if (kind.eType != EquipmentType::grenade) PlayShotSound();
  if (kind.eType == EquipmentType::horn && kind.type == ItemType::equipment) {
    if (IsServer()) EnemiesManager::_instance->ScareZombies(PCCCamT->Position());
    return;
  }

  // Tested before inThrowing, so a grenade takes the same path whatever the throw state is.
  if (kind.weaponType == WeaponType::grenade) {
    if (IsServer()) ThrowGrenadeLogic();
  } else if (inThrowing) {
    if (kind.weaponType != WeaponType::melee && !kind.IsGun()) return;
    IsServer() ? ThrowAsMelee() : PA->HideCurWep();
  } else if (kind.weaponType == WeaponType::melee) {
    if (IsServer()) Strike();
  } else {
    if (IsServer()) kind.weaponType == WeaponType::shotgun ? FirePellets() : FireBullet(position, forward);
    // Wear from the shot may just have emptied the hands through CheckDamage, hence the second
    // look at the field; kind still refers to the item's record.
    if (curBaseItemInHands) PCC->SetRecoil(&kind, isZooming, isLaserOn);
  }
}

// The owner hears a first-person clip at once; for anyone else's shot, the sound goes out by RPC
// with the shooter's id and position.
void PlayerAttack::PlayShotSound() const {
  const ItemBase& kind = *curBaseItemInHands;
  if (IsOwner()) return PSS->PlaySoundClip(RandomSound(inThrowing ? kind.throwSounds : kind.fireSounds1ps));
  const OffscreenSoundController& OSC = **OffscreenSoundController::_instance;
  (inThrowing ? OSC.RpcPlayThrowSound : OSC.RpcPlayWeaponFire)(OwnerId(), kind.itemID, Position());
}

// A shot that meets nothing still reaches CheckDamage and costs wear, unlike a swing.
void PlayerAttack::FireBullet(Vec3 position, Vec3 forward) {
  EnemiesManager::_instance->ScareZombies(position);
  SetHitboxesLayer(true);
  const std::optional<RayHit> hit = Physics::Raycast(position, forward, Range(), QueryFilter::Solids(attackLayers));
  SetHitboxesLayer(false);
  if (hit && SetOff(*hit->collider)) return;
  if (hit) SingleShotLogick(*hit);
  CheckDamage();
}

void PlayerAttack::FirePellets() {
  EnemiesManager::_instance->ScareZombies(PCCCamT->Position());
  // Each axis of the direction is shifted by up to this much either way. A scatter of 0.09 becomes
  // 0.03 when zoomed.
  const float scatter = curBaseItemInHands->scatter / (isZooming ? kAimedScatterDivider : 1);
  // All rays are cast before any hit is applied, so one pellet's damage cannot open the way for
  // the next.
  std::vector<RayHit> hits;
  SetHitboxesLayer(true);
  for (int pellet = 0; pellet < kPellets; ++pellet) {
    Vec3 direction = PCCCamT->Forward();
    for (int axis = 0; axis < 3; ++axis) direction[axis] += RandomFloat(-scatter, scatter);
    if (const auto hit = Physics::Raycast(PCCCamT->Position(), direction, Range(), QueryFilter::Solids(attackLayers)))
      hits.push_back(*hit);
  }
  SetHitboxesLayer(false);
  // Pellets that meet the same explosive set it off once.
  for (const RayHit& hit : hits) {
    // An earlier pellet of this burst may have destroyed or switched off the collider, so it is
    // checked again here.
    if (hit.collider && hit.collider->Running() && !SetOff(*hit.collider)) SingleShotLogick(hit);
  }
  // Called once, so five pellets wear the weapon as much as one bullet.
  CheckDamage();
}

void PlayerAttack::Strike() {
  // Read before the hits are applied, since their results could change the held item or inInsta.
  const bool killing = inInsta && curBaseItemInHands->canInstaKill;
  // Otherwise a killing strike that meets no creature would leave the weapon at the last victim's
  // place.
  stuckAt.reset();
  SetHitboxesLayer(true);
  const std::optional<RayHit> hit =
      Physics::Raycast(PCCCamT->Position(), PCCCamT->Forward(), Range(), QueryFilter::Solids(attackLayers));
  // The wider search runs just when the ray met nothing, and while the attacker's own boxes are
  // still ignored, so he cannot be his own victim.
  const std::vector<DamagePart> victims = hit ? std::vector<DamagePart>() : FindVictims();
  SetHitboxesLayer(false);

  if (hit && !SetOff(*hit->collider)) MeleeHitLogicRaycast(*hit);
  for (const DamagePart& victim : victims) MeleeHitLogicOverlap(victim);
  const bool hitSomething = hit || !victims.empty();
  // A killing strike gives the weapon up entirely, so no wear is taken from it.
  if (killing) return DelayInstaWepStuck(hitSomething);
  if (hitSomething) CheckDamage();
}

// A swing that just misses still finds those around the weapon's tip: players first, then enemies, then lying bodies.
std::vector<PlayerAttack::DamagePart> PlayerAttack::FindVictims() const {
  const Vec3 tip = PCCCamT->Position() + PCCCamT->Forward() * Range();
  std::vector<Ref<Collider>> overlapColliders =
      Physics::OverlapSphere(tip, curBaseItemInHands->weaponRadius, QueryFilter::Solids(attackLayers));
  // The cap counts colliders, not creatures, and applies before grouping: of 14 colliders the last
  // 4 are not looked at, even if they belong to someone new.
  if (overlapColliders.size() > kMostOverlapColliders) overlapColliders.resize(kMostOverlapColliders);

  std::vector<DamagePart> victims;
  for (const Ref<Collider>& col : overlapColliders) {
    const Ref<Damage> dmg = col->Get<Damage>();
    if (!dmg || !dmg->creature) continue;
    // Each creature is kept once, with its best part. If its colliders come with part values 4, 0
    // and 2, the second replaces the first and the third is dropped, so one swing damages it once.
    const auto known = std::ranges::find(victims, dmg->creature, [](const DamagePart& it) { return it.dmg->creature; });
    if (known == victims.end()) {
      victims.push_back({dmg, col});
    } else if (IsGreater(dmg->bodyPart, known->dmg->bodyPart)) {
      *known = {dmg, col};
    }
  }
  // The first victim struck also fixes stuckAt, so this order decides where a killing weapon
  // stays. The sort is stable, which keeps the query's order within each group.
  std::ranges::stable_sort(victims, {}, [](const DamagePart& it) {
    return it.dmg->isPlayer ? 0 : it.dmg->isEnemy ? 1 : 2;
  });
  return victims;
}

void PlayerAttack::SingleShotLogick(const RayHit& hit) { BaseShotLogick(*hit.collider, hit.point, hit.normal); }

void PlayerAttack::MeleeHitLogicOverlap(const DamagePart& entry) {
  // An overlap gives no point or normal, so the collider's point nearest to the camera is used,
  // with a normal that faces the camera.
  const Vec3 point = entry.col->ClosestPoint(PCCCamT->Position());
  BaseShotLogick(*entry.col, point, Normalized(PCCCamT->Position() - point));
}

// Every hit ends here, by ray or by overlap. Without a Damage component the struck thing is pushed
// and its building, if it has one, is damaged; with one, the hit kills outright or deals normal
// damage.
void PlayerAttack::BaseShotLogick(Collider& collider, Vec3 point, Vec3 normal) {
  if (!curBaseItemInHands) return;
  const ItemBase& kind = *curBaseItemInHands;
  const Object& struck = collider.GetObject();
  const Ref<Rigidbody> rb = collider.AttachedBody();
  const Ref<Damage> dmg = collider.Get<Damage>();
  const bool isMelee = kind.type == ItemType::melee;
  const bool isHead = dmg && dmg->bodyPart == BodyPart::Head;

  // The effect is sent first, as a death may change the hit box's layer.
  if (kind.needDecal) {
    SpawnDecal(std::make_shared<SpawnDecalInfo>(SpawnDecalInfo{struck.Tag(), point, normal, kind.decalId}));
  } else {
    const SpawnImpactInfo info{chop ? 0 : -1, struck.Tag(), struck.Layer(), point, normal, isHead, isMelee ? 0 : 1};
    // Holes are asked for when a shot meets something without a rigidbody; melee blows leave none.
    SpawnImpact(std::make_shared<SpawnImpactInfo>(info), !rb && !isMelee);
  }

  if (!dmg) {
    // The normal points out of the surface, so its opposite pushes the body away from the
    // attacker's side.
    if (rb) rb->AddForce(-normal * kind.shotImpactForce);
    if (const Ref<BuildingBase> building = struck.GetInParents<BuildingBase>()) building->DamageChance(1);
    return;
  }
  if (inInsta && kind.canInstaKill) {
    dmg->InstaKill(&kind);
    // Kept from the first victim on, so later ones in the same swing do not move it.
    if (!stuckAt) stuckAt = point;
  } else {
    dmg->TakeDamage(&kind, false);
  }
  PSS->TargetPlayHit(isHead);
}

// The item and its inventory record are lowered together, and the record is written before
// ClearHands forgets it. With damaged at 2 the weapon stays at 1; at 1 it reaches 0 and leaves the
// hands.
void PlayerAttack::CheckDamage() {
  if (!curPlayerWep) return;
  curPlayerWep->damaged = --curModifyItemInHands->damaged;
  WriteWeaponRecord();
  if (curPlayerWep->damaged <= 0) ClearHands(true);
}

void PlayerAttack::SetHitboxesLayer(bool toIgnore) {
  // Asking for the state that is already set returns early, without touching any layer.
  if (std::exchange(isIgnoring, toIgnore) == toIgnore) return;
  for (const Ref<Object>& hitBox : _colliderParents) {
    hitBox->SetLayer(toIgnore ? Layer::kIgnoredByShots : Layer::kPlayerHitBox);
  }
}

void PlayerAttack::SpawnImpact(const std::shared_ptr<SpawnImpactInfo>& info, bool needHoles) const {
  if (RequireServer()) RpcSpawnImpact(info, needHoles);
}

void PlayerAttack::SpawnDecal(const std::shared_ptr<SpawnDecalInfo>& info) const {
  if (RequireServer()) RpcSpawnDecal(info);
}

void PlayerAttack::OnRpcSpawnImpact(const std::shared_ptr<SpawnImpactInfo>& info, bool needHoles) {
  if (info) ImpactManager::_instance->SpawnImpact(*info, needHoles);
}

void PlayerAttack::OnRpcSpawnDecal(const std::shared_ptr<SpawnDecalInfo>& info) {
  if (info) ImpactManager::_instance->SpawnDecal(*info);
}

}  // namespace df
