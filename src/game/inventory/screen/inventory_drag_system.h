#pragma once

#include "platform/scene/template.h"

namespace df {

class DragItem;
class InventoryItem;

/// Lets one tile at a time be dragged while the inventory screen is open.
class InventoryDragSystem final : public Component {
 public:
  static inline PeerLocal<Ref<InventoryDragSystem>> Instance;

  static void Describe(Type<InventoryDragSystem>& type);

  /// The screen opens or closes.
  void SetInventory(bool what);
  bool IsEnabled() const { return isEnabled; }
  bool IsDraging() const { return static_cast<bool>(dragItem); }

  void StartDragItem(InventoryItem& tile);

  /// Ends a drag without asking for anything.
  void StopDragItem();

 private:
  void OnWake() override;

  Template dragItemPrefab;
  bool isEnabled = false;
  Ref<DragItem> dragItem;
};

}  // namespace df
