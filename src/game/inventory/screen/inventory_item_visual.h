#pragma once

#include "game/records/item_info.h"
#include "platform/scene/component.h"

namespace df {

class Camera;
class ItemCameraOrbit;
class MeshRenderer;

/// Shows an item's model in the `Picture` beside it, for the player to turn ("interface/inventory/item_preview").
class InventoryItemVisual final : public Component {
 public:
  static void Describe(Type<InventoryItemVisual>& type);

  /// With its modules.
  void EnableRender(const ItemInfo& item);
  void EnableRender(const ItemBase* kind) { EnableRender(*MakeItem(kind)); }
  void DisableRender();

 private:
  Ref<Camera> cam;
  Ref<ItemCameraOrbit> orbit;
  Ref<MeshRenderer> look;
};

}  // namespace df
