/*
 * Fills a panel with the details of one item and passes the player's choices on to the hub.
 * `InspectItem` stores the item and its record first, because the steps that show modules, actions
 * and condition read them from there. A change to the same item runs all of that again. The panel
 * and the open storage take turns on the screen, so opening one closes the other.
 */
#include "game/inventory/screen/inventory_inspect_menu.h"

#include "game/interface/ui_manager.h"
#include "game/inventory/durability.h"
#include "game/inventory/places.h"
#include "game/inventory/screen/backpack_ui_control.h"
#include "game/inventory/screen/inventory_item_visual.h"
#include "game/inventory/screen/split_control.h"
#include "game/records/item_base.h"
#include "game/records/singleton.h"
#include "platform/core/random.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace df {
namespace {

using Self = InventoryInspectMenu;

/// By `DamageCategory`. Each has a second wording, which shows now and then.
constexpr std::array kConditions{"Ruined", "BadlyDamaged", "Damaged", "Worn", "Pristine"};
constexpr int kSecondWordingPercent = 11;

}  // namespace

REGISTER_COMPONENT(InventoryInspectMenu);

void InventoryInspectMenu::Describe(Type<InventoryInspectMenu>& type) {
  type.Field("inspectGo", &Self::inspectGo);
  type.Field("itemName", &Self::itemName);
  type.Field("itemDesc", &Self::itemDesc);
  type.Field("itemDamageCategory", &Self::itemDamageCategory);
  type.Field("itemDamageCategoryImage", &Self::itemDamageCategoryImage);
  type.Field("itemDamageCategoryColors", &Self::itemDamageCategoryColors);
  type.Field("vis", &Self::vis);
  type.Field("attachMenu", &Self::attachMenu);
  type.Field("BUIC_attachments", &Self::BUIC_attachments);
  type.Field("useButton", &Self::useButton);
  type.Field("unloadButton", &Self::unloadButton);
  type.Field("split", &Self::split);

  type.Operation("Use", &Self::Use);
  type.Operation("Unload", &Self::Unload);
  type.Operation("Drop", &Self::Drop);
  type.Operation("Dismiss", &Self::Dismiss);
}

void InventoryInspectMenu::OnWake() { ClaimInstance(Instance, this); }

void InventoryInspectMenu::InspectItem(ItemInfoPtr item, PlayerItemPtr record) {
  inspectItem = std::move(item);
  playerItem = std::move(record);
  inspectGo->SetActive(true);
  itemName->SetText(inspectItem->itemBase->name);
  itemDesc->SetText(inspectItem->itemBase->description);
  ShowModules();
  ShowActions();
  ShowCondition();
  vis->EnableRender(*inspectItem);
  // The storage gives up its room to the panel; `Dismiss` brings it back.
  UIManager::Instance->CloseStorage();
}

void InventoryInspectMenu::ShowModules() {
  const int mounts = Mount::CountOn(*inspectItem->itemBase);
  attachMenu->SetActive(mounts > 0);
  // One row with a cell for each mount. It is rebuilt each time, which also clears the modules of
  // the item shown before.
  BUIC_attachments->Resize(mounts, 1);
  for (const Mount& mount : kMounts) {
    const ItemInfoPtr& module = (*inspectItem).*mount.item;
    // A module that cannot be taken off gets no tile, since a tile could be dragged away.
    if (module && mount.removable) BUIC_attachments->SetupItem((*playerItem).*mount.record, module);
  }
}

void InventoryInspectMenu::ShowActions() {
  const ItemBase& kind = *inspectItem->itemBase;
  const bool supply = kind.type == ItemType::ammo || kind.type == ItemType::material || kind.type == ItemType::foodHeal;
  const bool useEnable = supply && kind.canBeUsed;
  // Two things can be unloaded: a weapon, as `CanUnload` decides from its ammo, and a box of
  // supplies that still has something in it.
  const bool unloadEnable = kind.CanUnload(inspectItem->curAmmo) || (supply && kind.isBox && inspectItem->curStuck > 0);
  // A single piece cannot be divided, so splitting starts at a count of 2.
  const bool splitEnable = supply && inspectItem->curStuck > 1;
  useButton->SetActive(useEnable);
  // Use comes first: a box that can be both used and unloaded shows only the use button.
  unloadButton->SetActive(unloadEnable && !useEnable);
  split->GetObject().SetActive(splitEnable);
  if (splitEnable) split->Begin(playerItem);
}

void InventoryInspectMenu::ShowCondition() {
  const DamageCategory category = GetItemDamageCategory(inspectItem->damaged, inspectItem->itemBase->damaged);
  // An invalid category has no row of its own and is shown as pristine. The row picks both the
  // wording and the colour, so `itemDamageCategoryColors` needs an entry for each of the five
  // conditions, or `at` throws.
  const auto row = static_cast<std::size_t>(category == DamageCategory::invalid ? DamageCategory::pristine : category);
  const char* wording = RandomInt(0, 100) < kSecondWordingPercent ? "2" : "";
  // The key ends in `Worn`, for example, or in `Worn2` for the second wording.
  itemDamageCategory->SetKey(fmt::format("UI/GameInventory/DamageCategories/{}{}", kConditions.at(row), wording));
  itemDamageCategoryImage->SetColor(itemDamageCategoryColors.at(row));
}

void InventoryInspectMenu::UpdateItem(const ItemInfoPtr& item, const PlayerItemPtr& record) {
  // Everything is shown afresh, because a change in ammo, count or modules can alter which buttons
  // apply. The condition's wording is drawn again too.
  if (Shows(*record)) InspectItem(item, record);
}

void InventoryInspectMenu::StopInspectItem(const PlayerItem& record) {
  if (Shows(record)) Dismiss();
}

// Leaves the storage closed, unlike `Dismiss`.
void InventoryInspectMenu::StopInspectAnyItem() {
  // `playerItem` doubles as the sign that the panel is open, so a repeated call does nothing.
  if (!playerItem) return;
  inspectItem = nullptr;
  playerItem = nullptr;
  BUIC_attachments->Resize(0, 0);
  vis->DisableRender();
  inspectGo->SetActive(false);
}

void InventoryInspectMenu::Dismiss() {
  StopInspectAnyItem();
  UIManager::Instance->ReopenStorage();
}

void InventoryInspectMenu::Use() { UIManager::Instance->UseItem(*inspectItem, playerItem); }

void InventoryInspectMenu::Unload() { UIManager::Instance->UnloadGun(playerItem); }

void InventoryInspectMenu::Drop() { UIManager::Instance->DropItem(playerItem); }

}  // namespace df
