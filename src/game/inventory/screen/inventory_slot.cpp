/*
 * Fills a slot on the screen by making a tile in it and empties it by destroying that tile, while
 * the placeholder and the frame take turns being visible. `SetupItem` begins with `RemoveItem`, so
 * filling a full slot replaces its tile instead of adding a second one. The tint from
 * `SetSpriteSelect` is separate from all this and fades out of use by itself after a few frames.
 */
#include "game/inventory/screen/inventory_slot.h"

#include "game/inventory/screen/inventory_drag_system.h"
#include "game/inventory/screen/inventory_inspect_menu.h"
#include "game/inventory/screen/inventory_item.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picture.h"

namespace df {
namespace {

const Color kAllowed{0.3f, 0.9f, 0.5f, 0.5f};
const Color kRefused{0.9f, 0.3f, 0.3f, 0.5f};
constexpr int kLitFrames = 3;

}  // namespace

REGISTER_COMPONENT(InventorySlot);

void InventorySlot::Describe(Type<InventorySlot>& type) {
  type.Field("kind", &InventorySlot::kind);
  type.Field("whatInc", &InventorySlot::whatInc);
  type.Field("complexImagePrefab", &InventorySlot::complexImagePrefab);
  type.Field("defaultSprite", &InventorySlot::defaultSprite);
  type.Field("frameImage", &InventorySlot::frameImage);
  type.Field("selectImage", &InventorySlot::selectImage);
}

Ref<InventorySlot> InventorySlot::At(Vec2 point) {
  // The hit may be a picture inside the slot, so the slot is looked for among its parents. Nothing
  // hit, or no slot above the hit, gives null.
  const Ref<Object> found = Canvas::ObjectAt(point, Canvas::kTargetLayer);
  return found ? found->GetInParents<InventorySlot>() : nullptr;
}

void InventorySlot::SetupItem(const PlayerItemPtr& record, const ItemInfoPtr& item) {
  RemoveItem();
  inventoryItem = complexImagePrefab.Instantiate(&GetObject()).Get<InventoryItem>();
  inventoryItem->SetupInventoryItem(record, item, *this);
  if (defaultSprite) defaultSprite->SetActive(false);
  if (frameImage) frameImage->SetActive(true);
}

void InventorySlot::RemoveItem() {
  if (inventoryItem) inventoryItem->GetObject().DestroyNow();
  if (defaultSprite) defaultSprite->SetActive(true);
  if (frameImage) frameImage->SetActive(false);
}

void InventorySlot::SetSpriteSelect(bool isGreen) {
  selectImage->SetColor(isGreen ? kAllowed : kRefused);
  // An earlier countdown would clear the new tint too soon. A call on every frame thus keeps the
  // slot lit, and after the last one it goes dark at the end of the third frame.
  setBackCor.Stop();
  setBackCor = StartRoutine(SetBack());
}

Routine InventorySlot::SetBack() {
  for (int frame = 0; frame < kLitFrames; ++frame) co_await EndOfFrame();
  selectImage->SetAlpha(0);
}

void InventorySlot::OnDisable() {
  PointerHandler::OnDisable();
  // Clears the tint at once instead of leaving it to the countdown.
  if (selectImage) selectImage->SetAlpha(0);
}

void InventorySlot::OnPointerClick(const Finger&) {
  if (!InventoryDragSystem::Instance->IsDraging()) InventoryInspectMenu::Instance->Dismiss();
}

}  // namespace df
