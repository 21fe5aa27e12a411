/*
 * Draws one item as a tile and answers clicks and drags on it. The kind of slot decides the look:
 * grid cells get a background and a picture that turns with the item, while mounts and
 * quick-access buttons get a bare picture without text. A click on a quick-access tile takes the
 * item in hands, and on other tiles it opens the inspect panel. A drag is handed over to the drag
 * system.
 */
#include "game/inventory/screen/inventory_item.h"

#include "game/interface/ui_manager.h"
#include "game/inventory/screen/inventory_drag_system.h"
#include "game/inventory/screen/inventory_inspect_menu.h"
#include "game/inventory/screen/inventory_slot.h"
#include "game/records/item_base.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace df {
namespace {

using Kind = InventorySlot::Kind;

// A picture stays clear of the frame, and lies low to leave the title room.
constexpr float kIconMargin = 7;
constexpr float kIconDrop = 4;

std::string ValueOf(const ItemInfo& item) {
  const ItemBase& kind = *item.itemBase;
  // A gun shows its rounds, such as 12/30. With `curAmmo` at -1 it is treated like other items, by
  // its count.
  if (kind.IsGun() && item.curAmmo != -1) return fmt::format("{}/{}", item.curAmmo, kind.maxAmmo);
  // Stackable things show count and limit. Of those with a limit of 1, ammo shows its bare count
  // and the rest show nothing.
  if (kind.maxStuck != 1) return fmt::format("{}/{}", item.curStuck, kind.maxStuck);
  return kind.type == ItemType::ammo ? std::to_string(item.curStuck) : "";
}

}  // namespace

REGISTER_COMPONENT(InventoryItem);

Vec2 FootprintOf(const ItemBase& kind, bool rotated) {
  return rotated ? Vec2(kind.sizeY, kind.sizeX) : Vec2(kind.sizeX, kind.sizeY);
}

void ShowGridIcon(Picture& picture, const ItemBase& kind, bool rotated) {
  picture.SetSprite(kind.inventoryIcon ? kind.iIcon : kind.pIcon);
  Rect& rect = picture.GetRect();
  rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
  rect.SetAnchoredPosition({0, -kIconDrop});
  // The size is that of the upright item even when it is turned, because the rotation below
  // already swaps the sides. An item of 2 by 1 gets 116 - 14 = 102 by 58 - 14 = 44.
  rect.SetSizeDelta(FootprintOf(kind, false) * kCellSize - 2 * kIconMargin);
  picture.GetObject().SetLocalEuler({0, 0, rotated ? -90 : 0});
}

void InventoryItem::Describe(Type<InventoryItem>& type) {
  type.Field("itemImage", &InventoryItem::itemImage);
  type.Field("bgImage", &InventoryItem::bgImage);
  type.Field("titleTMP", &InventoryItem::titleTMP);
  type.Field("valueTMP", &InventoryItem::valueTMP);
}

void InventoryItem::SetupInventoryItem(const PlayerItemPtr& record, const ItemInfoPtr& item, InventorySlot& slot) {
  playerItem = record;
  info = item;
  inventorySlot = slot;
  const ItemBase& kind = *item->itemBase;
  // Keeps what follows the last slash. Without a slash, `npos` + 1 wraps to 0 and the whole name
  // stays.
  GetObject().SetName(kind.AssetName().substr(kind.AssetName().rfind('/') + 1));

  const bool bare = slot.kind == Kind::quickAccess || slot.kind == Kind::attachment;
  if (slot.kind == Kind::cell) {
    ShowGridIcon(*itemImage, kind, record->rotated);
  } else {
    const bool small = bare || slot.whatInc == BodySlot::kHands;
    // An item without `quickAccess` keeps its ordinary picture even in a small slot.
    itemImage->SetSprite(small && kind.quickAccess ? kind.qaIcon : kind.pIcon);
  }
  bgImage->SetEnabled(slot.kind == Kind::cell);
  // The labels are not touched for a bare tile, so its prefab can do without them.
  if (bare) return;
  titleTMP->SetText(kind.name);
  valueTMP->SetText(ValueOf(*item));
}

bool InventoryItem::IsQuickAccess() const { return inventorySlot && inventorySlot->kind == Kind::quickAccess; }

void InventoryItem::OnBeginDrag(const Finger&) { InventoryDragSystem::Instance->StartDragItem(*this); }

void InventoryItem::OnPointerClick(const Finger&) {
  const InventoryDragSystem& drags = **InventoryDragSystem::Instance;
  // A click that arrives during a drag must not open the panel.
  if (drags.IsDraging()) return;
  if (IsQuickAccess()) {
    // This works with the inventory screen closed too, while inspecting needs it open.
    UIManager::Instance->TakeInHands(QuickAccessNumberOf(inventorySlot->whatInc));
  } else if (drags.IsEnabled()) {
    InventoryInspectMenu::Instance->InspectItem(info, playerItem);
  }
}

}  // namespace df
