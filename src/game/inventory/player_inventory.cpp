/*
 * Keeps the live items and the flat list of their records in step on the server. A record named by
 * a client is first turned into the live record and item by Find or FindWithModules. Changes then
 * go through PutOnBody, PutInGrid, ManualRemoveItem, Refresh and SetCount, which alter both sides
 * together, tell the owner and save the open storage when its side is touched. Code that changes
 * only the item or only the record leaves the two apart.
 */
#include "game/inventory/player_inventory.h"

#include "game/building/player_craft.h"
#include "game/combat/player_attack.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/screen/inventory_character.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/physics/physics.h"

namespace df {

REGISTER_COMPONENT(PlayerInventory);

void PlayerInventory::Describe(Type<PlayerInventory>& type) { type.Field("poop", &Self::poop); }

void PlayerInventory::OnWake() {
  PCC = Get<PlayerControlClient>();
  PSS = Get<PlayerSoundsSystem>();
  PS = Get<PlayerStats>();
  PA = Get<PlayerAttack>();
  PC = Get<PlayerCraft>();
  PAnim = Get<PlayerAnimations>();
}

void PlayerInventory::OnStartNetwork() {
  // The interface hub is bound to one player, so copies of other players must not reach it.
  if (!IsOwner()) return;
  UIManager& hub = **UIManager::Instance;
  hub.PI = this;
  hub.PC = PC;
  hub.PAnim = PAnim;
  hub.ClearAll();
  InventoryCharacter::_instance->Reset();
}

PlayerItemPtr PlayerInventory::RecordAt(Place place) const {
  const auto found = std::ranges::find(allPlayerItems, place, [](const auto& record) { return Place::Of(*record); });
  return found == allPlayerItems.end() ? nullptr : *found;
}

PlayerInventory::Carried PlayerInventory::At(Place place) const {
  const PlayerItemPtr record = RecordAt(place);
  // The item is looked up only where a record exists, so a place without one gives neither and
  // logs nothing.
  return {record, record ? FindItemOnPlayer(place) : nullptr};
}

// Not a plain lookup: a spent stack is removed from the inventory here, so records or indices that
// a caller took from the list earlier may no longer hold.
PlayerItemPtr PlayerInventory::FindPlayerItemOnPlayer(int itemID, Place place) {
  const Carried found = At(place);
  if (!found || found.record->itemID != itemID) return nullptr;
  if (!found.Spent()) return found.record;
  RemoveItem(found, true);
  return nullptr;
}

ItemInfoPtr PlayerInventory::FindItemOnPlayer(Place place) const {
  if (place.OnBody()) {
    const BodyPlace* slot = BodyPlace::Find(place.inc);
    return slot ? body.*slot->item : nullptr;
  }
  if (std::ranges::count(kGridSides, place.side) == 0) Log::Error("Нет такой стороны");
  const ItemInfoPtr grid = Grid(place.side);
  return grid ? grid->GetItemByIndex(place.inc) : nullptr;
}

PlayerInventory::Carried PlayerInventory::Find(const PlayerItemPtr& named) {
  // The named record is a copy, so only its itemID and place are used. The pair returned is the
  // live one.
  return named && FindPlayerItemOnPlayer(named->itemID, Place::Of(*named)) ? At(Place::Of(*named)) : Carried();
}

PlayerInventory::Carried PlayerInventory::FindWithModules(const PlayerItemPtr& named) {
  if (!named || named->whatSide != Side::kModule) return Find(named);
  // A mounted module has no entry in the list. It is reached through its weapon's place and then
  // by its mType, and an empty mount gives a pair that tests false.
  const Carried gun = At(Place::ParentOf(*named));
  const Mount* mount = gun ? Mount::Find(named->mType) : nullptr;
  return mount ? Carried{(*gun.record).*mount->record, (*gun.item).*mount->item} : Carried();
}

bool PlayerInventory::Carried::Spent() const { return record->curStuck < 1 && !Kind().isBox; }

// The bag item is itself the container. Null means that no such bag is worn, that no storage is
// open, or that the side is not a grid.
ItemInfoPtr PlayerInventory::Grid(int side) const {
  switch (side) {
    case Side::kPants: return body.pants;
    case Side::kBackpack: return body.backpack;
    case Side::kStorage: return inspectStorage;
    default: return nullptr;
  }
}

bool PlayerInventory::Suits(const BodyPlace& place, const ItemBase& kind) const {
  if (!place.Takes(kind)) return false;
  if (place.weaponSlot == BodyPlace::kNone) return true;
  // Ammunition suits only beside a gun that takes it, so the gun has to be on the body before its
  // ammunition is tried.
  const ItemInfoPtr gun = FindItemOnPlayer(Place::Body(place.weaponSlot));
  return gun && gun->itemBase->ammoTypeUnique == kind.ammoType;
}

bool PlayerInventory::IsFreeFor(const BodyPlace& place, const ItemBase& kind) const {
  return !(body.*place.item) && Suits(place, kind);
}

bool PlayerInventory::Fits(const ItemInfoPtr& item, Spot spot) const {
  const ItemInfoPtr grid = Grid(spot.side);
  // The comparison with the item keeps a bag from being put into itself.
  return grid && grid != item && grid->GetEmptySlots(item->itemBase, spot.cell, spot.rotated);
}

// The place must be empty and suit the item.
void PlayerInventory::PutOnBody(const ItemInfoPtr& item, const BodyPlace& place, int hash) {
  const PlayerItemPtr record = CreatePlayerItem(*item, Place::Body(place.slot), {}, false, hash);
  body.*place.item = item;
  AddRecord(item, record);
  if (item->itemBase->type == ItemType::ammo) PA->ServerTakeAmmo(item, record);
  if (place.ShowsOnBody()) PAnim->ServerEnableVisual(record->itemID, place.slot != BodySlot::kSecondWeapon);
  // Comes last because Grid finds the bag through body, and AddRecord has by then given it a grid
  // if it had none.
  if (place.gridSide != BodyPlace::kNone) ReviewBackpackItemsOnPlayer(place.gridSide);
}

// The item must fit there.
void PlayerInventory::PutInGrid(const ItemInfoPtr& item, Spot spot, int hash, int index) {
  ItemInfo& grid = *Grid(spot.side);
  // Raises std::bad_optional_access if the item does not fit, so callers check with Fits or an
  // equal test first.
  const Cells cells = grid.GetEmptySlots(item->itemBase, spot.cell, spot.rotated).value();
  const Place place{spot.side, grid.AddItem(item, cells, spot.rotated, index)};
  AddRecord(item, CreatePlayerItem(*item, place, cells, spot.rotated, hash));
  SaveIfStorage(spot.side);
}

void PlayerInventory::AddRecord(const ItemInfoPtr& item, const PlayerItemPtr& record) {
  if (!item->HasGrid()) item->Init();
  // Needs the storage to be open already, as its kind is read from inspectStorage.
  if (record->whatSide == Side::kStorage) record->storageId = inspectStorage->itemBase->itemID;
  allPlayerItems.Add(record);
  TargetPickupItem(record);
}

void PlayerInventory::ReviewBackpackItemsOnPlayer(int side) {
  const std::vector<ItemInfo::Entry> entries = Grid(side)->GetAllItems();
  // The index is the entry's number in the grid, so gaps must be kept: with entries 0 and 2
  // filled, the records get inc 0 and 2. Only this one level gets records; what lies in a nested
  // bag stays inside it.
  for (int i = 0; i < std::ssize(entries); ++i) {
    if (const ItemInfo::Entry& entry = entries[i]) {
      AddRecord(entry->itemInfo, CreatePlayerItem(*entry->itemInfo, {side, i}, entry->slots, entry->rotated));
    }
  }
}

// A bag leaves with its contents inside it.
void PlayerInventory::ManualRemoveItem(const Carried& leaving, bool dropped) {
  const Place place = leaving.Where();
  // Compares the record itself and not its values, so removing the same item twice, or after
  // another has taken its place, does nothing.
  if (RecordAt(place) != leaving.record) return;
  PA->ServerClearAmmo(leaving.record);
  TargetRemoveItem(leaving.record, dropped);

  if (place.OnBody()) {
    const BodyPlace& slot = *BodyPlace::Find(place.inc);
    // Only the records go. The items stay in the bag's own grid, and putting the bag on again
    // makes new records for them.
    if (slot.gridSide != BodyPlace::kNone) ForgetRecords(slot.gridSide);
    if (slot.ShowsOnBody()) PAnim->ServerDisableVisual(leaving.record->itemID, slot.slot != BodySlot::kSecondWeapon);
    body.*slot.item = nullptr;
  } else {
    Grid(place.side)->RemoveItem(place.inc);
  }
  allPlayerItems.Remove(leaving.record);
  SaveIfStorage(place.side);
}

void PlayerInventory::ForgetRecords(int side) {
  // Runs backwards because RemoveAt moves later records down: after removing 3, the old 4 is at 3
  // and has already been looked at.
  for (int i = allPlayerItems.Count() - 1; i >= 0; --i) {
    if (allPlayerItems[i]->whatSide == side) allPlayerItems.RemoveAt(i);
  }
}

// Makes the record say what the item now does, and shows it to the owner again.
void PlayerInventory::Refresh(const Carried& changed) {
  // The record is changed in place and keeps its identity, place and cells. The list reports
  // nothing for that, hence recordChanged at the end.
  PlayerItem& record = *changed.record;
  record.curStuck = changed.item->curStuck;
  record.curAmmo = changed.item->curAmmo;
  record.ammoDamaged = changed.item->ammoDamaged;
  record.damaged = changed.item->damaged;
  TargetRemoveItem(changed.record, false);
  TargetPickupItem(changed.record);
  SaveIfStorage(record.whatSide);
  recordChanged();
}

void PlayerInventory::SetCount(const Carried& stack, int count) {
  // The item is set first because Refresh copies from it, and the attack component is told last so
  // that the record already has the new count.
  stack.item->curStuck = count;
  Refresh(stack);
  PA->ServerUpdateAmmo(stack.record);
}

void PlayerInventory::SaveIfStorage(int side) const {
  if (side == Side::kStorage && anyStorage) anyStorage->Save();
}

void PlayerInventory::SpawnItem(const ItemInfoPtr& item) const {
  ItemsSpawnManager::_instance->DropItem(item, Position() + kUp);
}

// The first falls from above the player and the others around, on a spiral whose turns never line up. A turn that
// would put the item into a wall or beyond it is passed over.
void PlayerInventory::SpawnItem(const ItemInfoPtr& item, int& turn) const {
  constexpr float kTurnAngle = 2.4f;  // radians
  constexpr float kSpacing = 0.35f;   // metres
  constexpr float kRoom = 0.25f;      // metres, clear of a wall
  constexpr int kTurns = 40;
  constexpr LayerMask kLoose = LayerMask::Of(
      {Layer::kPlayerTrigger, Layer::kPlayerSensor, Layer::kLandedItem, Layer::kEnemyBody, Layer::kEnemyHitBox,
       Layer::kPlayerHitBox, Layer::kClientItem, Layer::kFlyingItem, Layer::kRagdoll, Layer::kItemZone});
  // Loose things such as landed items and ragdolls are masked out, so that only what is left can
  // count as a wall.
  const QueryFilter walls = QueryFilter::Solids(Physics::kDefaultLayers & ~kLoose, &GetObject());
  const Vec3 above = Position() + kUp;
  Vec3 spot = above;
  // Turn 0 skips the search and stays above the player. Turn 4 tries a spot 0.35 * 2 = 0.7 metres
  // away and needs 0.95 metres clear. When no turn up to 39 is free, the item also falls from
  // above the player.
  for (; turn > 0 && turn < kTurns; ++turn) {
    const float angle = static_cast<float>(turn) * kTurnAngle;
    const float reach = kSpacing * std::sqrt(static_cast<float>(turn));
    const Vec3 away(std::cos(angle), 0, std::sin(angle));
    if (!Physics::Raycast(above, away, reach + kRoom, walls)) {
      spot = above + away * reach;
      break;
    }
  }
  // Moves past the turn just used, so the next item starts further out: if turn 1 is blocked and 2
  // is taken, the next begins at 3.
  ++turn;
  ItemsSpawnManager::_instance->DropItem(item, spot);
}

void PlayerInventory::ServerDie() {
  if (!RequireServer()) return;
  // An open storage has its records in the same list as the player's own things, so it is closed
  // before everything is dropped.
  ServerStopInspectStorage();
  DropAll();
}

void PlayerInventory::ServerUnspawn() {
  // Frees the storage for other players, since IsBusy reads inspector. It has to happen before
  // anyStorage is cleared, which is the way to reach it.
  if (anyStorage) anyStorage->inspector = nullptr;
  anyStorage = nullptr;
  inspectStorage = nullptr;
  body = {};
  secondWeaponHash = -1;
  PA->ServerDespawn();
  PC->ServerDespawn();
  allPlayerItems.Clear();
}

}  // namespace df
