/*
 * Carries out what a player asks of carried items: dropping, unloading, splitting, using, writing
 * notes and taking a weapon in hand. A request names its item by a record, which is looked up as a
 * Carried first, and the request ends quietly when nothing is found. Items then leave through
 * RemoveItem or ManualRemoveItem, counts change through SetCount, and what is produced comes back
 * through Give, which spawns in the world whatever finds no room.
 */
#include "game/combat/player_attack.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"

namespace df {
namespace {

// The delay handed to CallAfter between a meal eaten on a full stomach and Poop.
constexpr float kDigestionTime = 3;

/// For a box-fed weapon this is its box, which the catalogue lists before the loose cartridges.
const ItemBase* FirstAmmoOf(AmmoType type) {
  const std::vector<const ItemBase*>& kinds = ItemsDatabase::_instance->gameItems;
  const auto found = std::ranges::find(kinds, type, &ItemBase::ammoType);
  return found == kinds.end() ? nullptr : *found;
}

}  // namespace

// A module only has to come off its weapon, so PlaceAttach clears the mount and the removal is
// announced from there. For anything else the order matters: the ammunition paired with a worn
// weapon is found by the weapon's slot, so it is noted before the weapon leaves, and it is given a
// new place once the weapon is gone.
void PlayerInventory::RemoveItem(const Carried& leaving, bool drop) {
  if (leaving.IsModule()) return PlaceAttach(leaving, [&](int) { TargetRemoveItem(leaving.record, drop); });
  SavedAmmos saved;
  CheckSaveWepAmmo(leaving, saved);
  PA->ClearHands(leaving.item);
  ManualRemoveItem(leaving, drop);
  CheckLoadWepAmmo(saved);
}

void PlayerInventory::OnCmdDropItem(const PlayerItemPtr& named) {
  const Carried dropped = FindWithModules(named);
  if (!dropped) return;
  SpawnItem(dropped.item);
  RemoveItem(dropped, true);
}

// Empties a worn bag but leaves the bag itself on the body. The contents are spawned first, while
// the bag still lists them, and the display, the records and the bag are cleared afterwards.
void PlayerInventory::DropAllFrom(int whatBag) {
  if (whatBag != Bag::kBackpack && whatBag != Bag::kPants) return Log::Error("No suck bag: {}", whatBag);
  const int side = whatBag == Bag::kBackpack ? Side::kBackpack : Side::kPants;
  const ItemInfoPtr bag = Grid(side);
  if (!bag) return;
  int turn = 0;
  for (const ItemInfo::Entry& entry : bag->GetAllItemsShifted()) SpawnItem(entry->itemInfo, turn);
  TargetClearBackpack(whatBag);
  ForgetRecords(side);
  bag->RemoveAllItems();
}

// Walks the body places only. A backpack or pants goes out as one item with its contents inside,
// so the grids are not spawned entry by entry, and their records go with the final Clear. Spent
// items are removed without being spawned.
void PlayerInventory::DropAll() {
  PA->ClearHands(true);
  int turn = 0;
  for (const BodyPlace& place : kBodyPlaces) {
    const Carried worn = At(Place::Body(place.slot));
    if (!worn) continue;
    if (!worn.Spent()) SpawnItem(worn.item, turn);
    ManualRemoveItem(worn, true);
  }
  allPlayerItems.Clear();
}

void PlayerInventory::UnloadSomething(const PlayerItemPtr& named) {
  if (const Carried loaded = Find(named)) loaded.Kind().isBox ? UnloadBox(loaded) : UnloadGun(loaded);
}

void PlayerInventory::UnloadGun(const Carried& gun) {
  // Read before curAmmo is reset below, since this count becomes the size of the stack given back.
  const int rounds = gun.record->curAmmo;
  const ItemBase* ammo = FirstAmmoOf(gun.Kind().ammoTypeUnique);
  if (!ammo || !gun.Kind().CanUnload(rounds)) return;
  // A weapon on the body gets the condition of its rounds from PA, and one lying in a grid gives
  // them back at full condition.
  const int durability = gun.Where().OnBody() ? PA->UnloadGun(gun.record) : ItemInfo::kFull;
  gun.item->curAmmo = gun.Kind().dropAmmo ? -1 : 0;
  gun.item->ammoDamaged = -1;
  Refresh(gun);
  Give(MakeItem(ammo, rounds, durability), true);
}

void PlayerInventory::UnloadBox(const Carried& box) {
  const ItemBase& kind = box.Kind();
  const int rounds = box.item->curStuck;
  if (rounds == 0) return;
  const auto giveAll = [&](const ItemBase* content) {
    // Cuts the rounds into stacks no larger than the content allows: 70 rounds with a maxStuck of
    // 30 come out as 30, 30 and 10.
    for (int left = rounds; left > 0; left -= content->maxStuck) {
      Give(MakeItem(content, std::min(left, content->maxStuck), box.item->damaged), true);
    }
  };
  if (kind.shells) giveAll(kind.shells);
  giveAll(kind.cartridges);
  // A box with shells is used up by unloading, while one without them stays behind with a count of
  // zero.
  kind.shells ? ManualRemoveItem(box, false) : SetCount(box, 0);
}

void PlayerInventory::SplitItem(const PlayerItemPtr& named, int val) {
  const Carried stack = Find(named);
  // Both halves must keep at least one piece, so a stack of 10 can be split by 1 to 9. Splitting
  // off 3 leaves 7.
  if (!stack || val < 1 || val >= stack.item->curStuck) return;
  SetCount(stack, stack.item->curStuck - val);
  const ItemBase& kind = stack.Kind();
  // Stacking is turned off here, because the new part could otherwise be poured straight back into
  // the stack it came from.
  Give(MakeItem(kind.isBox && kind.isSplitCartridges ? kind.cartridges : &kind, val, stack.item->damaged), false);
}

void PlayerInventory::UseItem(const PlayerItemPtr& named) {
  const Carried used = Find(named);
  if (!used || !used.Kind().canBeUsed) return;
  const ItemBase& kind = used.Kind();
  if (kind.useSpecial == UseSpecial::note) return;  // what it creates is had only by writing
  if (kind.haveUsedCooldown) {
    // The cooldown is kept on the item and not on the player, so two items of one kind wait
    // separately. It starts before any effect of the use.
    if (Clock::Now() < used.item->nextUseTime) return;
    used.item->nextUseTime = Clock::Now() + kind.cooldown;
  }
  PSS->PlayUseSound(&kind);
  if (kind.type == ItemType::foodHeal) Consume(used);
  if (kind.createNewItemAfterUse) AddCraftedItem(MakeItem(kind.createItem, kind.createCount));
}

void PlayerInventory::Consume(const Carried& meal) {
  // Fullness is tested before FoodHeal, so the meal that fills the player up does not count, only
  // one eaten when already full.
  if (meal.Kind().foodRestore > 0 && PS->IsMaxFood()) CallAfter("Poop", kDigestionTime, &Self::Poop);
  PS->FoodHeal(&meal.Kind());
  meal.item->curStuck > 1 ? SetCount(meal, meal.item->curStuck - 1) : ManualRemoveItem(meal, true);
}

void PlayerInventory::Poop() {
  if (!RequireServer()) return;
  PSS->PlayUseSound(poop);
  SpawnItem(MakeItem(poop));
}

void PlayerInventory::WriteNote(const PlayerItemPtr& named) {
  const Carried paper = Find(named);
  if (!paper || paper.Kind().useSpecial != UseSpecial::note) return;
  const ItemBase& kind = paper.Kind();
  if (!paper.item->notetext.value_or("").empty() || named->noteText.value_or("").empty()) return;
  // Both ingredients are checked before either is used up, so a shortage of one does not cost the
  // player the other.
  if (!HaveItemsToCraft(kind.itemToUse->itemID, kind.itemToUseCount) || !HaveItemsToCraft(kind.itemID, 1)) return;

  UseItemCraft(kind.itemID, 1);
  UseItemCraft(kind.itemToUse->itemID, kind.itemToUseCount);
  const ItemInfoPtr note = MakeItem(kind.createItem, kind.createCount);
  note->notetext = named->noteText;
  AddCraftedItem(note);
}

void PlayerInventory::OnCmdTakeInHands(int whatQASlot) {
  if (whatQASlot < 0 || whatQASlot >= std::ssize(kQuickAccessSlots)) return Log::Error("wtf");
  const BodyPlace& place = *BodyPlace::Find(kQuickAccessSlots[whatQASlot]);
  const Carried weapon = Find(RecordAt(Place::Body(place.slot)));
  // A weapon worn down to zero cannot be drawn. Missing ammunition is no obstacle, as only the
  // weapon is tested.
  if (!weapon || weapon.record->damaged <= 0) return;
  const Carried ammo = Find(RecordAt(Place::Body(place.ammoSlot)));
  if (place.slot == BodySlot::kSecondWeapon) secondWeaponHash = weapon.record->hash;
  PA->ServerTakeInHands(weapon.item, ammo.item, weapon.record, ammo.record);
}

}  // namespace df
