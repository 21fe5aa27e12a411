#pragma once

#include <vector>

#include "game/records/item_info.h"
#include "platform/scene/template.h"

namespace df {

class InventorySlot;

/// One grid of cells with the tiles on it: the pants, the backpack, the open storage or a weapon's modules.
class BackpackUIControl final : public Component {
 public:
  static void Describe(Type<BackpackUIControl>& type);

  /// Builds an empty grid in place of the old one, no wider than there is room for. Without a size there is none.
  void Resize(int xSize, int ySize);

  /// Each ignores a cell that the grid does not have.
  Ref<InventorySlot> CellAt(Vec2 cell) const;
  void SetupItem(const PlayerItemPtr& record, const ItemInfoPtr& item);
  void RemoveItem(Vec2 cell);

  const std::vector<Ref<InventorySlot>>& Cells() const { return cells; }

 private:
  /// Pockets and mounts stand apart, and each holds an item by itself.
  bool HasPockets() const { return side == Side::kPants || side == Side::kModule; }

  /// Adds an object whose top left corner is that cell's.
  Object& AddAt(const Template& source, Vec2 cell, Vec2 cellsCovered);

  int side = Side::kBackpack;
  Template cellPrefab;
  std::vector<Ref<InventorySlot>> cells;
};

}  // namespace df
