/*
 * Carries the controls through to a shot. While fire is held, `OnHold` runs every frame and
 * `WannaShot` turns down whatever the state, the rounds or the fire rate forbid. Guns go straight
 * on to `Shot`; for swings and throws only the animation starts, and a melee blow reaches `Shot`
 * later through `MeleeHit`. `Shot` spends the cartridge and sets `nextFireTime`, which the next
 * attempt is measured against.
 */
#include "game/combat/player_attack.h"

#include "game/combat/attachments/flash_light_zone.h"
#include "game/combat/damage.h"
#include "game/interface/display_weapon.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/animation/animator.h"
#include "platform/input/controls.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

// A dedicated server takes a shot this much early, as requests do not arrive evenly.
constexpr float kMostSlack = 0.016f;
constexpr float kSlackPerRate = 0.15f;

constexpr float kChopRate = 1;
constexpr float kInstaPoseTime = 3;
constexpr float kAttackingTime = 2;

/// Its attack takes effect at an event of its animation.
bool IsSwung(const ItemBase& kind) { return kind.type == ItemType::melee || kind.eType == EquipmentType::grenade; }

}  // namespace

REGISTER_COMPONENT(PlayerAttack);

void PlayerAttack::Describe(Type<PlayerAttack>& type) {
  type.Field("PCCCamT", &Self::PCCCamT);
  type.Field("flashlightLocal", &Self::flashlightLocal);
  type.Field("lightParticles", &Self::lightParticles);
  type.Field("flashlightZone", &Self::flashlightZone);
  type.Field("armsRange", &Self::armsRange);
  type.Field("armsFireRate", &Self::armsFireRate);
  type.Field("maxRange", &Self::maxRange);
  type.Field("attackLayers", &Self::attackLayers);
  type.Field("isAutoFire", &Self::isAutoFire);
  type.Field("grenadeProjectileSpawn", &Self::grenadeProjectileSpawn);
  type.Field("middleProjectileSpawn", &Self::middleProjectileSpawn);
  type.Field("playerSpeedForThrow", &Self::playerSpeedForThrow);
}

void PlayerAttack::OnWake() {
  PI = Get<PlayerInventory>();
  PA = Get<PlayerAnimations>();
  PCC = Get<PlayerControlClient>();
  PS = Get<PlayerStats>();
  PSS = Get<PlayerSoundsSystem>();
  for (const Ref<Collider>& hitBox : PA->PlayerHitboxes()) _colliderParents.emplace_back(hitBox->GetObject());
}

void PlayerAttack::OnStartNetwork() {
  if (!IsOwner()) return;
  DNM = Scenes::FindComponent<DayNightManager>();
  UIManager::Instance->PA = this;
}

void PlayerAttack::Update() {
  if (!PS->spawned || PS->isDead || PS->isStunned) return;
  if (isAutoFire) CheckInCrosshair();
  if (instaCheck) InstaCheck();
  if (IsOwner()) ReadControls();
}

void PlayerAttack::ReadControls() {
  if (Controls::Held("bShot") || Controls::Held("tpFire")) OnHold();
  if (Controls::Up("bShot") || Controls::Up("tpFire")) OnUp();
  // A press during a transition is dropped, not queued.
  if (Controls::Down("bZoom") && !InTransition()) {
    WannaZoom();
    if (Predicts()) CmdWannaZoom();
  }
  if (Controls::Down("bThrowGun") && !InTransition()) {
    WannaThrowGun();
    if (Predicts()) CmdWannaThrowGun();
  }
  if (Controls::Down("bFlashlight")) {
    CmdFlashlight();
    if (Predicts()) Flashlight();
  }
  // Not predicted: the owner only sends the command.
  if (Controls::Down("bLaser")) CmdLaser();
}

void PlayerAttack::OnHold() {
  if (isReloading) return;
  // Read once, so that the prediction and the command use the same aim.
  const Vec3 sendPos = PCCCamT->Position();
  const Vec3 sendFow = PCCCamT->Forward();
  WannaShot(sendPos, sendFow);
  // Sent even if the local attempt was refused, since the server judges by its own state.
  if (Predicts()) CmdWannaShot(Network::Client().LastPacketTick(), sendPos, sendFow);
}

void PlayerAttack::OnUp() {
  WannaStopShot();
  if (Predicts()) CmdWannaStopShot();
}

void PlayerAttack::OnCmdIsHoldChange(bool) { PA->ForceUpdateFNA(); }

void PlayerAttack::OnCmdWannaShot(PreciseTick, Vec3 position, Vec3 forward) {
  const FrameJob job("shots");
  // The forward may arrive with any length. `WannaShot` then rejects a zero or non-finite one.
  if (!IsOwner()) WannaShot(position, Normalized(forward));
}

void PlayerAttack::WannaShot(Vec3 position, Vec3 forward) {
  if (!IsFinite(position) || !IsFinite(forward) || forward == Vec3()) return;
  // `NeedReload` clears `canFire` on an empty gun, but in the throw pose that gun can still be
  // thrown.
  if (isReloading || (!canFire && !inThrowing) || PS->isDead || PS->isStunned) return;
  if (!curBaseItemInHands || itemGone) return;
  const ItemBase& kind = *curBaseItemInHands;
  if (kind.eType == EquipmentType::flashlight || kind.eType == EquipmentType::key) return;
  if (!inThrowing && kind.IsGun() && NeedReload()) return;
  if (!FireTimeMet()) return;

  isFiring = true;
  if (!inThrowing && !IsSwung(kind)) return Shot(position, forward);
  if (kind.canChopTrees && !inThrowing) PA->checkChop = true;
  // The server goes by the tree tile it has stored, a client by its own aim, so the predicted
  // swing need not wait for an answer.
  PA->canChop = IsServer() ? static_cast<bool>(curTT) : ttHittedClient;
  AnimateFire();
}

