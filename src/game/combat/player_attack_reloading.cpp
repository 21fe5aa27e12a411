/*
 * Fills the held weapon from its linked ammo stack and drops boxes, loose rounds and shells from
 * it. A request goes through OnCmdWannaReload to WannaReload, which starts two timers: one ends
 * the animation, the other moves the rounds in Reload. Each count lives twice, in the item and in
 * its inventory record, and both must change together. The server decides, and the Target calls
 * then bring a remote owner's copies and the display up to date.
 */
#include "game/combat/animation/weapon_anims.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/item.h"
#include "game/interface/display_weapon.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_gestures.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/loot/items_spawn_manager.h"

namespace df {
namespace {

/// The rounds of a box-fed weapon without its box.
constexpr int kNoBox = -1;

/// What is left of a belt up to this many rounds slips out loose; a longer one stays in its box.
constexpr int kMostLooseRounds = 10;

// Takes the first item in the database whose ammoType fits the weapon. The result is null when
// none fits or when the weapon does not drop its ammo.
const ItemBase* BoxOf(const ItemBase& weapon) {
  const std::vector<const ItemBase*>& kinds = ItemsDatabase::_instance->gameItems;
  const auto box = std::ranges::find(kinds, weapon.ammoTypeUnique, &ItemBase::ammoType);
  return weapon.dropAmmo && box != kinds.end() ? *box : nullptr;
}

}  // namespace

void PlayerAttack::WannaManualReload() {
  if (RequireClient()) CmdWannaReload();
}

void PlayerAttack::OnCmdWannaReload() {
  WannaStopShot();
  if (!curBaseItemInHands || itemGone || isReloading || !curAmmo) return;
  if (curModifyItemInHands->curAmmo >= curBaseItemInHands->maxAmmo) return;
  // A weapon with dropAmmo may start a reload on a stack of 0, while any other needs at least one
  // round to load.
  if (curAmmo->curStuck >= (curBaseItemInHands->dropAmmo ? 0 : 1)) WannaReload();
}

void PlayerAttack::WannaReload() {
  if (!curBaseItemInHands) return;
  WannaStopShot();
  LeavePoses();
  // Ends the timers of a reload still under way, so that rounds are not loaded twice. It clears
  // isReloading, so it has to come before the flag is set.
  StopReloading();
  isReloading = true;
  reloadAnimationCor = StartRoutine(ReloadAnimationWait(curBaseItemInHands->reloadAnimationTime));
  if (!IsServer()) return PA->ReloadAnimation();

  canFire = false;
  PA->ServerReloadAnimation();
  Get<PlayerGestures>()->ServerBreakGesture();
  TargetReloadCountBox(curAmmo->curStuck);
  // A host owner is already running this method and would otherwise start the reload again.
  if (!IsOwner()) TargetWannaReload();
  // Separate from the animation timer: the rounds may arrive before or after the moment when
  // canFire returns.
  reloadCor = StartRoutine(ReloadWait(curBaseItemInHands->reloadTime));
}

Routine PlayerAttack::ReloadWait(float seconds) {
  co_await Seconds(seconds);
  Reload();
}

Routine PlayerAttack::ReloadAnimationWait(float seconds) {
  co_await Seconds(seconds);
  isReloading = false;
  if (IsServer()) canFire = true;
}

void PlayerAttack::StopReloading() {
  reloadCor.Stop();
  reloadAnimationCor.Stop();
  isReloading = false;
}

void PlayerAttack::Reload() {
  if (!curBaseItemInHands) return;
  ItemInfo& weapon = *curModifyItemInHands;
  if (curBaseItemInHands->dropAmmo) {
    boxEnabled = curAmmo != nullptr;
    // No box counts as -1, which must become 0 before rounds are added. With 30 rounds for an
    // empty mount, the weapon gets 0 + 30 = 30; starting from -1 it would end at 29. Without ammo
    // the weapon is left with no box.
    SetRounds(curAmmo ? std::max(weapon.curAmmo, 0) : kNoBox);
  }
  // Stays -1 when no stack took part, which tells OnTargetReload to leave the owner's stack alone.
  int left = -1;
  if (const PlayerItemPtr stack = curPlayerAmmo) {
    // An empty weapon takes over the stack's wear; otherwise the lower value wins. Rounds at 80
    // topped up from a stack at 60 all become 60, but from a stack at 90 they stay at 80.
    if (weapon.curAmmo == 0 || curAmmo->damaged < weapon.ammoDamaged) {
      curPlayerWep->ammoDamaged = weapon.ammoDamaged = curAmmo->damaged;
    }
    // With maxAmmo 30, 12 rounds loaded and 50 in the stack, 18 are loaded and 32 left. With 10 in
    // the stack, all 10 go in, the weapon holds 22, and the emptied stack leaves the inventory.
    const int loaded = std::min(curBaseItemInHands->maxAmmo - weapon.curAmmo, curAmmo->curStuck);
    left = curAmmo->curStuck - loaded;
    SetRounds(weapon.curAmmo + loaded);
    UpdateAmmo(left);
    left > 0 ? PI->UpdateItemStuck(stack, left) : PI->RemoveItem(stack, false);
  }
  WriteWeaponRecord();
  TargetReload(weapon.curAmmo, left, weapon.ammoDamaged);
  // The link is cut after TargetReload is sent, as the owner still needs it to store the last
  // count.
  if (left == 0) ServerClearAmmo();
}

void PlayerAttack::SetRounds(int rounds) { curModifyItemInHands->curAmmo = curPlayerWep->curAmmo = rounds; }

// Writes what the record holds, so the record has to be updated before the call.
void PlayerAttack::WriteWeaponRecord() const {
  PI->UpdateItemAmmo(curPlayerWep, curPlayerWep->damaged, curPlayerWep->curAmmo, curPlayerWep->ammoDamaged);
}

void PlayerAttack::OnTargetReload(int wepAmmo, int ammo, int ammoDamaged) {
  if (!curPlayerWep) return;
  // The display is refreshed on a host too; the counts below are already right there.
  UIManager::Instance->displayWeapon->UpdateAmmo(wepAmmo, curBaseItemInHands->maxAmmo);
  if (IsServer()) return;
  SetRounds(wepAmmo);
  curModifyItemInHands->ammoDamaged = curPlayerWep->ammoDamaged = ammoDamaged;
  if (ammo != -1) UpdateAmmo(ammo);
}

void PlayerAttack::OnTargetReloadCountBox(int count) { PA->ReloadCount(count); }

void PlayerAttack::ServerTakeAmmo(const ItemInfoPtr& itemAmmo, const PlayerItemPtr& playerItemAmmo) {
  // A stack that is already linked is kept, so changing it means clearing the link first.
  if (!RequireServer() || curAmmo || !curPlayerWep) return;
  if (curBaseItemInHands->ammoTypeUnique != itemAmmo->itemBase->ammoType) return;
  curAmmo = itemAmmo;
  curPlayerAmmo = playerItemAmmo;
  TargetTakeAmmo(playerItemAmmo);
}

void PlayerAttack::ServerUpdateAmmo(const PlayerItemPtr& playerAmmo) {
  if (!RequireServer() || !IsLinked(*playerAmmo)) return;
  UpdateAmmo(playerAmmo->curStuck);
  TargetUpdateAmmo(playerAmmo->curStuck);
}

void PlayerAttack::ServerClearAmmo(const PlayerItemPtr& playerAmmo) {
  // A null record clears whatever stack is linked; any other clears it just when it is the linked
  // one.
  if (!RequireServer() || !curPlayerAmmo || (playerAmmo && !IsLinked(*playerAmmo))) return;
  ClearAmmo();
  TargetClearAmmo();
}

// Compares the fields and not the pointers, so another object that describes the same place in the
// inventory still matches.
bool PlayerAttack::IsLinked(const PlayerItem& record) const {
  return curPlayerAmmo && curPlayerAmmo->itemID == record.itemID && curPlayerAmmo->whatSide == record.whatSide &&
         curPlayerAmmo->whatInc == record.whatInc;
}

void PlayerAttack::OnTargetTakeAmmo(const PlayerItemPtr& playerItemAmmo) {
  if (IsServer()) return;
  curPlayerAmmo = playerItemAmmo;
  curAmmo = playerItemAmmo ? CreateItemByPlayerItem(*playerItemAmmo) : nullptr;
}

void PlayerAttack::OnTargetUpdateAmmo(int ammo) {
  if (!IsServer()) UpdateAmmo(ammo);
}

void PlayerAttack::OnTargetClearAmmo() {
  if (!IsServer()) ClearAmmo();
}

void PlayerAttack::UpdateAmmo(int ammo) {
  // Testing one pointer is enough as long as curAmmo and curPlayerAmmo are set and cleared
  // together.
  if (curAmmo) curAmmo->curStuck = curPlayerAmmo->curStuck = ammo;
}

void PlayerAttack::ClearAmmo() {
  curAmmo = nullptr;
  curPlayerAmmo = nullptr;
}

// Returns the wear of the rounds taken out, or -1 if the weapon is not the held one. The round
// count is overwritten and not returned, so a caller who needs it has to read it first.
int PlayerAttack::UnloadGun(const PlayerItemPtr& unloadPlayerWep) {
  if (!RequireServer() || !curPlayerWep || unloadPlayerWep->itemID != curPlayerWep->itemID) return -1;
  if (unloadPlayerWep->whatSide != curPlayerWep->whatSide || unloadPlayerWep->whatInc != curPlayerWep->whatInc)
    return -1;
  SetRounds(curBaseItemInHands->dropAmmo ? kNoBox : 0);
  boxEnabled = false;
  TargetReload(curPlayerWep->curAmmo, -1, -1);
  curPlayerWep->ammoDamaged = -1;
  return std::exchange(curModifyItemInHands->ammoDamaged, -1);
}

void PlayerAttack::DropBox() {
  const ItemBase* box = IsServer() && curBaseItemInHands ? BoxOf(*curBaseItemInHands) : nullptr;
  // An empty box, at 0 rounds, still drops; -1 means there is none to drop.
  if (!box || curModifyItemInHands->curAmmo < 0) return;
  DropFromWeapon(box, curModifyItemInHands->curAmmo);
  Spill(kNoBox);
}

void PlayerAttack::DropAmmo() {
  const ItemBase* box = IsServer() && curBaseItemInHands ? BoxOf(*curBaseItemInHands) : nullptr;
  if (!box || !box->cartridges) return;
  const int rounds = curModifyItemInHands->curAmmo;
  // With 7 rounds left, 7 loose cartridges fall and the weapon stays at 0 with its box on; DropBox
  // can then drop that box empty. With 11 nothing falls here, and the box leaves with its rounds.
  if (rounds < 1 || rounds > kMostLooseRounds) return;
  DropFromWeapon(box->cartridges, rounds);
  Spill(0);
}

// Drops empty shells as an extra and leaves the weapon's round count alone.
void PlayerAttack::DropShells() {
  if (!IsServer() || !curBaseItemInHands || !curBaseItemInHands->dropShellsOnFire) return;
  const ItemBase* cartridge = curBaseItemInHands->cartridges;
  if (cartridge && cartridge->shells) DropFromWeapon(cartridge->shells, curBaseItemInHands->dropSheelsOnFireCount);
}

// The reload may never finish, so the inventory and the owner hear of it now.
void PlayerAttack::Spill(int roundsLeft) {
  SetRounds(roundsLeft);
  boxEnabled = roundsLeft != kNoBox;
  WriteWeaponRecord();
  TargetCurItemAmmo(roundsLeft);
}

void PlayerAttack::DropFromWeapon(const ItemBase* kind, int count) const {
  const Ref<WeaponAnims> model = PA->CurWepAnim();
  // The model's drop point gives just the rotation; the item appears one kUp above the player's
  // position either way.
  const Quat rotation = model && model->dropBoxTr ? model->dropBoxTr->Rotation() : Item::RestRotation(*kind);
  const auto item = std::make_shared<ItemInfo>(kind, count, 0, 0, ItemInfo::kRandomlyWorn);
  ItemsSpawnManager::_instance->SpawnItem(item, Position() + kUp, rotation, true);
}

// Lets the new box show during the animation, before Reload loads the rounds.
void PlayerAttack::TryEnalbeBox() {
  if (IsServer() && curAmmo) boxEnabled = true;
}

void PlayerAttack::BoxChange(bool, bool after, bool asServer) {
  if (const Ref<WeaponAnims> model = PA->CurWepAnim(); model && !asServer) model->SetBox(after);
}

}  // namespace df
