// Every move first tests its target, then lifts what moves, then puts it down, so that a refusal changes nothing.

#include "game/combat/player_attack.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"

namespace df {
namespace {

/// The one quick-access button that takes items from a grid.
constexpr int kFreeQuickAccessSlot = 5;

// The arguments are not interchangeable: the first must be the box, and its cartridges must be
// exactly the second kind.
bool LoadsByHand(const ItemBase& box, const ItemBase& cartridges) {
  return box.isBox && box.canManulLoadCartridges && box.cartridges == &cartridges;
}

}  // namespace

void PlayerInventory::OnCmdPlaceToPlayer(const PlayerItemPtr& named, int whatInc) {
  const Carried moving = FindWithModules(named);
  const BodyPlace* place = moving ? BodyPlace::Find(whatInc) : nullptr;
  if (!place) return;

  // Hands that are full accept only more of the same stack. The comparison of records keeps a
  // stack from being poured into itself, and a module is refused because it still belongs to its
  // weapon.
  if (const Carried held = At(Place::Body(whatInc)); held && whatInc == BodySlot::kHands) {
    const bool stacks = held.record != moving.record && &held.Kind() == &moving.Kind() && held.Kind().Stacks();
    if (stacks && !moving.IsModule()) CanStuckItem(held, moving);
  } else if (IsFreeFor(*place, moving.Kind())) {
    Move(moving, [&](int hash) { PutOnBody(moving.item, *place, hash); });
  }
}

void PlayerInventory::OnCmdPlaceToSameInventory(const PlayerItemPtr& named, Vec2 slot, bool rotated) {
  const Carried moving = Find(named);
  if (!moving || moving.Where().OnBody()) return;
  const int side = moving.Where().side;
  // The item is still in the grid during this test, so its own record is passed as the one that
  // leaves.
  if (!Grid(side)->CanReplaceItems(*moving.record, *moving.item, slot, rotated)) return;
  ManualRemoveItem(moving, false);
  PutInGrid(moving.item, {side, slot, rotated}, moving.record->hash);
}

void PlayerInventory::OnCmdPlaceToEmptyInventory(const PlayerItemPtr& named, int whatSide, Vec2 slot, bool rotated) {
  const Carried moving = FindWithModules(named);
  const Spot spot{whatSide, slot, rotated};
  if (!moving || !Fits(moving.item, spot)) return;
  // Within one grid the item returns to its old entry, so one at entry 4 stays at entry 4. Coming
  // from elsewhere it takes whichever entry is given.
  const int index = moving.Where().side == whatSide ? moving.Where().inc : ItemInfo::kAnyEntry;
  Move(moving, [&](int hash) { PutInGrid(moving.item, spot, hash, index); });
}

void PlayerInventory::OnCmdReplaceOrStuck(const PlayerItemPtr& namedTarget, const PlayerItemPtr& namedDragged,
                                          Vec2 sendSlot) {
  // Looking up a spent stack can move ammunition, so the first is looked up again after the second.
  if (!Find(namedTarget)) return;
  const Carried dragged = Find(namedDragged);
  const Carried target = Find(namedTarget);
  if (!target || !dragged || target.record == dragged.record) return;

  // Cartridges go into the box whichever of the two was dragged, so a box dropped on loose rounds
  // receives them just as it does when the rounds are dropped on it.
  if (LoadsByHand(dragged.Kind(), target.Kind())) {
    CanStuckItem(dragged, target);
  } else if (LoadsByHand(target.Kind(), dragged.Kind()) ||
             (&target.Kind() == &dragged.Kind() && target.Kind().Stacks())) {
    CanStuckItem(target, dragged);
  } else {
    CanReplaceItem(target, dragged, sendSlot);
  }
}

void PlayerInventory::OnCmdPlaceToQuickAccess(const PlayerItemPtr& named, int whatQASlot) {
  if (whatQASlot != kFreeQuickAccessSlot) return;
  const Carried chosen = Find(named);
  if (chosen && !chosen.Where().OnBody()) TargetPlaceToQuickAccess(chosen.record, whatQASlot);
}

// The item keeps its hash through the move, while a module taken off a weapon gets a fresh one
// from PlaceAttach. Ammunition is reloaded only after `put`, because LoadWepAmmo searches the body
// for the weapon's new slot.
void PlayerInventory::Move(const Carried& moving, const PutDown& put) {
  if (moving.IsModule()) return PlaceAttach(moving, put);
  SavedAmmos saved;
  Lift(moving, saved);
  put(moving.record->hash);
  CheckLoadWepAmmo(saved);
}

// A weapon in use is put away first, while it still has a place on the body to go back to.
void PlayerInventory::Lift(const Carried& moving, SavedAmmos& saved) {
  // Must come before the removal, since the ammunition is found through the slot that the weapon
  // still occupies.
  CheckSaveWepAmmo(moving, saved);
  PA->CheckRemove(moving.item);
  ManualRemoveItem(moving, false);
}

void PlayerInventory::CanStuckItem(const Carried& receiving, const Carried& giving) {
  // When only a part fitted, Pour has already lowered the count on the item, and SetCount is
  // called with that same number to carry the change through.
  if (!Pour(*giving.item, receiving)) return SetCount(giving, giving.item->curStuck);
  if (giving.Where().OnBody()) PA->CheckRemove(giving.item);
  ManualRemoveItem(giving, false);
}

void PlayerInventory::CanReplaceItem(const Carried& target, const Carried& dragged, Vec2 sendSlot) {
  const Place to = target.Where(), from = dragged.Where();
  // A worn backpack or pants cannot be dragged onto another item. They can only be the target.
  if (dragged.item == body.backpack || dragged.item == body.pants) return;
  // A backpack taken from a storage does not go this way but through the exchange below, where the
  // worn one moves with its contents.
  if (target.item == body.backpack && from.side != Side::kStorage) return ReplaceBackpack(target, dragged);
  if (!to.OnBody() && to.side == from.side) return ReplaceInGrid(target, dragged, sendSlot);
  if (to.OnBody() && from.OnBody()) {
    // Two worn items trade places only if both are weapons, both are boxes of one kind, or one of
    // them is in the hands.
    const bool bothGuns = target.Kind().type == ItemType::weapon && dragged.Kind().type == ItemType::weapon;
    const bool likeBoxes = &target.Kind() == &dragged.Kind() && target.Kind().isBox;
    if (!bothGuns && !likeBoxes && to.inc != BodySlot::kHands && from.inc != BodySlot::kHands) return;
  }

  const Vec2 oldCell = from.OnBody() ? kNoCell : dragged.FirstCell();
  // Both directions are tested before anything is lifted, so an exchange that works only one way
  // leaves both items in place.
  if (!CanTakePlaceOf(dragged, target, sendSlot) || !CanTakePlaceOf(target, dragged, oldCell)) return;
  SavedAmmos saved;
  // Both are lifted before either is put down, so each finds the other's place empty. The
  // ammunition of two worn weapons collects in the same list.
  Lift(target, saved);
  Lift(dragged, saved);
  TakePlaceOf(dragged, target, sendSlot);
  TakePlaceOf(target, dragged, oldCell);
  CheckLoadWepAmmo(saved);
}

bool PlayerInventory::CanTakePlaceOf(const Carried& newcomer, const Carried& leaving, Vec2 cell) const {
  const Place place = leaving.Where();
  if (place.OnBody()) return Suits(*BodyPlace::Find(place.inc), newcomer.Kind());
  const ItemInfoPtr grid = Grid(place.side);
  // The first test keeps a container from being put inside itself.
  return grid != newcomer.item && grid->CanReplaceItems(*leaving.record, *newcomer.item, cell);
}

// In a grid it lies the way that the other did.
void PlayerInventory::TakePlaceOf(const Carried& newcomer, const Carried& left, Vec2 cell) {
  const Place place = left.Where();
  if (place.OnBody()) return PutOnBody(newcomer.item, *BodyPlace::Find(place.inc), newcomer.record->hash);
  // Turning means nothing for a square item, so a 2 by 2 one is laid upright even where the other
  // lay turned, while a 1 by 3 one takes over the turn.
  const bool rotated = left.record->rotated && newcomer.Kind().sizeX != newcomer.Kind().sizeY;
  PutInGrid(newcomer.item, {place.side, cell, rotated}, newcomer.record->hash);
}

void PlayerInventory::ReplaceInGrid(const Carried& target, const Carried& dragged, Vec2 slot) {
  const int side = target.Where().side;
  // Two items in one grid are tested together, since each may need cells that the other is about
  // to leave. Afterwards each keeps its own rotation.
  if (!Grid(side)->CanReplaceSameItems(*target.record, *dragged.record, *target.item, *dragged.item, slot.x, slot.y)) {
    return;
  }
  ManualRemoveItem(target, false);
  ManualRemoveItem(dragged, false);
  PutInGrid(dragged.item, {side, slot, dragged.record->rotated}, dragged.record->hash);
  PutInGrid(target.item, {side, dragged.FirstCell(), target.record->rotated}, target.record->hash);
}

// The old backpack is emptied into whatever has room, and then follows its contents.
void PlayerInventory::ReplaceBackpack(const Carried& worn, const Carried& newcomer) {
  if (newcomer.Kind().type != ItemType::backpack) return;
  // The newcomer may be lying in the very backpack it replaces. Taking it out first keeps it from
  // being stowed with the rest of the contents.
  ManualRemoveItem(newcomer, false);
  ManualRemoveItem(worn, false);
  // Worn before the old contents are stowed, so that its grid is among those they can go to.
  PutOnBody(newcomer.item, *BodyPlace::Find(BodySlot::kBackpack), newcomer.record->hash);

  const auto stow = [this](const ItemInfoPtr& item) {
    if (!AddToAnyBackpack(item, true)) SpawnItem(item);
  };
  for (const ItemInfo::Entry& entry : worn.item->GetAllItemsShifted()) stow(entry->itemInfo);
  // The old backpack has to be empty before it is stowed, because AddToAnyBackpack refuses one
  // with contents and it would be spawned instead.
  worn.item->RemoveAllItems();
  stow(worn.item);
}

// Notes the weapon together with its ammunition, and changes nothing itself. Items in a grid, or
// in a body slot without an ammunition slot, add no entry.
void PlayerInventory::CheckSaveWepAmmo(const Carried& moving, SavedAmmos& saved) const {
  if (!moving.Where().OnBody()) return;
  const int ammoSlot = BodyPlace::Find(moving.Where().inc)->ammoSlot;
  if (ammoSlot == BodyPlace::kNone) return;
  if (const Carried ammo = At(Place::Body(ammoSlot))) saved.push_back({moving.item, ammo});
}

void PlayerInventory::CheckLoadWepAmmo(const SavedAmmos& saved) {
  // All ammunition is taken out before any is put back. When two weapons trade slots, each stack
  // needs the slot that the other one still fills.
  for (const SavedAmmo& each : saved) ManualRemoveItem(each.ammo, true);
  for (const SavedAmmo& each : saved) LoadWepAmmo(each);
}

void PlayerInventory::LoadWepAmmo(const SavedAmmo& saved) {
  const auto& [weapon, ammo] = saved;
  for (const BodyPlace& place : kBodyPlaces) {
    // Ammunition follows its weapon to whichever slot it now occupies. If the weapon has left the
    // body, or the new slot does not accept it, the stack goes wherever there is room, and into
    // the world as a last resort.
    if (place.ammoSlot == BodyPlace::kNone || body.*place.item != weapon) continue;
    if (CanAddToPlayerItem(ammo.item, *BodyPlace::Find(place.ammoSlot), ammo.record->hash)) return;
  }
  if (TryAddItem(ammo.item, true)) return;
  SpawnItem(ammo.item);
  TargetNoSpaceInventoryPopup();
}

}  // namespace df
