/*
 * Turns live items into records and back, recursing through modules and through the contents of
 * bags. Modules travel inside their weapon's record, contents in savedItems. RestoreContents and
 * RestoreItem call each other to descend into nested bags, and share one leftOver list for
 * whatever finds no room, at any depth.
 */
#include "game/inventory/item_records.h"

#include "game/records/item_base.h"
#include "game/records/items_database.h"

namespace df {
namespace {

PeerLocal<int> lastHash{0};

int IdentityFor(int hash) {
  if (hash == kNoHash) return -1;
  if (hash != kFreshHash) return hash;
  // Counts from 1 to max - 1 and then starts at 1 again, so it neither overflows nor yields 0 or a
  // negative marker: 0 gives 1, and max - 1 gives 0 + 1.
  lastHash = *lastHash % (std::numeric_limits<int>::max() - 1) + 1;
  return *lastHash;
}

}  // namespace

PlayerItemPtr CreatePlayerItem(const ItemInfo& item, Place place, const Cells& slots, bool rotated, int hash) {
  const ItemBase& kind = *item.itemBase;
  auto record = std::make_shared<PlayerItem>();
  record->hash = IdentityFor(hash);
  record->itemID = kind.itemID;
  record->curStuck = item.curStuck;
  record->curAmmo = item.curAmmo;
  record->ammoDamaged = item.ammoDamaged;
  record->damaged = item.damaged;
  record->whatSide = place.side;
  record->whatInc = place.inc;
  record->slots = slots;
  record->rotated = rotated;
  if (kind.IsNote()) record->noteText = item.notetext;

  for (const Mount& mount : kMounts) {
    const ItemInfoPtr& module = item.*mount.item;
    if (!module || !kind.haveModifications) continue;
    PlayerItemPtr& nested = (*record).*mount.record;
    // A module gets a fresh identity even when its weapon is recorded with kNoHash. Its own inc is
    // -1, and the parent fields set below say where its weapon is.
    nested = CreatePlayerItem(*module, {Side::kModule, -1}, module->slots);
    nested->mType = mount.type;
    nested->attachParentSide = place.side;
    nested->attachParentInc = place.inc;
  }
  return record;
}

ItemInfoPtr CreateItemByPlayerItem(const PlayerItem& record) {
  const ItemBase* kind = ItemsDatabase::GetItemById(record.itemID);
  auto item = std::make_shared<ItemInfo>(kind, record.curStuck, record.curAmmo, record.ammoDamaged, record.damaged);
  if (kind->IsNote()) item->notetext = record.noteText;

  for (const Mount& mount : kMounts) {
    const PlayerItemPtr& nested = record.*mount.record;
    // A module on a mount that the kind does not allow is left out.
    if (!nested || !mount.IsOn(*kind)) continue;
    ItemInfoPtr& module = (*item).*mount.item;
    module = CreateItemByPlayerItem(*nested);
    module->slots = nested->slots.value_or(Cells());
  }
  return item;
}

std::optional<PlayerItems> SaveContents(const ItemInfo& container, int side) {
  PlayerItems saved;
  for (const ItemInfo::Entry& entry : container.GetAllItemsShifted()) {
    // The size so far is the next number, so three items are saved as 0, 1 and 2 whatever entries
    // they had in the grid.
    const Place place{side, static_cast<int>(saved.size())};
    saved.push_back(CreatePlayerItem(*entry->itemInfo, place, entry->slots, entry->rotated, kNoHash));
    saved.back()->savedItems = SaveContents(*entry->itemInfo);
  }
  return saved.empty() ? std::nullopt : std::optional(saved);
}

ItemInfoPtr RestoreItem(const PlayerItemPtr& saved, std::vector<ItemInfoPtr>& leftOver) {
  ItemInfoPtr item;
  if (saved) Guarded([&] { item = CreateItemByPlayerItem(*saved); });
  // The contents go in before the item itself is given a place, so a bag that ends up in leftOver
  // still holds what fitted into it.
  if (item) RestoreContents(*item, saved->savedItems.value_or(PlayerItems()), leftOver);
  return item;
}

void RestoreContents(ItemInfo& container, const PlayerItems& saved, std::vector<ItemInfoPtr>& leftOver) {
  // An item made from a record has no grid yet, so this has to come before cells are looked for.
  container.Init();
  for (const PlayerItemPtr& record : saved) {
    const ItemInfoPtr item = RestoreItem(record, leftOver);
    if (!item) continue;
    const Vec2 cell = record->slots && !record->slots->empty() ? record->slots->front() : kNoCell;
    const std::optional<Cells> cells = container.GetEmptySlots(item->itemBase, cell, record->rotated);
    if (cells && container.AddItem(item, *cells, record->rotated) >= 0) continue;
    Log::Error(
        "не вышло положить итем в рюкзак при загрузки сохранения \n            итем: name: {2}, index: {0}, inc: {1}",
        -1, record->whatInc, item->itemBase->name);
    leftOver.push_back(item);
  }
}

}  // namespace df
