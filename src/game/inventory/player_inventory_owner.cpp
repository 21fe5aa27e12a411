/*
 * Serves the player at this machine: Update turns keys and buttons into requests, and the OnTarget
 * methods show on screen what has changed in the inventory. An announced record is turned back
 * into an item, drawn on the body or in a grid according to its side, and passed to the inspect
 * menu. Nearly all drawing goes through Hub, so the UIManager must exist before these methods run.
 */
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/inventory/screen/inventory_drag_system.h"
#include "game/inventory/screen/inventory_inspect_menu.h"
#include "game/records/item_base.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace df {
namespace {

UIManager& Hub() { return **UIManager::Instance; }

}  // namespace

void PlayerInventory::Update() {
  // Other players' inventories must not react to the keys pressed here.
  if (!IsOwner()) return;
  if (Controls::Clicked("bPickup")) InteractRequest();
  for (int slot = 0; slot < std::ssize(kQuickAccessSlots); ++slot) {
    // Keys count from 1 and slots from 0, so key "1" asks for slot 0.
    if (Input::KeyDown(std::to_string(slot + 1))) CmdTakeInHands(slot);
  }
  if (Input::KeyDown("I")) {
    // A drag in progress is ended before the click changes the inventory window.
    InventoryDragSystem::Instance->StopDragItem();
    Button::Find("Game", "Inventory")->Click();
  }
  if (Input::KeyDown("T") && inspectStorage) LogStorage();
}

void PlayerInventory::LogStorage() const {
  const std::vector<ItemInfo::Entry> entries = inspectStorage->GetAllItemsShifted();
  if (!entries.empty()) Log::Message("{} предметов в ящике", entries.size());
  for (const ItemInfo::Entry& entry : entries) {
    // Looks one level deep: a backpack in the storage has its own contents counted, but not those
    // of containers inside it.
    if (entry->itemInfo->itemBase->type != ItemType::backpack) continue;
    Log::Message("В нем {} предметов", entry->itemInfo->GetAllItemsShifted().size());
  }
}

void PlayerInventory::ViewItem(const std::string& name) const { Hub().SetItemName(name); }

void PlayerInventory::UnViewItem() const { Hub().DisableItemName(); }

void PlayerInventory::OnTargetPickupItem(const PlayerItemPtr& playerItem) {
  const int side = playerItem->whatSide;
  // A record without a side is the notice of an empty storage. It opens the panel and stops there,
  // as it describes no item to draw.
  if (side == Side::kNone || side == Side::kStorage) Hub().SetupInspectStorage(playerItem->storageId);
  if (side == Side::kNone) return;

  const ItemInfoPtr item = CreateItemByPlayerItem(*playerItem);
  playerItem->inUse = false;
  side == Side::kBody ? Hub().SetupPlayerItemSprite(playerItem, item) : Hub().SetupBackpackSprite(playerItem, item);
  InventoryInspectMenu::Instance->UpdateItem(item, playerItem);
}

void PlayerInventory::OnTargetRemoveItem(const PlayerItemPtr& playerItem, bool dropped) {
  playerItem->whatSide == Side::kBody ? Hub().RemovePlayerSprite(playerItem->whatInc)
                                      : Hub().RemoveBackpackSprite(*playerItem);
  // The inspect menu closes only when the item is really gone. A move also removes the sprite, but
  // the menu stays open and is updated when the item is announced again.
  if (dropped) InventoryInspectMenu::Instance->StopInspectItem(*playerItem);
}

void PlayerInventory::OnTargetClearBackpack(int whatBug) {
  // Each bag number clears its own part of the screen, and an unknown number clears nothing.
  if (whatBug == Bag::kBackpack) Hub().ClearBugItems(Side::kBackpack);
  if (whatBug == Bag::kPants) Hub().ClearBugItems(Side::kPants);
  if (whatBug == Bag::kStorage) Hub().ClearStorageItems();
}

void PlayerInventory::OnTargetStopInspectStorage() { Hub().ClearStorageItems(); }

void PlayerInventory::OnTargetNoSpaceInventoryPopup() { Hub().NoSpaceInventory(); }

}  // namespace df
