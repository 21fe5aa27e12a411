#pragma once

#include <functional>
#include <vector>

#include "game/records/player_item.h"
#include "platform/scene/component.h"

namespace df {

class InventoryItem;
class InventorySlot;
class Picture;
struct ItemBase;

/// The picture of an item under the finger that drags it. It lights the places below it green or red, and when the
/// finger lifts it asks the hub for the move. A second finger or the right mouse button turns it.
class DragItem final : public Component {
 public:
  static void Describe(Type<DragItem>& type);

  void Setup(InventoryItem& tile);

 private:
  /// The request that letting go would make; empty where it would be refused.
  using Action = std::function<void()>;
  using Slots = std::vector<Ref<InventorySlot>>;

  void Update() override;
  void Follow();

  /// What lies under the middle of each of its cells, row by row; null where there is no slot.
  Slots Probe() const;
  Action Judge() const;
  Action JudgeSlot(InventorySlot& target) const;
  Action JudgeBodyDrop(InventorySlot& target) const;
  Action JudgeAttachmentDrop(const InventorySlot& target) const;
  Action JudgeGridDrop(const Slots& cells) const;
  bool FitsWeaponOf(const InventorySlot& target) const;

  Ref<Picture> icon;
  const ItemBase* item = nullptr;
  PlayerItemPtr record;
  bool rotated = false;
};

}  // namespace df
