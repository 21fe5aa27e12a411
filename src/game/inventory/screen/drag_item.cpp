/*
 * Carries an item's picture along with the pointer and works out anew on each update what letting
 * go would do. `Judge` looks at what lies below and passes it to the check for a body place, a
 * mount, a quick-access button or a grid. The check returns a request to the hub, or nothing if
 * the drop is refused. That result colours the slots, and on release it is run before the drag is
 * ended.
 */
#include "game/inventory/screen/drag_item.h"

#include "game/interface/ui_manager.h"
#include "game/inventory/screen/inventory_drag_system.h"
#include "game/inventory/screen/inventory_inspect_menu.h"
#include "game/inventory/screen/inventory_item.h"
#include "game/inventory/screen/inventory_slot.h"
#include "game/records/item_base.h"
#include "platform/ui/picture.h"

namespace df {
namespace {

using Kind = InventorySlot::Kind;

/// The quick-access buttons before this one only mirror weapons.
constexpr int kFirstOpenQuickAccess = 4;

UIManager& Hub() { return **UIManager::Instance; }

}  // namespace

REGISTER_COMPONENT(DragItem);

void DragItem::Describe(Type<DragItem>& type) { type.Field("icon", &DragItem::icon); }

void DragItem::Setup(InventoryItem& tile) {
  record = tile.playerItem;
  item = tile.info->itemBase;
  rotated = record->rotated;
  Follow();
}

void DragItem::Update() {
  // Turning a square item would not change the cells it covers, so it is skipped.
  if (Input::SecondaryDown() && item->sizeX != item->sizeY) rotated = !rotated;
  Follow();
  const Action curAction = Judge();
  // The request must run before `StopDragItem`, which destroys this object and with it the
  // `record` that the request reads. Nothing may use the members after that call.
  if (Input::PointerUp() && curAction) curAction();
  if (!Input::PointerHeld()) InventoryDragSystem::Instance->StopDragItem();
}

void DragItem::Follow() {
  Get<Rect>()->SetSizeDelta(FootprintOf(*item, rotated) * kCellSize);
  ShowGridIcon(*icon, *item, rotated);
  GetObject().SetPosition({Input::PointerPosition(), 0});
}

DragItem::Slots DragItem::Probe() const {
  const Vec2 size = FootprintOf(*item, rotated);
  Slots found;
  for (float y = 0.5f; y < size.y; ++y) {
    for (float x = 0.5f; x < size.x; ++x) {
      // Aims at the middles of the cells, from the top left. An item of 2 by 1 is probed 29 units
      // to the left and right of the pointer, at its height.
      found.push_back(InventorySlot::At(Input::PointerPosition() + Vec2(x - size.x / 2, size.y / 2 - y) * kCellSize));
    }
  }
  return found;
}

// A slot that holds an item by itself is aimed at with the finger, and a grid with the whole picture.
DragItem::Action DragItem::Judge() const {
  if (const Ref<InventorySlot> aimed = InventorySlot::At(Input::PointerPosition());
      aimed && aimed->kind != Kind::cell) {
    Action action = JudgeSlot(*aimed);
    aimed->SetSpriteSelect(static_cast<bool>(action));
    return action;
  }

  Slots cells = Probe();
  // Places off the grid are dropped from the list, so that the remaining cells can still be lit as
  // refused. A grid drop is judged only if none was dropped.
  const bool allOnGrid = std::erase_if(cells, [](const auto& slot) { return !slot || slot->kind != Kind::cell; }) == 0;
  Action action = allOnGrid ? JudgeGridDrop(cells) : nullptr;
  for (const Ref<InventorySlot>& cell : cells) cell->SetSpriteSelect(static_cast<bool>(action));
  return action;
}

DragItem::Action DragItem::JudgeSlot(InventorySlot& target) const {
  if (target.kind == Kind::body) return JudgeBodyDrop(target);
  if (target.kind == Kind::attachment) return JudgeAttachmentDrop(target);
  const int number = QuickAccessNumberOf(target.whatInc);
  // What is worn on the body cannot be put on a quick-access button.
  if (!item->quickAccess || number < kFirstOpenQuickAccess || record->whatSide == Side::kBody) return nullptr;
  return [this, number] { Hub().PlaceToQuickAccess(record, number); };
}

DragItem::Action DragItem::JudgeBodyDrop(InventorySlot& target) const {
  const BodyPlace& place = *BodyPlace::Find(target.whatInc);
  // Ammo needs more than a place of the right type: the gun that the place belongs to must take it
  // as well.
  if (!place.Takes(*item) || (place.type == ItemType::ammo && !FitsWeaponOf(target))) return nullptr;
  if (!target.IsFull()) return [this, &place] { Hub().PlaceToPlayer(record, place.slot); };

  const InventoryItem& occupant = *target.inventoryItem;
  const bool fromAmmoSlot = record->whatSide == Side::kBody && BodyPlace::Find(record->whatInc)->type == ItemType::ammo;
  // Ammo that comes out of an ammo place may only meet ammo of its own type, since an exchange
  // could otherwise leave the wrong type beside that gun.
  if (fromAmmoSlot && occupant.info->itemBase->ammoType != item->ammoType) return nullptr;
  // The captured references hold because a request does not outlive the `Update` that made it.
  return [this, &occupant] { Hub().ReplaceOrStuckToInventory(occupant.playerItem, record, kNoCell); };
}

bool DragItem::FitsWeaponOf(const InventorySlot& target) const {
  // With no gun in the matching weapon place, no ammo fits.
  const Ref<InventoryItem> gun = Hub().BodyTile(BodyPlace::Find(target.whatInc)->weaponSlot);
  if (!gun) return false;
  const ItemBase& kind = *gun->info->itemBase;
  return kind.ammoTypeUnique == item->ammoType || kind.ammoTypeUniversal == item->ammoType;
}

DragItem::Action DragItem::JudgeAttachmentDrop(const InventorySlot& target) const {
  if (item->type != ItemType::modification || target.IsFull()) return nullptr;
  const InventoryInspectMenu& panel = **InventoryInspectMenu::Instance;
  const Vec2 cell = target.slotIndex;
  // A module that already sits on a mount is only moved, named by its present cell. The test for a
  // free mount below is for modules that come from elsewhere.
  if (record->whatSide == Side::kModule) {
    return [this, &panel, cell] { Hub().ReplaceAttach(record->slots->front(), panel.playerItem, cell); };
  }
  if (!Mount::FreeFor(*item, *panel.inspectItem)) return nullptr;
  return [this, &panel, cell] { Hub().AddAttach(record, panel.playerItem, cell); };
}

DragItem::Action DragItem::JudgeGridDrop(const Slots& cells) const {
  // `Probe` starts at the top left, so the first cell is where the item will be anchored.
  const InventorySlot& anchor = *cells.front();
  PlayerItemPtr covered;
  std::size_t empty = 0;
  for (const Ref<InventorySlot>& cell : cells) {
    if (cell->side != anchor.side || cell->group != anchor.group) return nullptr;
    if (!cell->IsFull()) {
      ++empty;
    } else if (const PlayerItemPtr& under = cell->inventoryItem->playerItem; !covered || covered == under) {
      covered = under;
    } else {
      return nullptr;
    }
  }

  if (!covered) return [this, &anchor] { Hub().PlaceToEmptyInventory(record, anchor.side, anchor.slotIndex, rotated); };
  // With no empty cell left, the picture lies wholly on one item, which is then exchanged or
  // stacked with.
  if (empty == 0)
    return [this, &anchor, covered] { Hub().ReplaceOrStuckToInventory(covered, record, anchor.slotIndex); };
  // A partly covered item is accepted only if it is the dragged one itself. Shifting an item of 2
  // by 1 one cell to the right covers one of its own cells and one empty cell.
  if (covered->hash != record->hash) return nullptr;
  return [this, &anchor] { Hub().PlaceToSameInventory(record, anchor.slotIndex, rotated); };
}

}  // namespace df
