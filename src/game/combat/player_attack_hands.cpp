/*
 * Puts items into the player's hands and takes them out again. The server ends whatever the old
 * item was doing, swaps the held fields, and then tells the owner, whose client rebuilds the item
 * from its inventory record and redraws the interface. A host runs both halves on the same object,
 * so the client half changes the fields only where IsServer() is false. The old item's use has to
 * end before the fields change, because the clean-up works on them.
 */
#include "game/building/player_craft.h"
#include "game/combat/attachments/attach_control.h"
#include "game/combat/attachments/flash_light_zone.h"
#include "game/combat/player_attack.h"
#include "game/interface/display_weapon.h"
#include "game/interface/sound/audio_manager.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/sound/sound_choice.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_gestures.h"
#include "game/records/item_base.h"
#include "game/services/simple_save_load.h"

namespace df {
namespace {

constexpr float kDrawTime = 0.5f;

void ShowEmptyHands() {
  UIManager& hub = **UIManager::Instance;
  hub.displayWeapon->Hide();
  hub.SetZoomSprite();
  hub.SetThrowGunButton(false);
  hub.SetFlashlightButton(false);
  hub.SetLaserButton(false);
}

}  // namespace

// Asking for the record that is already held puts it away: both the kind and whatInc match. The
// same kind with another whatInc is a real swap, for which TakeAgain is called as well.
void PlayerAttack::ServerTakeInHands(ItemInfoPtr itemModified, ItemInfoPtr ammo, PlayerItemPtr playerItemWep,
                                     PlayerItemPtr playerItemAmmo) {
  // While delayWait is set, DelayRemoveItem is about to clear the hands, and it would take away an
  // item that was accepted now.
  if (!RequireServer() || InTransition() || delayWait) return;
  Get<PlayerGestures>()->ServerBreakGesture();
  Get<PlayerCraft>()->ServerStopCraft();
  const ItemBase& kind = *itemModified->itemBase;
  const bool sameKind = curBaseItemInHands == &kind;
  if (sameKind && curPlayerWep->whatInc == playerItemWep->whatInc) {
    ClearHands(true);
    return ServerStopBuild();
  }

  StopUsingHands();
  if (curPlayerWep) {
    ShowOnBody(true);
    // ShowOnBody compares against secondWeaponHash, so the hash is forgotten after that call.
    if (curPlayerWep->hash == PI->secondWeaponHash) PI->secondWeaponHash = -1;
  }
  curBaseItemInHands = &kind;
  curModifyItemInHands = std::move(itemModified);
  curPlayerWep = std::move(playerItemWep);
  curAmmo = std::move(ammo);
  curPlayerAmmo = std::move(playerItemAmmo);
  // Reset before ShowOnBody(false) below, which does nothing while itemGone is set.
  itemGone = false;
  instaCheck = kind.canInstaKill;

  PA->ServerTakeInHands(kind.itemID, MountedModules());
  if (sameKind) PA->TakeAgain();
  ShowOnBody(false);
  // StopUsingHands left canFire false and stopped any earlier wait, so a quick second swap starts
  // the full half second again.
  getTimeCor = StartRoutine(GetTimeWait());
  curPlayerAmmo ? TargetTakeInHandsWepAmmo(curPlayerWep, curPlayerAmmo) : TargetTakeInHandsWep(curPlayerWep);
  ServerStopBuild();
  // For a weapon with dropAmmo, -1 rounds means that no box is on it, while 0 is an empty box that
  // still shows. Other items always count as having one.
  boxEnabled = curModifyItemInHands->curAmmo != -1 || !kind.dropAmmo;
}

// Ends whatever is being done with the item in hands, while it is still there.
void PlayerAttack::StopUsingHands() {
  WannaStopShot();
  LeavePoses();
  StopReloading();
  instaCheck = false;
  CancelCall("BackToIdle");
  if (inInsta) BackToIdle();
  if (!IsServer()) return;
  getTimeCor.Stop();
  canFire = false;
  SwitchLightsOff();
  ReleaseGrenade();
  ServerClearAmmo();
}

// An item that is gone has already left the inventory, so there is nothing to show or hide on the
// body.
void PlayerAttack::ShowOnBody(bool shown) const {
  if (!itemGone) PA->ServerChangeVisual(curPlayerWep->itemID, curPlayerWep->hash != PI->secondWeaponHash, shown);
}

// A mount without a module is -1. The flashlight and the laser are just marked with 1, but the
// optics entry carries the bits that tell which sight it is.
std::vector<int> PlayerAttack::MountedModules() const {
  const ItemInfo& weapon = *curModifyItemInHands;
  std::vector<int> attaches(AttachIndex::kCount);
  attaches[AttachIndex::kFlashlight] = weapon.flashlightOn ? 1 : -1;
  attaches[AttachIndex::kLaser] = weapon.laserOn ? 1 : -1;
  attaches[AttachIndex::kOptics] = weapon.opticsOn ? weapon.opticsOn->itemBase->attachOptics.bits : -1;
  return attaches;
}

Routine PlayerAttack::GetTimeWait() {
  co_await Seconds(kDrawTime);
  canFire = true;
}

// The order matters: ShowOnBody needs both curPlayerWep and secondWeaponHash, and RemoveFromHands
// then drops the record.
void PlayerAttack::ClearHands(bool enableVis) {
  if (!RequireServer()) return;
  if (curPlayerWep && enableVis) ShowOnBody(true);
  if (curPlayerWep && curPlayerWep->hash == PI->secondWeaponHash) PI->secondWeaponHash = -1;
  RemoveFromHands();
  TargetRemoveFromHands();
}

// Another item of the same kind may be the one that leaves, and then the held one goes back on the body.
void PlayerAttack::ClearHands(const ItemInfoPtr& itemModified) {
  if (!itemGone && itemModified->itemBase == curBaseItemInHands) ClearHands(itemModified != curModifyItemInHands);
}

void PlayerAttack::CheckRemove(const ItemInfoPtr& info) {
  if (!itemGone && info->itemBase == curBaseItemInHands) ClearHands(true);
}

void PlayerAttack::ServerClearHands() {
  if (RequireServer() && curAmmo) ClearHands(true);
}

// Runs on the server and on a remote owner. StopUsingHands goes first because it still needs the
// held item, for instance to leave its poses; itemGone is reset last, ready for the next item.
void PlayerAttack::RemoveFromHands() {
  StopUsingHands();
  if (IsServer()) PA->ServerTakeInHands(-1, {});
  curBaseItemInHands = nullptr;
  curModifyItemInHands = nullptr;
  curPlayerWep = nullptr;
  itemGone = false;
}

// On a host the hands are already empty by now, so just the interface is left to update.
void PlayerAttack::OnTargetRemoveFromHands() {
  if (!IsServer()) RemoveFromHands();
  ShowEmptyHands();
}

void PlayerAttack::OnTargetTakeInHandsWep(const PlayerItemPtr& playerItemWep) {
  TakeInHandsClientWepAmmo(playerItemWep, nullptr);
}

void PlayerAttack::TakeInHandsClientWepAmmo(const PlayerItemPtr& playerItemWep, const PlayerItemPtr& playerItemAmmo) {
  if (!playerItemWep) return;
  const ItemInfoPtr item = CreateItemByPlayerItem(*playerItemWep);
  if (!IsServer()) {
    StopUsingHands();
    // Compared before the fields are overwritten, as afterwards the kinds would always match.
    if (curBaseItemInHands == item->itemBase) PA->TakeAgain();
    curBaseItemInHands = item->itemBase;
    curModifyItemInHands = item;
    curPlayerWep = playerItemWep;
    OnTargetTakeAmmo(playerItemAmmo);
    instaCheck = curBaseItemInHands->canInstaKill;
  }
  ShowHeld(*item);
}

// Reads everything from the item passed in and not from the held fields, and sets every button
// both ways, so nothing stays on from the item before.
void PlayerAttack::ShowHeld(const ItemInfo& item) const {
  const ItemBase& kind = *item.itemBase;
  PSS->PlaySoundClip(kind.needCustomEquipSound ? RandomSound(kind.customEquipSounds)
                                               : AudioManager::_instance->GetEquipClip(kind.IsGun()));
  UIManager& hub = **UIManager::Instance;
  hub.displayWeapon->Show(item);
  kind.type == ItemType::melee ? hub.SetThrowSprite() : hub.SetZoomSprite();
  hub.SetThrowGunButton(kind.IsGun());
  hub.SetFlashlightButton(kind.eType == EquipmentType::flashlight || item.flashlightOn);
  hub.SetLaserButton(item.laserOn != nullptr);
}

void PlayerAttack::ServerStopBuild() const {
  if (RequireServer()) TargetStopBuild();
}

void PlayerAttack::OnTargetStopBuild() {
  if (UIManager::Instance) UIManager::Instance->StopBuildAction();
}

void PlayerAttack::Death() {
  WannaStopShot();
  StopReloading();
}

// Reset stops the routines that would have set canFire again, so it is set here by hand. The
// lights and the grenade are dealt with separately because Reset does not touch them.
void PlayerAttack::ServerDespawn() {
  if (!RequireServer()) return;
  SwitchLightsOff();
  ReleaseGrenade();
  canFire = true;
  Reset();
  Get<PlayerGestures>()->ServerDespawn();
}

void PlayerAttack::OnStopServer() {
  if (flashlightZone) flashlightZone->Clear();
  LeaveFlashLightZones();
}

// The interface outlives the player.
void PlayerAttack::OnStopClient() {
  if (!IsOwner() || !UIManager::Instance) return;
  ShowEmptyHands();
  SimpleSaveLoad::Instance->SetSensZoom(false);
}

// Clears the ammo through ClearAmmo, not ServerClearAmmo, so the owner is sent nothing.
void PlayerAttack::Reset() {
  StopRoutines();
  CancelCalls();
  curBaseItemInHands = nullptr;
  curModifyItemInHands = nullptr;
  curPlayerWep = nullptr;
  ClearAmmo();
  isReloading = isFiring = isZooming = wantsZoom = inThrowing = wantsThrow = false;
  instaCheck = inInsta = itemGone = delayWait = false;
  nextFireTime = 0;
}

}  // namespace df
