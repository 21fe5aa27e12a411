/*
 * Decides what a player's look at the world leads to, and passes door, tree and scene requests on
 * to those who handle them. OnCmdInteractRequest casts the view and picks the first match among
 * item, door and running storage, with the ladder as the last resort. An open storage is
 * remembered in anyStorage, inspectStorage and the storage's own inspector, which are set together
 * and released by ServerStopInspectStorage.
 */
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/doors/door.h"
#include "game/world/doors/doors_manager.h"
#include "game/world/props/ladder.h"
#include "game/world/trees/trees_manager.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace df {

void PlayerInventory::OnCmdInteractRequest() {
  const std::optional<RayHit> hit = PCC->CastView();
  if (!hit || !PS->spawned) return;
  const Object& seen = hit->GetObject();

  // The order settles what happens when the object seen belongs to several: a loose item wins over
  // a door, and a door over a storage.
  if (const Ref<Item> item = seen.GetInParents<Item>()) return PickupItemRequest(*item);
  if (const Ref<Door> door = DoorReferrer::DoorOf(seen)) return DoorInteractRequest(door->doorId);
  if (const Ref<AnyStorage> storage = seen.GetInParents<AnyStorage>(); storage && storage->Running()) {
    return StorageInteractRequest(*storage);
  }
  TargetLadder();
}

void PlayerInventory::StorageInteractRequest(AnyStorage& storage) {
  // A storage in use is refused, and so is a second one while this player has one open.
  if (storage.IsBusy() || inspectStorage) return;
  storage.inspector = this;
  anyStorage = storage;
  inspectStorage = storage.storage;
  ReviewBackpackItemsOnPlayer(Side::kStorage);
  if (!inspectStorage->GetAllItems().empty()) return;

  // An empty storage has no item to announce, so this notice without a side carries just the
  // storage's id, which is enough for the owner's screen to open the panel.
  const auto emptyNotice = std::make_shared<PlayerItem>();
  emptyNotice->whatSide = Side::kNone;
  emptyNotice->storageId = inspectStorage->itemBase->itemID;
  TargetPickupItem(emptyNotice);
}

void PlayerInventory::ServerStopInspectStorage() {
  if (!RequireServer()) return;
  // Released before inspectStorage is tested, so the storage is let go even when there is no
  // content left to close.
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
  if (!Scenes::Exists(sceneName)) return;  // one file looked for, not every scene listed from the disk
  add ? Owner()->JoinScene(sceneName) : Owner()->LeaveScene(sceneName);
}

void PlayerInventory::OnTargetLadder() {
  const std::optional<RayHit> hit = PCC->CastView();
  // The ladder is looked for on the collider itself and not on its parents. A view that hits
  // nothing counts as no ladder.
  if (const Ref<Ladder> ladder = hit ? hit->collider->Get<Ladder>() : nullptr) ladder->UseLadder(*this);
}

void PlayerInventory::DoorInteractRequest(int doorId) { DoorsManager::_instance->ServerInteractWithDoor(doorId); }

void PlayerInventory::OnCmdRequestTrees(int id) { TreesManager::Instance->RequestTrees(*Owner(), id); }

void PlayerInventory::OnCmdDoorLockpickInteract(int doorId) {
  DoorsManager::_instance->ServerLockpickInteract(doorId, *this);
}

void PlayerInventory::OnCmdDoorCardInteract(int doorId) { DoorsManager::_instance->ServerCardInteract(doorId, *this); }

}  // namespace df
