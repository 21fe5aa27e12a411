/*
 * Builds live items and keeps the grid of those that are containers. The grid is held in two views
 * that must agree: occupancy and pocket by cell, and the items by entry index. Init sizes them
 * together, AddItem and RemoveItem change them together, and lookups go through bounds checks that
 * turn a bad cell or index into a failure value. A placement first finds free cells with
 * GetEmptySlots and then commits them with AddItem; replacing lifts the old entry out beforehand
 * and puts it back if the new item does not fit.
 */
#include "game/records/item_info.h"

#include <numeric>

#include "game/records/item_base.h"
#include "platform/core/random.h"

namespace df {
namespace {

// A request above full is capped. With full at 100, kRandomlyWorn gives 40 to 100, and asking for
// 150 gives 100.
int StartingDurability(int full, int asked) {
  if (asked == ItemInfo::kFull || asked > full) return full;
  if (asked == ItemInfo::kRandomlyWorn)
    return RoundToInt(RandomFloat(ItemInfo::kMostWorn, 1) * static_cast<float>(full));
  return asked;
}

}  // namespace

ItemInfo::ItemInfo(const ItemBase* itemBase, int curStuck, int curAmmo, int ammoDamaged, int damaged)
    : itemBase(itemBase), curStuck(curStuck), curAmmo(curAmmo), ammoDamaged(ammoDamaged) {
  // A null kind is only logged: the item is still built, with a full durability of 0, and the grid
  // methods treat it as having no grid.
  if (!itemBase) Log::Error("NULL ITEM!");
  this->damaged = StartingDurability(itemBase ? itemBase->damaged : 0, damaged);
}

ItemInfoPtr MakeItem(const ItemBase* kind, int count, int durability) {
  auto item = std::make_shared<ItemInfo>(kind, count, 0, 0, durability);
  // The constructor makes no grid, so a container built without this call would refuse every item.
  item->Init();
  return item;
}

void ItemInfo::Describe(Type<ItemInfo>& type) {
  type.Field("itemBase", &ItemInfo::itemBase);
  type.Field("curStuck", &ItemInfo::curStuck);
  type.Field("curAmmo", &ItemInfo::curAmmo);
  type.Field("ammoDamaged", &ItemInfo::ammoDamaged);
  type.Field("damaged", &ItemInfo::damaged);
  type.Field("notetext", &ItemInfo::notetext);
}

void ItemInfo::Init() {
  if (!itemBase || (!itemBase->IsBag() && itemBase->type != ItemType::storage)) return;
  const auto cells = static_cast<std::size_t>(itemBase->backX) * static_cast<std::size_t>(itemBase->backY);
  cellStatus.assign(cells, false);
  groupsStatus.assign(cells, 0);
  backpackItems.assign(cells, nullptr);
  // GetEmptySlots demands one group for the whole footprint, so with a number per cell a 2x1 item
  // never fits in pants. Elsewhere all cells share group 0.
  if (itemBase->type == ItemType::pants) std::iota(groupsStatus.begin(), groupsStatus.end(), 0);
}

// Written so that a coordinate that is not a number fails.
bool ItemInfo::InGrid(Vec2 cell) const {
  // HasGrid comes first because itemBase may be null in an item without a grid.
  return HasGrid() && cell.x >= 0 && cell.y >= 0 && cell.x < itemBase->backX && cell.y < itemBase->backY;
}

// Each coordinate is truncated before the row is multiplied: in a grid 4 wide, (2.7, 1.5) is 1 * 4
// + 2 = 6. There is no bounds check here, so callers pass cells that InGrid has accepted.
std::size_t ItemInfo::CellIndex(Vec2 cell) const {
  return static_cast<std::size_t>(cell.y) * itemBase->backX + static_cast<std::size_t>(cell.x);
}

std::optional<Cells> ItemInfo::Footprint(const ItemBase* item, Vec2 cell, bool rotated) const {
  if (!item || !InGrid(cell)) return std::nullopt;
  const IVec2 first(cell);
  // Rotation swaps the sides. A 1x2 item at (3, 0) fits in a 4x4 grid, but rotated it would end at
  // x = 5 and is refused.
  const IVec2 end = first + (rotated ? IVec2(item->sizeY, item->sizeX) : IVec2(item->sizeX, item->sizeY));
  if (end.x > itemBase->backX || end.y > itemBase->backY) return std::nullopt;
  Cells cells;
  for (int y = first.y; y < end.y; ++y) {
    for (int x = first.x; x < end.x; ++x) cells.emplace_back(x, y);
  }
  return cells;
}

ItemInfo::Entry ItemInfo::EntryAt(int index) const {
  return index >= 0 && index < std::ssize(backpackItems) ? backpackItems[index] : nullptr;
}

void ItemInfo::Mark(const Cells& cells, bool occupied) {
  for (const Vec2& cell : cells) cellStatus[CellIndex(cell)] = occupied;
}

std::optional<Cells> ItemInfo::GetEmptySlots(const ItemBase* item, int x, int y, bool rotated) const {
  return GetEmptySlots(item, Vec2(x, y), rotated);
}

// Footprint has checked the bounds before any cell is looked up. An item with a side of 0 yields
// an empty list, not nullopt, and AddItem refuses that.
std::optional<Cells> ItemInfo::GetEmptySlots(const ItemBase* item, Vec2 cell, bool rotated) const {
  std::optional<Cells> cells = Footprint(item, cell, rotated);
  const auto usable = [&](Vec2 other) {
    return !cellStatus[CellIndex(other)] && groupsStatus[CellIndex(other)] == groupsStatus[CellIndex(cell)];
  };
  return cells && std::ranges::all_of(*cells, usable) ? cells : std::nullopt;
}

std::vector<Vec3> ItemInfo::GetEmptySlots() const {
  std::vector<Vec3> free;
  for (int i = 0; i < std::ssize(cellStatus); ++i) {
    if (!cellStatus[i]) free.emplace_back(i % itemBase->backX, i / itemBase->backX, groupsStatus[i]);
  }
  return free;
}

int ItemInfo::GetEmptyIndex(int index) const {
  if (index == kAnyEntry) {
    const auto free = std::ranges::find(backpackItems, Entry());
    return free == backpackItems.end() ? -1 : static_cast<int>(free - backpackItems.begin());
  }
  if (index < 0 || index >= std::ssize(backpackItems)) return -1;
  if (!backpackItems[index]) return index;
  Log::Error("ячейка {0} уже занята", index);
  return -1;
}

std::vector<ItemInfo::Entry> ItemInfo::GetAllItems() const {
  // The nulls are kept so that positions still match the entry indices.
  return GetAllItemsShifted().empty() ? std::vector<Entry>() : backpackItems;
}

std::vector<ItemInfo::Entry> ItemInfo::GetAllItemsShifted() const {
  std::vector<Entry> used = backpackItems;
  std::erase(used, nullptr);
  return used;
}

std::vector<ItemInfoPtr> ItemInfo::GetAllItemsByItem(const ItemInfo& info) const {
  std::vector<ItemInfoPtr> alike;
  for (const Entry& entry : backpackItems) {
    alike.push_back(entry && entry->itemInfo->itemBase == info.itemBase ? entry->itemInfo : nullptr);
  }
  return alike;
}

// Compares the pointer, not the kind, so another stack of the same item does not match.
Vec2 ItemInfo::GetFirstSlotOfItem(const ItemInfoPtr& info) const {
  for (const Entry& entry : backpackItems) {
    if (entry && entry->itemInfo == info) return entry->slots.front();
  }
  return {-1, -1};
}

ItemInfoPtr ItemInfo::GetItemByIndex(int num) const {
  if (num >= std::ssize(backpackItems)) Log::Error("Нет такого итема");
  const Entry entry = EntryAt(num);
  return entry ? entry->itemInfo : nullptr;
}

// Checks that the cells lie in the grid but not that they are free; that is left to the caller.
// All checks come before the first change, so a failure leaves the grid as it was.
int ItemInfo::AddItem(ItemInfoPtr info, const Cells& cells, bool rotated, int index) {
  if (!info || cells.empty() || !std::ranges::all_of(cells, [this](Vec2 cell) { return InGrid(cell); })) return -1;
  index = GetEmptyIndex(index);
  if (index == -1) {
    Log::Error("no index");
    return -1;
  }
  backpackItems[index] = std::make_shared<BackpackItem>(BackpackItem{std::move(info), cells, rotated});
  Mark(cells, true);
  return index;
}

// Changes occupancy only. No entry is created or removed, so cells filled this way belong to no
// item.
void ItemInfo::FillSlots(const ItemBase* item, int x, int y, bool rotated, bool what) {
  if (const std::optional<Cells> cells = Footprint(item, Vec2(x, y), rotated)) Mark(*cells, what);
}

void ItemInfo::RemoveItem(int num) { RemoveItem(EntryAt(num)); }

void ItemInfo::RemoveItem(const Entry& entry) {
  const auto place = std::ranges::find(backpackItems, entry);
  // The null test is needed because a null entry would match the first empty place.
  if (!entry || place == backpackItems.end()) return Log::Error("нет такого итема");
  Mark(entry->slots, false);
  // The place is emptied, not erased, so the indices of the other entries stay valid.
  place->reset();
}

void ItemInfo::RemoveAllItems() {
  if (HasGrid()) Init();
}

int ItemInfo::PlaceItem(const PlayerItem* replaced, const PlayerItem& replacing, ItemInfoPtr item, float x, float y,
                        bool rotated) {
  Log::Message("replaced: {} replacing: {}", replaced ? "PlayerItem" : "", "PlayerItem");
  const int index = (replaced ? *replaced : replacing).whatInc;
  if (!item || index < 0 || index >= std::ssize(backpackItems)) return -1;
  // Lifting the old entry first frees its cells for the test. A 2x1 item at (0, 0) can thus move
  // to (1, 0), although it covers (1, 0) itself.
  BackupItem(index);
  if (const std::optional<Cells> cells = GetEmptySlots(item->itemBase, {x, y}, rotated); cells && !cells->empty()) {
    // Forgets the replaced entry, so a later RestoreItem cannot bring it back over the new one.
    backupItem = nullptr;
    return AddItem(std::move(item), *cells, replacing.rotated, index);
  }
  RestoreItem(index);
  return -1;
}

bool ItemInfo::ChangeStuckItem(const PlayerItem& record) {
  const Entry entry = EntryAt(record.whatInc);
  if (entry) entry->itemInfo->curStuck = record.curStuck;
  return entry != nullptr;
}

// Holds a single entry: another call overwrites the one lifted before.
void ItemInfo::BackupItem(int whatInc) {
  backupItem = EntryAt(whatInc);
  RemoveItem(backupItem);
}

// Marks the old cells without testing them, so nothing may have taken them since BackupItem. The
// backup is used up, and a second call does nothing.
void ItemInfo::RestoreItem(int whatInc) {
  if (!backupItem || whatInc < 0 || whatInc >= std::ssize(backpackItems)) return;
  Mark(backupItem->slots, true);
  backpackItems[whatInc] = std::exchange(backupItem, nullptr);
}

// Both tests try the move on a copy of the grid.
bool ItemInfo::CanReplaceItems(const PlayerItem& replaced, const ItemInfo& item, std::optional<Vec2> slot,
                               std::optional<bool> rotated) const {
  const Entry leaving = EntryAt(replaced.whatInc);
  if (!leaving) return false;
  // The copy shares the entries but has its own cell marks and places, so removing from it leaves
  // this grid untouched.
  ItemInfo trial = *this;
  trial.RemoveItem(leaving);
  return trial.GetEmptySlots(item.itemBase, slot.value_or(leaving->slots.front()), rotated.value_or(replaced.rotated))
      .has_value();
}

bool ItemInfo::CanReplaceSameItems(const PlayerItem& replaced, const PlayerItem& replacing,
                                   const ItemInfo& replacedItem, const ItemInfo& replacingItem, float x,
                                   float y) const {
  const Entry under = EntryAt(replaced.whatInc);
  const Entry over = EntryAt(replacing.whatInc);
  if (!under || !over || under == over || !replacing.slots || replacing.slots->empty()) return false;
  ItemInfo trial = *this;
  trial.RemoveItem(under);
  // The replacing item still lies in the trial here, so its target may not overlap its own old
  // cells. If it covers (1, 0) and (2, 0), dropping it on a 1x1 item at (0, 0) fails, because it
  // would need (1, 0) again.
  const std::optional<Cells> target = trial.GetEmptySlots(replacingItem.itemBase, {x, y}, replacing.rotated);
  if (!target) return false;
  trial.RemoveItem(over);
  // The target is marked before the last test, so that the replaced item cannot be given cells
  // that the other now covers.
  trial.Mark(*target, true);
  return trial.GetEmptySlots(replacedItem.itemBase, replacing.slots->front(), replaced.rotated).has_value();
}

}  // namespace df
