/*
 * Builds a grid of slots and lays item tiles over them. `Resize` has to come before `SetupItem`,
 * because a tile is placed by looking up the cells that its record names. Cells and tiles are both
 * children of the grid and are positioned by the same `AddAt`, which keeps them aligned even where
 * pockets stand apart. All the cells under a tile refer to that one tile.
 */
#include "game/inventory/screen/backpack_ui_control.h"

#include "game/inventory/screen/inventory_item.h"
#include "game/inventory/screen/inventory_slot.h"

namespace df {
namespace {

constexpr int kMostColumns = 6;
constexpr int kMostPockets = 5;
constexpr float kPocketGap = 8;

}  // namespace

REGISTER_COMPONENT(BackpackUIControl);

void BackpackUIControl::Describe(Type<BackpackUIControl>& type) {
  type.Field("side", &BackpackUIControl::side);
  type.Field("cellPrefab", &BackpackUIControl::cellPrefab);
}

void BackpackUIControl::Resize(int xSize, int ySize) {
  // Tiles are children too, so the old items go together with the old cells.
  for (const Ref<Object>& child : GetObject().Children()) child->DestroyNow();
  cells.clear();
  // A width of 8 is cut to 5 columns with pockets and to 6 without.
  const int columns = std::min(xSize, HasPockets() ? kMostPockets : kMostColumns);
  for (int y = 0; y < ySize; ++y) {
    for (int x = 0; x < columns; ++x) {
      InventorySlot& cell = *AddAt(cellPrefab, Vec2(x, y), Vec2(1)).Get<InventorySlot>();
      cell.GetObject().SetName(fmt::format("{},{}", x, y));
      cell.kind = side == Side::kModule ? InventorySlot::Kind::attachment : InventorySlot::Kind::cell;
      cell.side = side;
      cell.slotIndex = Vec2(x, y);
      // Each pocket column is a group of its own, and a drag refuses to lay an item across two
      // groups.
      cell.group = HasPockets() ? x : 0;
      cells.emplace_back(cell);
    }
  }
  // There is one gap fewer than columns: 4 pockets take 4 * 58 + 3 * 8 = 256 units.
  const float gaps = HasPockets() ? kPocketGap * static_cast<float>(columns - 1) : 0;
  Get<Rect>()->SetSizeDelta(cells.empty() ? Vec2() : Vec2(columns, ySize) * kCellSize + Vec2(gaps, 0));
}

Object& BackpackUIControl::AddAt(const Template& source, Vec2 cell, Vec2 cellsCovered) {
  const Vec2 topLeft(0, 1);
  Object& added = source.Instantiate(&GetObject());
  Rect& rect = *added.Get<Rect>();
  rect.SetAnchors(topLeft, topLeft);
  rect.SetPivot(topLeft);
  rect.SetSizeDelta(cellsCovered * kCellSize);
  // Rows count downwards while the interface's y grows upwards, hence the minus. With pockets,
  // cell (2, 1) lies at x = 2 * (58 + 8) = 132 and y = -58.
  rect.SetAnchoredPosition({cell.x * (kCellSize + (HasPockets() ? kPocketGap : 0)), -cell.y * kCellSize});
  return added;
}

Ref<InventorySlot> BackpackUIControl::CellAt(Vec2 cell) const {
  const auto found = std::ranges::find(cells, cell, [](const Ref<InventorySlot>& slot) { return slot->slotIndex; });
  return found == cells.end() ? nullptr : *found;
}

void BackpackUIControl::SetupItem(const PlayerItemPtr& record, const ItemInfoPtr& item) {
  const df::Cells covered = record->slots.value_or(df::Cells());
  // The first of the record's cells must be its top left one, because the tile is hung from it.
  const Ref<InventorySlot> first = covered.empty() ? nullptr : CellAt(covered.front());
  if (!first) return;
  // A module is shown by its slot itself, with no tile spread over the grid.
  if (side == Side::kModule) return first->SetupItem(record, item);

  Object& object = AddAt(first->complexImagePrefab, covered.front(), FootprintOf(*item->itemBase, record->rotated));
  const Ref<InventoryItem> tile = object.Get<InventoryItem>();
  tile->SetupInventoryItem(record, item, *first);
  for (const Vec2& cell : covered) {
    // With the tile set on all its cells, a drop or a removal can find it from whichever one it
    // meets.
    if (const Ref<InventorySlot> slot = CellAt(cell)) slot->inventoryItem = tile;
  }
}

// The other cells that the tile covered are free as soon as it is gone.
void BackpackUIControl::RemoveItem(Vec2 cell) {
  if (const Ref<InventorySlot> slot = CellAt(cell)) slot->RemoveItem();
}

}  // namespace df
