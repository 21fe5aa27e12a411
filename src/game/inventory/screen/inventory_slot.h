#pragma once

#include "game/inventory/places.h"
#include "platform/scene/template.h"
#include "platform/ui/pointer_handler.h"

namespace df {

class InventoryItem;
class Picture;

/// A place on the screen where a tile can lie. Dragging finds it on the target layer.
class InventorySlot final : public PointerHandler {
 public:
  enum class Kind { cell, body, quickAccess, attachment };

  static void Describe(Type<InventorySlot>& type);

  /// The slot at a point of the screen, if any.
  static Ref<InventorySlot> At(Vec2 point);

  /// Fills a slot that holds an item by itself, with a tile of its own size.
  void SetupItem(const PlayerItemPtr& record, const ItemInfoPtr& item);

  /// Destroys the tile that covers it.
  void RemoveItem();
  bool IsFull() const { return static_cast<bool>(inventoryItem); }

  /// Lights it for a moment, as a place where the dragged item may or may not go.
  void SetSpriteSelect(bool isGreen);

  void OnPointerClick(const Finger&) override;

  Kind kind = Kind::cell;
  int whatInc = 0;  ///< the body slot that it shows or mirrors

  // Of a cell.
  int side = Side::kBody;
  Vec2 slotIndex = kNoCell;
  int group = 0;  ///< an item cannot span two

  Ref<InventoryItem> inventoryItem;
  Template complexImagePrefab;  ///< the tile

 private:
  void OnDisable() override;
  Routine SetBack();

  Ref<Object> defaultSprite;  // shown while it is empty
  Ref<Object> frameImage;     // and this while it is full
  Ref<Picture> selectImage;
  RoutineHandle setBackCor;
};

}  // namespace df
