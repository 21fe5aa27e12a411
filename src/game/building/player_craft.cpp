/*
 * Keeps on the server a tally of the usable items a player carries, answers from it or from the
 * inventory what he can craft or build, and runs his timed crafts. Changes in the inventory refill
 * the tally, which reaches clients as a replicated value, apart from the calls that open panels. A
 * craft request passes cheap checks in ServerCraft, then an exact one in Crafting, both before and
 * after the wait, and Deliver at last takes the ingredients and hands out the product. One craft
 * runs at a time, guarded by isCrafting, which has to be cleared on each way out.
 */
#include "game/building/player_craft.h"

#include <algorithm>
#include <map>

#include "game/building/construct_manager.h"
#include "game/combat/player_attack.h"
#include "game/interface/craft_panel.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/doors/doors_manager.h"

namespace df {

REGISTER_COMPONENT(PlayerCraft);

void PlayerCraft::OnWake() { PI = Get<PlayerInventory>(); }

// Changes are reported from two sources, so both are subscribed to, and ServerDespawn has to
// remove both. The FillItems at the end counts what is already carried, which no callback will
// report.
void PlayerCraft::Init() {
  if (!RequireServer()) return;
  PI->allPlayerItems.Callback.Add(this, [this](auto) { ServerFillItems(); });
  PI->recordChanged.Add(this, &Self::ServerFillItems);
  FillItems();
}

void PlayerCraft::ServerFillItems() {
  if (!RequireServer()) return;
  FillItems();
  TargetFillBuildItems();
}

// The routine is stopped before the counts are cleared, so that a craft cannot finish for a player
// who is leaving. Nothing has to be handed back, since ingredients are taken only in Deliver.
void PlayerCraft::ServerDespawn() {
  crafting.Stop();
  isCrafting = false;
  PI->allPlayerItems.Callback.Remove(this);
  PI->recordChanged.Remove(this);
  ClearItems();
}

void PlayerCraft::ClearItems() {
  if (RequireServer()) itemsOnPlayer = {};
}

// Sums the stacks of one item across records, so 5 and 3 of a kind become one entry of 8. Records
// with `damaged` at zero or below are left out. The map orders the entries by item, so the same
// contents give an equal list whatever the order of the records. The list is built aside and
// assigned once, to change the replicated value in one go.
void PlayerCraft::FillItems() {
  std::map<int, int> counts;
  for (const PlayerItemPtr& record : PI->allPlayerItems) {
    if (record->damaged > 0) counts[record->itemID] += record->curStuck;
  }
  std::vector<Stock> stocks;
  for (const auto& [itemID, count] : counts) stocks.push_back({itemID, count});
  itemsOnPlayer = std::move(stocks);
}

int PlayerCraft::GetItemCount(int itemId) const {
  const std::vector<Stock>& stocks = itemsOnPlayer;
  const auto found = std::ranges::find(stocks, itemId, &Stock::itemID);
  return found == stocks.end() ? 0 : found->count;
}

bool PlayerCraft::PlayerHasItems(const ItemBase& item, int count) const {
  return IsServer() ? PI->HaveItemsToCraft(item.itemID, count) : IsHaveItemsToCraft(item, count);
}

bool PlayerCraft::IsHaveItemsToCraft(const ItemBase& specItem, int amount) const {
  const std::vector<Stock>& stocks = itemsOnPlayer;
  const auto found = std::ranges::find(stocks, specItem.itemID, &Stock::itemID);
  return found != stocks.end() && found->count >= amount;
}

// Keeps a running need for each item and tests it at each place. For 2 units, with consumed places
// of 2 and 3 of one item, the needs tested are 4 and then 10. A place that is not destroyed counts
// once however many units are made, since the same tool serves them all.
bool PlayerCraft::CheckItemsOnPlayer(const CraftBase& craft, int whatRecipe, int whatCount) const {
  const CraftBase::CraftItems& recipe = craft.itemsToCraft.at(whatRecipe);
  std::map<int, int> needs;
  for (const auto& place : recipe.Ingredients()) {
    if (!place.item) continue;
    const int need = needs[place.item->itemID] += place.amount * (place.destroy ? whatCount : 1);
    if (!PlayerHasItems(*place.item, need)) return false;
  }
  // Empty places are skipped above, so a recipe with nothing in it would pass every test; without
  // a first item it is refused here.
  return recipe.firstItem != nullptr;
}

int PlayerCraft::CanBeCraftedRecipe(const CraftBase& craft) const {
  for (int i = 0; i < std::ssize(craft.itemsToCraft); ++i) {
    if (CheckItemsOnPlayer(craft, i, 1)) return i;
  }
  return -1;
}

// An empty list of materials or of tool groups passes, but a tool group with no tools in it fails.
// A null material fails the whole construction, while a null tool is merely passed over for the
// next one in its group.
bool PlayerCraft::CanBeConstructed(const ConstructionBase& constr) const {
  const auto held = [this](const ItemBase* item, int count) { return item && PlayerHasItems(*item, count); };
  return std::ranges::all_of(constr.materials, [&](const auto& entry) { return held(entry.material, entry.count); }) &&
         std::ranges::all_of(constr.tools, [&](const ConstructionBase::ConstrTools& group) {
           return std::ranges::any_of(group.tools, [&](const ItemBase* tool) { return held(tool, 1); });
         });
}

// Places with the same item draw on one budget, each taking its amount for a single unit. With 10
// carried and two consumed places of 3, the first allows 10 / 3 = 3 and the second 7 / 3 = 2, so
// the bound is 2. Two units would really need 12, which is why Crafting checks again with
// CheckItemsOnPlayer.
int PlayerCraft::GetMaxCraftCount(const CraftBase& craft, int recipe) const {
  std::map<int, int> budget;
  std::optional<int> bound;
  for (const auto& place : craft.itemsToCraft.at(recipe).Ingredients()) {
    // An empty place ahead of any filled one means that there is nothing to make; after a filled
    // one it is just skipped.
    if (!place.item && !bound) return -1;
    if (!place.item) continue;
    const auto [entry, fresh] = budget.try_emplace(place.item->itemID, GetItemCount(place.item->itemID));
    // An amount of 0 is taken as 1, which avoids a division by zero and still asks for at least
    // one piece.
    const int units = GetMaxCount(entry->second, std::max(place.amount, 1));
    if (units < 1) return -1;
    entry->second -= place.amount;
    // A kept item does not limit the units, so its first place allows kMaxUnits: one hammer is
    // enough for 100. If an earlier place already drew on the same item, the remaining budget
    // limits it after all.
    const int allowed = fresh && !place.destroy ? kMaxUnits : units;
    bound = std::min(bound.value_or(allowed), allowed);
  }
  return *bound;
}

// The indices come from a client and are checked before they are used. Each refusal is answered
// with TargetStopCraft, so that his panel does not wait for a craft that will not start. A bound
// of -1 is below any valid count and is refused by the same comparison.
void PlayerCraft::ServerCraft(int whatCraft, int whatRecipe, int whatCount) {
  const std::vector<const CraftBase*>& crafts = ItemsDatabase::_instance->gameCrafts;
  const bool free = !isCrafting && Get<PlayerStats>()->canMove;
  if (!free || whatCraft < 0 || whatCraft >= std::ssize(crafts)) return TargetStopCraft();
  const CraftBase& craft = *crafts[whatCraft];
  if (whatRecipe < 0 || whatRecipe >= std::ssize(craft.itemsToCraft)) return TargetStopCraft();
  if (whatCount < 1 || GetMaxCraftCount(craft, whatRecipe) < whatCount) return TargetStopCraft();
  PI->PA->ClearHands(true);
  // Set before the routine starts, because Crafting may fail its first check and clear the flag
  // before StartRoutine returns.
  isCrafting = true;
  crafting = StartRoutine(Crafting(&craft, whatRecipe, whatCount));
  if (!crafting.Running()) isCrafting = false;  // it ended at once, or could not start
}

// The time grows with the units: 3 units of 4 seconds take 12. The record is held by pointer
// across the wait, so it has to outlive the craft.
Routine PlayerCraft::Crafting(const CraftBase* craft, int whatRecipe, int whatCount) {
  if (CheckItemsOnPlayer(*craft, whatRecipe, whatCount)) {
    const CraftBase::CraftItems& recipe = craft->itemsToCraft[whatRecipe];
    const float time = recipe.time * static_cast<float>(whatCount);
    TargetCraft(time);
    co_await Seconds(time);
    // The inventory may have changed during the wait, so the needs are tested again before
    // anything is taken.
    if (CheckItemsOnPlayer(*craft, whatRecipe, whatCount)) {
      // Cleared ahead of Deliver, so a stop request set off by the inventory changes finds no
      // craft to stop.
      isCrafting = false;
      Deliver(*craft, recipe, whatCount);
    }
  }
  isCrafting = false;
  TargetStopCraft();
}

// Consumed places are used up for every unit, while a kept tool is damaged once for the whole
// craft. The product is split into full stacks and a rest: 45 pieces with a stack of 20 become 20,
// 20 and 5. The stack size is at least 1, as a step of 0 would loop forever.
void PlayerCraft::Deliver(const CraftBase& craft, const CraftBase::CraftItems& recipe, int units) {
  for (const auto& place : recipe.Ingredients()) {
    if (place.item && place.destroy) PI->UseItemCraft(place.item->itemID, place.amount * units);
    if (place.item && !place.destroy) PI->DamageItem(place.item->itemID, place.damageCount);
  }
  const int stack = std::max(craft.craftItem->maxStuck, 1);
  for (int left = (craft.specificCount ? recipe.count : craft.craftedCount) * units; left > 0; left -= stack)
    PI->AddCraftedItem(MakeItem(craft.craftItem, std::min(left, stack)));
  OnCmdOpenCraft();
}

void PlayerCraft::ServerStopCraft() {
  if (!isCrafting) return;
  crafting.Stop();
  isCrafting = false;
  TargetStopCraft();
}

void PlayerCraft::OnCmdOpenCraft() {
  FillItems();
  TargetFillCraftItems();
}

// The counts travel apart from the answers, and may come after them.
void PlayerCraft::OnItemsChanged(const std::vector<Stock>&, const std::vector<Stock>&, bool) {
  if (IsOwner() && CraftPanel::Instance) CraftPanel::Instance->CountsChanged();
}

void PlayerCraft::OnCmdOpenConstructions() {
  FillItems();
  TargetFillContrItems();
}

void PlayerCraft::OnCmdSpawnMarkupBuilding(Connection& sender, int matId, int matCount, int constrId, Vec3 pos,
                                           Quat rot, std::optional<Vec3> twpos, std::optional<Quat> twrot,
                                           std::string tagOver) {
  // The owner's id is taken from the connection that sent the command, not from an argument.
  if (ConstructManager::Instance)
    ConstructManager::Instance->ServerSpawnMarkupBuilding(matId, matCount, constrId, pos, rot, twpos, twrot, tagOver,
                                                          sender.ClientId());
}

void PlayerCraft::OnTargetFillBuildItems() { UIManager::Instance->SetupBuildPanelCallback(); }
void PlayerCraft::OnTargetFillContrItems() { UIManager::Instance->OpenConstructionsCallback(); }

void PlayerCraft::OnTargetFillCraftItems() { CraftPanel::Instance->OpenCraftCallback(); }
void PlayerCraft::OnTargetStopCraft() { CraftPanel::Instance->StopCraft(); }
void PlayerCraft::OnTargetCraft(float time) { CraftPanel::Instance->CraftAnimation(time); }

void PlayerCraft::OnCmdCheckLockpinkDoor(int doorId) {
  if (!DoorsManager::_instance->CanLockDoor(doorId)) return;
  if (const ItemBase* key = Get<PlayerInventory>()->HasLockpick()) TargetHasKeyForDoor(doorId, key->itemID);
}

void PlayerCraft::OnCmdCheckCardDoor(int doorId) {
  const DoorsManager& doors = **DoorsManager::_instance;
  // Asked first, so that the card is looked up only for a door that has a panel.
  if (!doors.IsPanelDoor(doorId)) return;
  if (const ItemBase* key = Get<PlayerInventory>()->HasCard(doors.GetDoorCard(doorId)))
    TargetHasKeyForDoor(doorId, key->itemID);
}

// The player may have turned away while the answer was on its way.
void PlayerCraft::OnTargetHasKeyForDoor(int doorId, int keyItemId) {
  if (Get<PlayerControlClient>()->lastRaycasted) UIManager::Instance->SetupDoorPanel(doorId, keyItemId);
}

}  // namespace df
