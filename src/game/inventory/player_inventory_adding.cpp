/*
 * Finds a place for items entering the inventory, whether picked up from the world or produced by
 * other methods. TryAddItem tries the ammunition stacks, then the body, then the grids, and stops
 * at the first that takes the item whole. A stack may take a part on the way: Pour lowers the
 * item's curStuck, and the later steps place only the rest. When nothing fits, Give spawns the
 * item, while PickupItemRequest leaves it where it lies.
 */
#include "game/combat/throwables/item.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/inventory/durability.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"
#include "game/world/loot/items_spawn_manager.h"

namespace df {
namespace {

// Tried in this order, so rounds top up the weapon slots before a stack held in the hands.
constexpr std::array kAmmoStacks{BodySlot::kPistolAmmo, BodySlot::kFirstWeaponAmmo, BodySlot::kSecondWeaponAmmo,
                                 BodySlot::kHands};

// Kinds are compared by address, and a stack never counts as room for itself.
bool HasRoomFor(const ItemInfo& stack, const ItemInfo& item) {
  const ItemBase& kind = *stack.itemBase;
  return &stack != &item && item.itemBase == &kind && kind.Stacks() && stack.curStuck < kind.maxStuck;
}

DamageCategory CategoryOf(const ItemInfo& item) { return GetItemDamageCategory(item.damaged, item.itemBase->damaged); }

}  // namespace

void PlayerInventory::PickupItemRequest(Item& item) {
  // Marks the item as being taken, so a second request that comes meanwhile finds it busy and
  // gives up. A failed pickup clears the mark again.
  if (std::exchange(item.busy, true)) return;
  // Held separately because the sound is still chosen from it after the item has despawned.
  const ItemInfoPtr taken = item.itemInfo;
  if (!TryAddItem(taken, true)) {
    item.busy = false;
    return TargetNoSpaceInventoryPopup();
  }
  ItemsSpawnManager::_instance->RemoveItemWhenPlayerTake(item.zoneId, item.itemId);
  item.Despawn();
  PSS->PlayPickupSound(taken->itemBase);
}

bool PlayerInventory::TryAddItem(const ItemInfoPtr& item, bool checkStuck) {
  return (checkStuck && AddToPlayerAmmo(item)) || AddToPlayer(item, checkStuck) || AddToAnyBackpack(item, checkStuck);
}

void PlayerInventory::Give(const ItemInfoPtr& item, bool checkStuck) {
  if (!TryAddItem(item, checkStuck)) SpawnItem(item);
}

// Moves as many as fit, and tells whether that was all. If so, `from` is left as it was, to be thrown away.
bool PlayerInventory::Pour(ItemInfo& from, const Carried& into) {
  // With a maxStuck of 30, pouring 10 into 25 gives a sum of 35 and a rest of 5: the target
  // becomes 30, `from` keeps 5 and the answer is false. Pouring 5 into 25 leaves no rest and
  // answers true.
  const int sum = into.item->curStuck + from.curStuck;
  const int rest = sum - into.Kind().maxStuck;
  if (rest > 0) from.curStuck = rest;
  SetCount(into, std::min(sum, into.Kind().maxStuck));
  return rest <= 0;
}

bool PlayerInventory::AddToPlayerAmmo(const ItemInfoPtr& item) {
  if (item->itemBase->type != ItemType::ammo) return false;
  // A stack that takes only a part answers false, so the search goes on to the next slot with what
  // remains.
  return std::ranges::any_of(kAmmoStacks, [&](int slot) { return CanAddToPlayerAmmo(*item, slot); });
}

bool PlayerInventory::CanAddToPlayerAmmo(ItemInfo& item, int whatSlot) {
  const Carried stack = At(Place::Body(whatSlot));
  return stack && HasRoomFor(*stack.item, item) && Pour(item, stack);
}

// Ammunition and equipment prefer their own slots, and everything else the hands.
bool PlayerInventory::AddToPlayer(const ItemInfoPtr& item, bool checkStuck) {
  const auto intoHands = [&] {
    return (checkStuck && CanAddToPlayerAmmo(*item, BodySlot::kHands)) ||
           CanAddToPlayerItem(item, *BodyPlace::Find(BodySlot::kHands));
  };
  const auto intoOwnSlot = [&] {
    return std::ranges::any_of(kBodyPlaces, [&](const BodyPlace& place) {
      return place.slot != BodySlot::kHands && CanAddToPlayerItem(item, place);
    });
  };
  const ItemType type = item->itemBase->type;
  return type == ItemType::ammo || type == ItemType::equipment ? intoOwnSlot() || intoHands()
                                                               : intoHands() || intoOwnSlot();
}

bool PlayerInventory::CanAddToPlayerItem(const ItemInfoPtr& item, const BodyPlace& place, int hash) {
  if (!IsFreeFor(place, *item->itemBase)) return false;
  PutOnBody(item, place, hash);
  return true;
}

bool PlayerInventory::AddToAnyBackpack(const ItemInfoPtr& item, bool checkStuck) {
  // A backpack that still holds something is never put inside another container.
  if (item->itemBase->type == ItemType::backpack && !item->GetAllItems().empty()) return false;
  return std::ranges::any_of(kGridSides, [&](int side) { return Grid(side) && AddToBackpack(item, side, checkStuck); });
}

bool PlayerInventory::AddToBackpack(const ItemInfoPtr& item, int side, bool checkStuck) {
  const ItemInfo& grid = *Grid(side);
  const std::vector<ItemInfoPtr> alike = grid.GetAllItemsByItem(*item);
  for (int i = 0; checkStuck && i < std::ssize(alike); ++i) {
    // The index i is also the entry index given to At, so gaps in the list are skipped and not
    // closed up. Pour moves only counts, so stacks of different wear are kept apart, or the poured
    // items would take on the condition of the stack.
    if (!alike[i] || !HasRoomFor(*alike[i], *item) || CategoryOf(*alike[i]) != CategoryOf(*item)) continue;
    if (Pour(*item, At({side, i}))) return true;
  }

  for (const Vec3& cell : grid.GetEmptySlots()) {
    // Each cell is tried upright first, so an item is turned only where it does not fit otherwise.
    for (const bool rotated : {false, true}) {
      const Spot spot{side, Vec2(cell), rotated};
      if (!Fits(item, spot)) continue;
      PutInGrid(item, spot, kFreshHash);
      return true;
    }
  }
  return false;
}

}  // namespace df
