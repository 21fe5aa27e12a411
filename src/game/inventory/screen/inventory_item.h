#pragma once

#include "game/records/item_info.h"
#include "platform/ui/pointer_handler.h"

namespace df {

class InventorySlot;
class Label;
class Picture;

/// The side of a grid's cell, in interface units.
inline constexpr float kCellSize = 58;

/// The cells across and down that an item covers.
Vec2 FootprintOf(const ItemBase& kind, bool rotated);

/// Shows an item's picture for grids, upright or on its side, in the middle of its footprint.
void ShowGridIcon(Picture& picture, const ItemBase& kind, bool rotated);

/// The tile of one item. It stays where it is until the server says that the item has moved.
class InventoryItem final : public PointerHandler {
 public:
  static void Describe(Type<InventoryItem>& type);

  void SetupInventoryItem(const PlayerItemPtr& record, const ItemInfoPtr& item, InventorySlot& slot);

  Drag Drags() const override { return IsQuickAccess() ? Drag::never : Drag::afterThreshold; }
  void OnBeginDrag(const Finger&) override;
  void OnPointerClick(const Finger&) override;

  PlayerItemPtr playerItem;
  ItemInfoPtr info;                  ///< the client's copy
  Ref<InventorySlot> inventorySlot;  ///< in a grid, its first cell

 private:
  bool IsQuickAccess() const;

  Ref<Picture> itemImage;
  Ref<Picture> bgImage;
  Ref<Label> titleTMP;
  Ref<Label> valueTMP;
};

}  // namespace df
