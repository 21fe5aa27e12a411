/*
 * Runs the throw pose and sends grenades, guns and blades from the hand into the world. A throw
 * request toggles wantsThrow, and inThrowing follows once the pose is reached; Throw then goes
 * through ShotLogic to the method for the item. The item leaves the inventory at once, but the
 * held fields stay filled until the hand has followed through. In that gap itemGone marks the item
 * as no longer owned, and delayWait holds back new actions.
 */
#include "game/combat/player_attack.h"
#include "game/combat/throwables/grenade.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/net/network.h"

namespace df {
namespace {

// Seconds into the throw pose or out of it.
constexpr float kOwnPoseTime = 1;
constexpr float kSharedPoseTime = 0.5f;

// Seconds for which the hand follows through.
constexpr float kThrowFollowTime = 0.1f;
constexpr float kStrikeFollowTime = 0.5f;

constexpr float kMissedStrikeSpeed = 10;
constexpr float kMeleeLead = 0.6f;  // how far a thrown blade's tip starts ahead of the throw point

}  // namespace

void PlayerAttack::WannaThrowGun() {
  if (!curBaseItemInHands) return;
  const ItemType type = curBaseItemInHands->type;
  // A zoomed pistol may still go into the throw pose, but a zoomed weapon may not.
  if (type != ItemType::pistol && (type != ItemType::weapon || isZooming)) return;
  WannaThrowState();
  if (IsServer()) SwitchLightsOff();
}

// The server hears the two ends of a transition unevenly, so it lets a remote owner's request cut one short.
void PlayerAttack::WannaThrowState() {
  if (!wantsZoom && !itemGone && !(IsOwner() && InTransition())) StartThrowTransition(!wantsThrow);
}

void PlayerAttack::StartThrowTransition(bool enter) {
  const ItemBase& kind = *curBaseItemInHands;
  wantsThrow = enter;
  PA->ThrowAnimation(enter, kind.ownThrowAnimation);
  // Otherwise the wait of a transition cut short could still set inThrowing to the old goal after
  // the new one began.
  throwStateCor.Stop();
  throwStateCor = StartRoutine(ThrowStateWait(enter, kind.ownThrowAnimation ? kOwnPoseTime : kSharedPoseTime));
  ZoomCamTransition(enter ? kind.throwZoom : kUnzoomed);
}

Routine PlayerAttack::ThrowStateWait(bool enter, float seconds) {
  co_await Seconds(seconds);
  inThrowing = enter;
}

// Takes the grenade out of the stack when it is raised, not when it is thrown, and spawns it in
// the hand. isHoldingGrenade blocks a second one until this one is thrown or released.
void PlayerAttack::PreThrow() {
  if (!IsServer() || !curBaseItemInHands || !PS->spawned || isHoldingGrenade || itemGone) return;
  const ItemBase& kind = *curBaseItemInHands;
  if (kind.eType != EquipmentType::grenade) return;
  if (curModifyItemInHands->curStuck <= 0) return Log::Error("grenades count <= 0");

  // Item and record go down together. From 3 the stack is updated to 2; from 1 it reaches 0 and
  // GiveUpItem removes it, while the held fields stay for the coming throw.
  const int left = curPlayerWep->curStuck = --curModifyItemInHands->curStuck;
  left > 0 ? PI->UpdateItemStuck(curPlayerWep, left) : GiveUpItem();

  const Object& hand = *grenadeProjectileSpawn;
  Object& projectile = Network::Retrieve(kind.projectile, hand.Position(), hand.Rotation());
  curGrenade = projectile.Get<Grenade>();
  curGrenade->SetItem(MakeItem(&kind));
  isHoldingGrenade = true;
  Network::Server().Spawn(projectile);
}

void PlayerAttack::Throw() {
  if (!curBaseItemInHands || !PS->spawned || delayWait) return;
  const ItemBase& kind = *curBaseItemInHands;
  const bool isWeapon = kind.IsGun() || kind.type == ItemType::melee;
  // Guns and blades need the finished throw pose; a grenade can go at any time.
  if (isWeapon ? inThrowing : kind.eType == EquipmentType::grenade) ShotLogic(PCCCamT->Position(), PCCCamT->Forward());
}

void PlayerAttack::ThrowGrenadeLogic() {
  // The flag is cleared as it is read, so one raised grenade gives one throw.
  if (curBaseItemInHands->eType != EquipmentType::grenade || !std::exchange(isHoldingGrenade, false)) return;
  const Ref<Grenade> grenade = std::exchange(curGrenade, nullptr);
  if (grenade.SameUse()) grenade->Throw(PSS, PS, PA->PlayerHitboxes(), PCCCamT->Forward(), CarriedVelocity(), false);
  // That was the last of the stack, so the hands are emptied after the follow-through.
  if (itemGone) LetGoOfItem(kThrowFollowTime);
}

void PlayerAttack::ReleaseGrenade() {
  if (std::exchange(isHoldingGrenade, false) && curGrenade.SameUse()) curGrenade->LetFall();
  curGrenade = nullptr;
}

void PlayerAttack::ThrowAsMelee() {
  const ItemBase& kind = *curBaseItemInHands;
  // Sets a blade back so that its tip starts 0.6 ahead of the throw point: with maxRange 2 it
  // starts 1.4 behind, and 2 - 1.4 = 0.6. A gun starts at the point itself.
  const float setBack = kind.type == ItemType::melee ? kind.maxRange - kMeleeLead : 0;
  LetGoOfItem(kThrowFollowTime);
  Launch(curModifyItemInHands, middleProjectileSpawn->Position() - PCCCamT->Forward() * setBack, 0);
}

// A killing strike costs the weapon: it stays at the victim, drops at the wall that it met, or flies on.
void PlayerAttack::DelayInstaWepStuck(bool hitSomething) {
  if (!curModifyItemInHands) return;
  // The copy becomes the thrown item, while the held fields keep the old one until DelayRemoveItem
  // is done.
  const auto item = std::make_shared<ItemInfo>(*curModifyItemInHands);
  LetGoOfItem(kStrikeFollowTime);
  if (!hitSomething) return Launch(item, grenadeProjectileSpawn->Position(), kMissedStrikeSpeed);
  // stuckAt is empty when the strike met no creature, and the weapon then starts 0.6 behind the
  // camera, clear of the wall.
  Launch(item, stuckAt.value_or(PCCCamT->Position() - PCCCamT->Forward() * kMeleeLead), 0);
}

void PlayerAttack::Launch(const ItemInfoPtr& item, Vec3 from, float extraSpeed) {
  const Vec3 forward = PCCCamT->Forward();
  Item* thrown =
      ItemsSpawnManager::_instance->SpawnItem(item, from, Item::FlightRotation(*item->itemBase, forward), false);
  thrown->Throw(PSS, PS, PA->PlayerHitboxes(), forward, forward * extraSpeed + CarriedVelocity(), true);
}

// Counts movement along the view and not sideways; a player who stands still adds nothing.
Vec3 PlayerAttack::CarriedVelocity() const { return PCCCamT->Forward() * PCC->GetMoveY() * playerSpeedForThrow; }

// At once, so that it is never both in the world and in the inventory.
void PlayerAttack::GiveUpItem() {
  // Calling it again does nothing. The last grenade needs this: PreThrow gives it up, and
  // LetGoOfItem then comes here once more.
  if (!std::exchange(itemGone, true)) PI->RemoveItem(curPlayerWep, false);
}

void PlayerAttack::LetGoOfItem(float time) {
  GiveUpItem();
  PA->ServerHideCurWep();
  StartRoutine(DelayRemoveItem(time));
}

Routine PlayerAttack::DelayRemoveItem(float time) {
  // Blocks ServerTakeInHands and Throw, so the item cleared below is still the one that was let
  // go.
  delayWait = true;
  co_await Seconds(time);
  delayWait = false;
  // The hands may have been emptied in the meantime. The false keeps the item off the body, since
  // it is out in the world.
  if (curPlayerWep) ClearHands(false);
}

}  // namespace df
