/*
 * Starts and ends the one drag that may run at a time. `DragItem` does the work in between and
 * calls `StopDragItem` itself once the pointer is no longer held; closing the screen calls it too.
 */
#include "game/inventory/screen/inventory_drag_system.h"

#include "game/interface/sound/audio_manager.h"
#include "game/inventory/screen/drag_item.h"
#include "game/records/singleton.h"
#include "platform/audio/sound_library.h"

namespace df {
namespace {

void PlayMoveSound(bool isPickup) { SoundLibrary::Play(AudioManager::_instance->GetInventoryMoveClip(isPickup)); }

}  // namespace

REGISTER_COMPONENT(InventoryDragSystem);

void InventoryDragSystem::Describe(Type<InventoryDragSystem>& type) {
  type.Field("dragItemPrefab", &InventoryDragSystem::dragItemPrefab);
}

void InventoryDragSystem::OnWake() { ClaimInstance(Instance, this); }

void InventoryDragSystem::SetInventory(bool what) {
  isEnabled = what;
  if (!what) StopDragItem();
}

void InventoryDragSystem::StartDragItem(InventoryItem& tile) {
  if (!isEnabled || IsDraging()) return;
  dragItem = dragItemPrefab.Instantiate(&GetObject()).Get<DragItem>();
  dragItem->Setup(tile);
  PlayMoveSound(true);
}

void InventoryDragSystem::StopDragItem() {
  if (!dragItem) return;
  // `dragItem` is not cleared by hand: `IsDraging` relies on the reference reading as empty once
  // its object is destroyed.
  dragItem->GetObject().DestroyNow();
  PlayMoveSound(false);
}

}  // namespace df
