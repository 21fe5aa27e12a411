// The hub's side of the inventory screen: which tile lies where.

#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/inventory/screen/backpack_ui_control.h"
#include "game/inventory/screen/inventory_drag_system.h"
#include "game/inventory/screen/inventory_inspect_menu.h"
#include "game/inventory/screen/inventory_item.h"
#include "game/inventory/screen/inventory_slot.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_graph.h"

namespace df {
namespace {

// PlaceWaitingTiles holds tiles back while needWait, which OpenGrid sets to this, is above zero.
constexpr int kFramesToLayOut = 3;

}  // namespace

void UIManager::InventoryWidgets::Describe(Type<InventoryWidgets>& type) {
  type.Field("grids", &InventoryWidgets::grids);
  type.Field("panels", &InventoryWidgets::panels);
  type.Field("inspectName", &InventoryWidgets::inspectName);
}

// Fills both maps by whatInc. The other methods look body slots up with at(), which throws for a
// missing one, so this has to run before any tile is set or removed. Copies are optional and are
// tested with contains().
void UIManager::FindBodySlots() {
  for (const Ref<InventorySlot>& slot : GetObject().GetAllInTree<InventorySlot>()) {
    if (slot->kind == InventorySlot::Kind::body) inventory.bodySlots[slot->whatInc] = slot;
    if (slot->kind == InventorySlot::Kind::quickAccess) inventory.copies[slot->whatInc] = slot;
  }
}

// Opening only tells the drag system. Closing also ends any inspection and gives up the storage,
// which clears its grid.
void UIManager::SetInventoryOpen(bool open) {
  InventoryDragSystem::Instance->SetInventory(open);
  if (open) return;
  InventoryInspectMenu::Instance->StopInspectAnyItem();
  StopInspectStorage();
}

Ref<InventoryItem> UIManager::BodyTile(int whatInc) const { return inventory.bodySlots.at(whatInc)->inventoryItem; }

void UIManager::SetupPlayerItemSprite(const PlayerItemPtr& record, const ItemInfoPtr& item) {
  const BodyPlace* place = BodyPlace::Find(record->whatInc);
  if (!place) return;
  // An item that is itself a container brings its own grid, sized from its record. Places without
  // a grid have kNone here.
  if (place->gridSide != BodyPlace::kNone) OpenGrid(place->gridSide, *item->itemBase);
  inventory.bodySlots.at(place->slot)->SetupItem(record, item);
  if (inventory.copies.contains(place->slot)) inventory.copies[place->slot]->SetupItem(record, item);
}

void UIManager::RemovePlayerSprite(int whatInc) {
  const BodyPlace* place = BodyPlace::Find(whatInc);
  if (!place) return;
  if (place->gridSide != BodyPlace::kNone) CloseGrid(place->gridSide);
  inventory.bodySlots.at(whatInc)->RemoveItem();
  if (inventory.copies.contains(whatInc)) inventory.copies[whatInc]->RemoveItem();
}

void UIManager::ClearAll() {
  for (const BodyPlace& place : kBodyPlaces) RemovePlayerSprite(place.slot);
  ClearStorageItems();
}

void UIManager::OpenGrid(int side, const ItemBase& container) {
  inventory.panels.at(side)->SetActive(true);
  inventory.grids.at(side)->Resize(container.backX, container.backY);
  // The count is shared by all grids, so opening one holds back new tiles for every side, and
  // opening a second starts the count again.
  needWait = kFramesToLayOut;
}

// The contents go first, while the cells still exist to be walked. The zero size matters beyond
// looks: IsStorageOpen takes a grid without cells as closed.
void UIManager::CloseGrid(int side) {
  ClearBugItems(side);
  inventory.grids.at(side)->Resize(0, 0);
  inventory.panels.at(side)->SetActive(false);
}

void UIManager::SetupBackpackSprite(const PlayerItemPtr& record, const ItemInfoPtr& item) {
  // Each tile passes through the queue, even when nothing has to wait. Records for a side without
  // a grid are left out here, which is what lets PlaceWaitingTiles use at().
  if (inventory.grids.contains(record->whatSide)) inventory.waiting.emplace_back(record, item);
  PlaceWaitingTiles();
}

void UIManager::PlaceWaitingTiles() {
  if (needWait > 0) return;
  // The queue is emptied before the loop, so a tile queued during SetupItem would not disturb the
  // iteration.
  for (const auto& [record, item] : std::exchange(inventory.waiting, {})) {
    inventory.grids.at(record->whatSide)->SetupItem(record, item);
  }
}

void UIManager::RemoveBackpackSprite(const PlayerItem& record) {
  if (!inventory.grids.contains(record.whatSide) || !record.slots || record.slots->empty()) return;
  // A tile may be removed before it was ever placed. Without this it would appear once the wait is
  // over. It is matched by place, not by pointer.
  std::erase_if(inventory.waiting, [&](const auto& tile) { return Place::Of(*tile.first) == Place::Of(record); });
  inventory.grids[record.whatSide]->RemoveItem(record.slots->front());
}

void UIManager::ClearBugItems(int side) {
  std::erase_if(inventory.waiting, [side](const auto& tile) { return tile.first->whatSide == side; });
  for (const Ref<InventorySlot>& cell : inventory.grids.at(side)->Cells()) {
    // The inspection is stopped before the cell is emptied, since the record is read from the
    // cell's tile.
    if (cell->IsFull()) InventoryInspectMenu::Instance->StopInspectItem(*cell->inventoryItem->playerItem);
    cell->RemoveItem();
  }
}

// Judged by cells and not by the panel, because CloseStorage hides the panel but keeps the cells,
// and ReopenStorage relies on that to show it again.
bool UIManager::IsStorageOpen() const { return !inventory.grids.at(Side::kStorage)->Cells().empty(); }

void UIManager::SetupInspectStorage(int storageId) {
  // A second request while a storage is open is ignored, so its tiles and name stay.
  if (IsStorageOpen()) return;
  const ItemBase& container = *ItemsDatabase::GetItemById(storageId);
  OpenGrid(Side::kStorage, container);
  inventory.inspectName->SetText(container.name);
  if (!InventoryDragSystem::Instance->IsEnabled()) ScreenGraph::Send("OpenInventory");
}

void UIManager::ClearStorageItems() { CloseGrid(Side::kStorage); }

void UIManager::StopInspectStorage() {
  if (PI) PI->CmdStopInspectStorage();
  ClearStorageItems();
}

void UIManager::CloseStorage() { inventory.panels.at(Side::kStorage)->SetActive(false); }

void UIManager::ReopenStorage() { inventory.panels.at(Side::kStorage)->SetActive(IsStorageOpen()); }

}  // namespace df
