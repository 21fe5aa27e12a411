#include "game/building/player_craft.h"

#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/world/doors/doors_manager.h"

namespace df {

REGISTER_COMPONENT(PlayerCraft);

void PlayerCraft::OnCmdCheckLockpinkDoor(int doorId) {
  if (!DoorsManager::_instance->CanLockDoor(doorId)) return;
  if (const ItemBase* key = Get<PlayerInventory>()->HasLockpick()) TargetHasKeyForDoor(doorId, key->itemID);
}

void PlayerCraft::OnCmdCheckCardDoor(int doorId) {
  const DoorsManager& doors = **DoorsManager::_instance;
  if (!doors.IsPanelDoor(doorId)) return;
  if (const ItemBase* key = Get<PlayerInventory>()->HasCard(doors.GetDoorCard(doorId)))
    TargetHasKeyForDoor(doorId, key->itemID);
}

// The player may have turned away while the answer was on its way.
void PlayerCraft::OnTargetHasKeyForDoor(int doorId, int keyItemId) {
  if (Get<PlayerControlClient>()->lastRaycasted) UIManager::Instance->SetupDoorPanel(doorId, keyItemId);
}

}  // namespace df
