#pragma once

#include "platform/scene/template.h"

namespace df {

class InventoryGesture;
class InventoryWheelGesture;

/// Carries a gesture's card to the locker's wheel, one at a time.
class InventoryDragGestureSystem final : public Component {
 public:
  static inline PeerLocal<Ref<InventoryDragGestureSystem>> Instance;

  static void Describe(Type<InventoryDragGestureSystem>& type);

  void StartDragGesture(InventoryGesture& card);
  void StopDragItem();
  bool isDraging() const { return static_cast<bool>(dragItem); }

 private:
  void OnWake() override;
  void OnDisable() override { StopDragItem(); }

  Template dragGesturePrefab;
  Ref<Object> dragItem;
};

/// The copy that follows the pointer, clear of the finger. It is dropped into the last slot that it has passed over.
class InventoryDragGesture final : public Component {
 public:
  Ref<InventoryGesture> ig;

 private:
  void Update() override;

  Ref<InventoryWheelGesture> IWG;
};

}  // namespace df