// Needs an item in the hands, as the server's slack is worked out from its fire rate; the callers
// here check that first.
bool PlayerAttack::FireTimeMet() const {
  const float slack = IsClient() ? 0 : std::clamp(kSlackPerRate * curBaseItemInHands->fireRate, 0.f, kMostSlack);
  return Clock::Now() + slack >= nextFireTime;
}

bool PlayerAttack::NeedReload() {
  if (isReloading) return true;
  // Waits out the last shot's interval before it reports an empty gun. At a rate of 10, a last
  // round fired at 5.0 s blocks the gun from 5.1 s.
  if (!FireTimeMet() || curModifyItemInHands->curAmmo > 0) return false;
  canFire = false;
  WannaStopShot();
  return true;
}

void PlayerAttack::Shot(Vec3 position, Vec3 forward) {
  const ItemBase& kind = *curBaseItemInHands;
  // Swung kinds were already animated in `WannaShot`, before their event led here.
  if (!IsSwung(kind)) {
    PA->NextRound();
    AnimateFire();
  }
  // Only the server spends rounds; a client goes on with its prediction. A refused shot leaves
  // `nextFireTime` as it was.
  if (IsServer() && kind.IsGun() && !inThrowing && !TakeCartridge()) return;
  ShotLogic(position, forward);
  // The hands are looked at again, now that `ShotLogic` has run. A rate of 10 gives a wait of 0.1
  // s and a cut into a tree 1 s; a rate of zero falls back to that of the arms, which also avoids
  // dividing by zero.
  const float rate = !curBaseItemInHands ? armsFireRate : chop ? kChopRate : kind.fireRate;
  nextFireTime = Clock::Now() + 1 / (rate > 0 ? rate : armsFireRate);
}

bool PlayerAttack::TakeCartridge() {
  // Both the item and its inventory record must still show a round.
  if (curModifyItemInHands->curAmmo < 1 || curPlayerWep->curAmmo < 1) return false;
  // Comes first, because the owner is sent the count that is read back afterwards.
  SetRounds(curModifyItemInHands->curAmmo - 1);
  TargetCurItemAmmo(curModifyItemInHands->curAmmo);
  WriteWeaponRecord();
  return true;
}

void PlayerAttack::AnimateFire() const { IsServer() ? PA->ServerFireAnimation() : PA->FireAnimation(); }

void PlayerAttack::OnTargetCurItemAmmo(int ammo) {
  // The weapon may have left the hands while the call was on its way.
  if (!curPlayerWep) return;
  if (!IsServer()) SetRounds(ammo);
  UIManager::Instance->displayWeapon->UpdateAmmo(ammo, curBaseItemInHands->maxAmmo);
}

void PlayerAttack::WannaStopShot() {
  // Can be called repeatedly: only the call that finds `isFiring` set stops the animation.
  if (std::exchange(isFiring, false)) IsServer() ? PA->ServerStopFireAnimation() : PA->StopFireAnimation();
}

float PlayerAttack::Range() const {
  if (!curBaseItemInHands) return armsRange;
  return curBaseItemInHands->maxRange == 0 ? maxRange : curBaseItemInHands->maxRange;
}

std::optional<RayHit> PlayerAttack::CastPastSelf(Vec3 origin, float range) const {
  // Leaves out the player's own body, which the ray could otherwise hit first.
  return Physics::Raycast(origin, PCCCamT->Forward(), range,
                          QueryFilter::Solids(attackLayers, &PA->anim3ps->GetObject()));
}

void PlayerAttack::CheckInCrosshair() {
  // Nothing within range counts as letting go of the trigger.
  if (isFiring && !CastPastSelf(PCCCamT->Position() + GetObject().Forward() * moveFwdPower, Range())) OnUp();
}

void PlayerAttack::InstaCheck() {
  if (!curBaseItemInHands) return;
  const std::optional<RayHit> hit = CastPastSelf(PCCCamT->Position(), curBaseItemInHands->maxRange);
  if (!hit || !hit->collider->Get<Damage>()) return;
  // Each frame with a hit box in reach restarts the timer, so the pose ends 3 s after the last
  // one: lost at 10 s, idle at 13 s.
  CancelCall("BackToIdle");
  CallAfter("BackToIdle", kInstaPoseTime, &Self::BackToIdle);
  // The exchange starts the pose once, not on every frame of aiming.
  if (!std::exchange(inInsta, true)) IsServer() ? PA->ServerToInsta() : PA->ToInsta();
}

void PlayerAttack::BackToIdle() {
  inInsta = false;
  IsServer() ? PA->ServerFromInsta() : PA->FromInsta();
}

void PlayerAttack::MeleeHit() {
  if (!curBaseItemInHands || itemGone || !PS->spawned) return;
  // The fire time is checked again, so a second event within the interval strikes nothing.
  if (curBaseItemInHands->type != ItemType::melee || !FireTimeMet()) return;
  // Aims from where the camera is at the moment of the blow, not where it was at the press.
  Shot(PCCCamT->Position(), PCCCamT->Forward());
  if (!IsServer()) return;
  // Restarts the wait: blows at 0 s and 1.5 s keep the player marked as attacking until 3.5 s.
  CancelCall("StopAttackingWait");
  CallAfter("StopAttackingWait", kAttackingTime, &Self::StopAttackingWait);
  PS->SetAttaking(true);
}

void PlayerAttack::StopAttackingWait() { PS->SetAttaking(false); }

}  // namespace df
