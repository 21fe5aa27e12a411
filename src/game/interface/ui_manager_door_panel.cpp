#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/ui/label.h"

namespace df {

void UIManager::SetupDoorPanel(int doorId, int keyItemId) {
  doorKey = {doorId, ItemsDatabase::GetItemById(keyItemId)};
  if (!doorKey.item) return;
  doorPanel->GetInTree<Label>()->SetText(doorKey.item->name);
  doorPanel->SetActive(true);
}

void UIManager::DisableMarkBuildPanel() { doorPanel->SetActive(false); }

// The door is then offered afresh, so that the key can be turned back without looking away.
void UIManager::DoorAction() {
  if (!PI || !doorKey.item || doorKey.item->eType != EquipmentType::key) return;
  if (doorKey.item->keyType == KeyType::card) PI->CmdDoorCardInteract(doorKey.doorId);
  if (doorKey.item->keyType == KeyType::lockpick) PI->CmdDoorLockpickInteract(doorKey.doorId);
  DisableMarkBuildPanel();
  PI->Get<PlayerControlClient>()->ForgetLastRaycasted();
}

}  // namespace df
