#pragma once

#include <vector>

#include "game/records/item_info.h"
#include "platform/scene/component.h"
#include "platform/ui/theme.h"

namespace df {

class BackpackUIControl;
class InventoryItemVisual;
class Label;
class Picture;
class SplitControl;

/// The panel that shows one item closely, with what can be done to it. It follows the item through moves and changes by
/// its record's `hash`.
class InventoryInspectMenu final : public Component {
 public:
  static inline PeerLocal<Ref<InventoryInspectMenu>> Instance;

  static void Describe(Type<InventoryInspectMenu>& type);

  void InspectItem(ItemInfoPtr item, PlayerItemPtr record);

  // These two act only if it shows that item.
  void UpdateItem(const ItemInfoPtr& item, const PlayerItemPtr& record);
  void StopInspectItem(const PlayerItem& record);

  void StopInspectAnyItem();

  /// Closes it, and shows the open storage in its place again.
  void Dismiss();

  // What it shows; null while it is closed.
  ItemInfoPtr inspectItem;
  PlayerItemPtr playerItem;

 private:
  void OnWake() override;
  bool Shows(const PlayerItem& record) const { return playerItem && playerItem->hash == record.hash; }
  void ShowModules();
  void ShowActions();
  void ShowCondition();

  void Use();
  void Unload();
  void Drop();

  Ref<Object> inspectGo;
  Ref<Label> itemName;
  Ref<Label> itemDesc;
  Ref<Label> itemDamageCategory;
  Ref<Picture> itemDamageCategoryImage;
  std::vector<UiColor> itemDamageCategoryColors;
  Ref<InventoryItemVisual> vis;
  Ref<Object> attachMenu;
  Ref<BackpackUIControl> BUIC_attachments;
  Ref<Object> useButton;
  Ref<Object> unloadButton;
  Ref<SplitControl> split;
};

}  // namespace df
