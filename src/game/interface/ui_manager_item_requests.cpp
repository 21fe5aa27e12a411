// From the gestures of the inventory screen to the local player's commands.

#include "game/interface/ui_manager.h"

#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/inventory/screen/inventory_inspect_menu.h"
#include "game/inventory/screen/inventory_item.h"
#include "game/records/item_base.h"
#include "platform/localization/localization.h"
#include "platform/ui/popup.h"

namespace df {
namespace {

/// How long a request is given for its answer before it may be repeated.
constexpr float kGuardTime = 0.5f;

/// The popup of that name, unless one shows already.
Ref<Popup> FetchOnce(const std::string& name) { return Popup::IsVisible(name) ? nullptr : Popup::Fetch(name); }

}  // namespace

// All or nothing: if one record is in use, none is marked. With a free target and a dragged record
// in use, the result is false and the target stays free. It is also false without PI, so callers
// may use PI once it returns true. The records must not be null.
bool UIManager::Claim(const PlayerItems& records) {
  if (!PI || std::ranges::any_of(records, &PlayerItem::inUse)) return false;
  for (const PlayerItemPtr& record : records) {
    record->inUse = true;
    Cooldown(record);
  }
  return true;
}

// Time alone frees the record: inUse falls back after kGuardTime, whether or not an answer has
// come. The callback holds its own copy of the pointer.
void UIManager::Cooldown(const PlayerItemPtr& record) {
  CallAfter("Cooldown", kGuardTime, [record] { record->inUse = false; });
}

void UIManager::PlaceToPlayer(const PlayerItemPtr& record, int whatInc) {
  if (Claim({record})) PI->CmdPlaceToPlayer(record, whatInc);
}

void UIManager::PlaceToSameInventory(const PlayerItemPtr& record, Vec2 cell, bool rotated) {
  if (Claim({record})) PI->CmdPlaceToSameInventory(record, cell, rotated);
}

void UIManager::PlaceToEmptyInventory(const PlayerItemPtr& record, int side, Vec2 cell, bool rotated) {
  if (Claim({record})) PI->CmdPlaceToEmptyInventory(record, side, cell, rotated);
}

// Both records are claimed together, so neither can go into another request while this one is
// under way.
void UIManager::ReplaceOrStuckToInventory(const PlayerItemPtr& target, const PlayerItemPtr& dragged, Vec2 cell) {
  if (Claim({target, dragged})) PI->CmdReplaceOrStuckToInventory(target, dragged, cell);
}

// Makes no claim, so it is sent even while the record is in use.
void UIManager::PlaceToQuickAccess(const PlayerItemPtr& record, int whatQASlot) {
  if (PI) PI->CmdPlaceToQuickAccess(record, whatQASlot);
}

void UIManager::AddAttach(const PlayerItemPtr& module, const PlayerItemPtr& weapon, Vec2 cell) {
  if (Claim({module, weapon})) PI->CmdAddAttach(module, weapon, cell);
}

// The attachment is named by its cell on the weapon, so the weapon's record is the only one to
// claim.
void UIManager::ReplaceAttach(Vec2 from, const PlayerItemPtr& weapon, Vec2 to) {
  if (Claim({weapon})) PI->CmdReplaceAttach(from, weapon, to);
}

void UIManager::TakeInHands(int whatQASlot) {
  // There is no record to claim here, so the clock does the guarding. A call at 10.0 sets the
  // limit to 10.5; one at 10.3 is dropped, not queued, and one at 10.5 passes.
  if (!PI || Clock::Now() < inventory.nextTimeTake) return;
  inventory.nextTimeTake = Clock::Now() + kGuardTime;
  PI->CmdTakeInHands(whatQASlot);
}

void UIManager::DropItem(const PlayerItemPtr& record) {
  if (Claim({record})) PI->CmdDropItem(record);
}

void UIManager::UnloadGun(const PlayerItemPtr& record) {
  if (Claim({record})) PI->CmdUnloadSomething(record);
}

void UIManager::SplitItem(const PlayerItemPtr& record, int amount) {
  if (Claim({record})) PI->CmdSplit(record, amount);
}

// Paper is written on with a pen; a written note, or a sheet that carries words already, is only read.
void UIManager::UseItem(const ItemInfo& item, const PlayerItemPtr& record) {
  const ItemBase& kind = *item.itemBase;
  const std::string words = record->noteText.value_or("");
  if (kind.useSpecial == UseSpecial::note) {
    // A missing PC or an unset itemToUse counts as having no pen.
    const bool pen = PC && kind.itemToUse && PC->PlayerHasItems(*kind.itemToUse, kind.itemToUseCount);
    // Without a pen the sheet still opens if it has words; only a blank one ends in the notice.
    if (!pen && words.empty()) return ShowInventoryNotice("UI/NoPencil");
  } else if (!kind.IsNote()) {
    // Whatever is neither paper nor a note is used up through the ordinary command and opens
    // nothing.
    if (Claim({record})) PI->CmdUse(record);
    return;
  }
  // The record may be the inspect menu's own, which closing it lets go.
  const PlayerItemPtr note = record;  // NOLINT(performance-unnecessary-copy-initialization)
  InventoryInspectMenu::Instance->StopInspectAnyItem();
  // The note goes out through SendUseNote only when this callback is run, so no claim is made on
  // opening.
  OpenNote([this](const PlayerItemPtr& written) { SendUseNote(written); }, note, words);
}

void UIManager::WannaDropAllFromPants() { WannaDropAllFrom(BodySlot::kPants, Bag::kPants); }

void UIManager::WannaDropAllFromBackpack() { WannaDropAllFrom(BodySlot::kBackpack, Bag::kBackpack); }

void UIManager::WannaDropAllFrom(int whatInc, int whatBag) {
  const Ref<InventoryItem> bag = BodyTile(whatInc);
  // The popup is fetched only for a bag that is present and not in use, and not while the same
  // question is showing. In the other cases the request ends quietly.
  const Ref<Popup> question = bag && !bag->playerItem->inUse ? FetchOnce("AreYouSure") : nullptr;
  if (!question) return;
  // The player is taken when the question is asked and checked again when it is answered, because
  // the popup may stay up while the player object changes.
  const auto dropAll = [player = PI, whatBag] {
    if (player.SameUse()) player->CmdDropAllFrom(whatBag);
  };
  question->SetLabels({Localization::Get("UI/GameInventory/DropAllItems")}).SetCallbacks({dropAll}).Show();
}

void UIManager::NoSpaceInventory() { ShowInventoryNotice("UI/NoSpaceInventory"); }

// Every notice shares the one popup name, so a second notice is dropped while the first is still
// up, even if its text differs.
void UIManager::ShowInventoryNotice(const std::string& key) {
  if (const Ref<Popup> notice = FetchOnce("NoSpaceInventory")) notice->SetLabels({Localization::Get(key)}).Show();
}

void UIManager::SetPlayerScene(const std::string& sceneName, bool add) {
  if (PI) PI->RequestPlayerSceneChange(sceneName, add);
}

}  // namespace df
