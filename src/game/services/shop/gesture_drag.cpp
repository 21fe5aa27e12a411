/*
 * A drag begins with one copy of a prefab that keeps the card it came from, and the copy places
 * itself by the pointer on each update. While the pointer is held, it remembers the last wheel
 * slot under its probe point. On release it hands the card to that slot, if there was one, and has
 * the system destroy it, which frees the system for the next drag.
 */
#include "game/services/shop/gesture_drag.h"

#include "game/records/singleton.h"
#include "game/services/shop/locker_cards.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(InventoryDragGestureSystem);
REGISTER_COMPONENT(InventoryDragGesture);

void InventoryDragGestureSystem::Describe(Type<InventoryDragGestureSystem>& type) {
  type.Field("dragGesturePrefab", &InventoryDragGestureSystem::dragGesturePrefab);
}

void InventoryDragGestureSystem::OnWake() { ClaimInstance(Instance, this); }

void InventoryDragGestureSystem::StartDragGesture(InventoryGesture& card) {
  constexpr Vec3 kOffScreen{5000, 5000, 0};
  if (isDraging()) return;
  dragItem = dragGesturePrefab.Instantiate(&GetObject());
  dragItem->Get<InventoryDragGesture>()->ig = card;
  dragItem->Get<Picture>()->SetSprite(card.GameSprite());
  dragItem->SetPosition(kOffScreen);
}

void InventoryDragGestureSystem::StopDragItem() {
  if (dragItem) dragItem->Destroy();
  dragItem = nullptr;
}

void InventoryDragGesture::Update() {
  constexpr Vec2 kFromPointer{-80, 80};
  // Both offsets add up to the pointer plus (-60, 60), so the slot is looked for under the copy
  // and not under the finger.
  constexpr Vec2 kProbe{20, -20};
  const Vec2 place = Input::PointerPosition() + kFromPointer;
  GetObject().SetPosition(Vec3(place, 0));
  if (const Ref<Object> hit = Canvas::ObjectAt(place + kProbe, Canvas::kTargetLayer)) {
    IWG = hit->GetInParents<InventoryWheelGesture>();
  }
  if (Input::PointerHeld()) return;
  if (IWG && ig) {
    // SetGesture may clear a slot that held this same card, which deselects it, so the mark has to
    // go on afterwards.
    IWG->SetGesture(*ig);
    ig->Select(true);
  }
  InventoryDragGestureSystem::Instance->StopDragItem();
}

}  // namespace df
