#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace df {

void PlayerInventory::OnCmdInteractRequest() {
  const std::optional<RayHit> hit = PCC->CastView();
  if (!hit || !PS->spawned) return;
  const Object& seen = hit->GetObject();

  if (const Ref<Item> item = seen.GetInParents<Item>()) return PickupItemRequest(*item);
  if (const Ref<AnyStorage> storage = seen.GetInParents<AnyStorage>(); storage && storage->Running()) {
    return StorageInteractRequest(*storage);
  }
  TargetLadder();
}

void PlayerInventory::StorageInteractRequest(AnyStorage& storage) {
  if (storage.IsBusy() || inspectStorage) return;
  storage.inspector = this;
  anyStorage = storage;
  inspectStorage = storage.storage;
  ReviewBackpackItemsOnPlayer(Side::kStorage);
  if (!inspectStorage->GetAllItems().empty()) return;

  const auto emptyNotice = std::make_shared<PlayerItem>();
  emptyNotice->whatSide = Side::kNone;
  emptyNotice->storageId = inspectStorage->itemBase->itemID;
  TargetPickupItem(emptyNotice);
}

void PlayerInventory::ServerStopInspectStorage() {
  if (!RequireServer()) return;
  if (anyStorage) anyStorage->inspector = nullptr;
  anyStorage = nullptr;
  if (!inspectStorage) return;
  ForgetRecords(Side::kStorage);
  inspectStorage = nullptr;
  TargetStopInspectStorage();
}

void PlayerInventory::RequestPlayerSceneChange(const std::string& sceneName, bool add) {
  if (!RequireClient()) return;
  PlayerSceneChange(sceneName, add);
  CmdPlayerSceneChange(sceneName, add);
}

void PlayerInventory::PlayerSceneChange(const std::string& sceneName, bool add) {
  if (std::ranges::count(Scenes::Available(), sceneName) == 0) return;
  add ? Owner()->JoinScene(sceneName) : Owner()->LeaveScene(sceneName);
}

void PlayerInventory::OnTargetLadder() {}

void PlayerInventory::OnCmdRequestTrees(int) {}

void PlayerInventory::OnCmdDoorLockpickInteract(int) {}

void PlayerInventory::OnCmdDoorCardInteract(int) {}

}  // namespace df
