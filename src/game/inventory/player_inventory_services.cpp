/*
 * Serves crafting, weapons and locks from the items a player carries. `Ingredients` picks the
 * usable stacks of a kind, and checking, spending and wearing down all go through it, so they
 * agree on what counts. Updates to ammo, count or wear are written to the live item first and then
 * published with `Refresh`. Locks look at the item in the grenade place, which must also be in the
 * hands.
 */
#include "game/combat/player_attack.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"

namespace df {

std::vector<PlayerInventory::Carried> PlayerInventory::Ingredients(int itemId) const {
  std::vector<Carried> stacks;
  for (const PlayerItemPtr& record : allPlayerItems) {
    if (record->itemID != itemId || record->damaged <= 0) continue;
    const Carried stack{record, FindItemOnPlayer(Place::Of(*record))};
    // An item that still holds others is left out, so crafting does not use it up along with its
    // contents.
    if (stack && !stack.Spent() && stack.item->GetAllItems().empty()) stacks.push_back(stack);
  }
  return stacks;
}

bool PlayerInventory::HaveItemsToCraft(int itemId, int need) const {
  if (!RequireServer()) return false;
  // The need is counted down and may go below zero: 5 wanted with stacks of 3 and 4 ends at -2,
  // which is enough.
  for (const Carried& stack : Ingredients(itemId)) need -= stack.record->curStuck;
  return need <= 0;
}

PlayerItemPtr PlayerInventory::UseItemCraft(int itemId, int need) {
  if (!RequireServer()) return nullptr;
  // The stacks are gathered before the first removal, so the loop does not walk `allPlayerItems`
  // while it changes.
  const std::vector<Carried> stacks = Ingredients(itemId);
  for (const Carried& stack : stacks) {
    const int count = stack.record->curStuck;
    // For a need of 5 and stacks of 3 and 4, the first stack is removed whole and the second is
    // left with 4 - 2 = 2.
    count > need ? SetCount(stack, count - need) : RemoveItem(stack, false);
    need -= count;
    // The record comes back only if the first stack alone covered the need. Null therefore also
    // follows a complete spending from several stacks and does not signal failure.
    if (need <= 0) return &stack == &stacks.front() ? stack.record : nullptr;
  }
  return nullptr;
}

void PlayerInventory::DamageItem(int itemId, int damage) {
  const std::vector<Carried> tools = Ingredients(itemId);
  if (tools.empty()) return;
  // Wear falls on the first stack alone and stops at 0.
  tools.front().item->damaged = std::max(tools.front().item->damaged - damage, 0);
  Refresh(tools.front());
}

int PlayerInventory::UseFireArmItem(int itemID) {
  const auto found = std::ranges::find(allPlayerItems, itemID, &PlayerItem::itemID);
  if (found == allPlayerItems.end()) return -1;
  const PlayerItemPtr gun = *found;  // NOLINT(performance-unnecessary-copy-initialization): outlives its removal
  RemoveItem(gun, false);
  return gun->curAmmo;
}

void PlayerInventory::AddCraftedItem(const ItemInfoPtr& item) {
  if (!RequireServer()) return;
  // What cannot be added is spawned instead, without the pickup sound.
  TryAddItem(item, true) ? PSS->PlayPickupSound(item->itemBase) : SpawnItem(item);
}

void PlayerInventory::UpdateItemAmmo(const PlayerItemPtr& playerItem, int itemDamage, int ammo, int ammoDamage) {
  if (!RequireServer()) return;
  const Carried gun = Find(playerItem);
  if (!gun) return;
  gun.item->damaged = itemDamage;
  gun.item->curAmmo = ammo;
  gun.item->ammoDamaged = ammoDamage;
  Refresh(gun);
}

void PlayerInventory::UpdateItemStuck(const PlayerItemPtr& playerItem, int stuck) {
  const Carried stack = Find(playerItem);
  if (!stack) return;
  stack.item->curStuck = stuck;
  Refresh(stack);
}

void PlayerInventory::RemoveItem(const PlayerItemPtr& playerItem, bool drop) {
  if (const Carried leaving = Find(playerItem)) RemoveItem(leaving, drop);
}

const ItemBase* PlayerInventory::HeldKey(KeyType type) const {
  if (!body.grenade || body.grenade->damaged <= 0) return nullptr;
  const ItemBase* kind = body.grenade->itemBase;
  return kind->eType == EquipmentType::key && kind->keyType == type && PA->curBaseItemInHands == kind ? kind : nullptr;
}

const ItemBase* PlayerInventory::HasLockpick() const { return HeldKey(KeyType::lockpick); }

const ItemBase* PlayerInventory::HasCard(CardType card) const {
  const ItemBase* key = HeldKey(KeyType::card);
  return key && key->cardType == card ? key : nullptr;
}

}  // namespace df
