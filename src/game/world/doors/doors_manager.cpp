/*
 * Keeps the leaves of each door under one id and carries every change from the server to the other
 * peers. A request is checked against the first leaf, applied to the server's own leaves and then
 * sent out as the pose to reach. A client that asks about a door gets its pose, and its look if it
 * was randomly chosen, which go to `Init` on its own leaves. Locks are turned on the server alone,
 * and clients only hear them.
 */
#include "game/world/doors/doors_manager.h"

#include "game/interface/sound/audio_manager.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/inventory/player_inventory.h"
#include "game/records/singleton.h"
#include "game/world/doors/door.h"
#include "platform/core/random.h"

namespace df {
namespace {

constexpr int kCreaksOneIn = 4;

void Sound(const Door& door, int sound) {
  OffscreenSoundController::_instance->RpcPlayDoorlock(door.Position(), sound);
}

// The sound is picked from the state before the flip, so the two lines must stay in this order.
void TurnLock(Door& door) {
  Sound(door, door.locked ? DoorSound::kUnlocking : DoorSound::kLocking);
  door.locked = !door.locked;
}

}  // namespace

REGISTER_COMPONENT(DoorsManager);

void DoorsManager::OnWake() { ClaimInstance(_instance, this); }

void DoorsManager::AddDoor(Door& door) {
  std::vector<Ref<Door>>& leaves = doors[door.doorId];
  // A leaf that registers twice is kept once, or it would be told to swing twice.
  if (std::ranges::count(leaves, Ref<Door>(door)) == 0) leaves.emplace_back(door);
}

void DoorsManager::RemoveDoor(int id) { doors.erase(id); }

std::vector<Ref<Door>> DoorsManager::LeavesOf(int id) const {
  const auto found = doors.find(id);
  return found == doors.end() ? std::vector<Ref<Door>>() : found->second;
}

Ref<Door> DoorsManager::FirstLeaf(int id) const {
  const auto found = doors.find(id);
  // `front` needs no check for an empty list: `AddDoor` makes a list only to put a leaf in it, and
  // `RemoveDoor` drops the list whole.
  return found == doors.end() ? nullptr : found->second.front();
}

void DoorsManager::ClientDoorRequest(int id) {
  if (IsClient()) CmdGetDoor(id);
}

void DoorsManager::ServerInteractWithDoor(int doorId) {
  const Ref<Door> door = FirstLeaf(doorId);
  if (!RequireServer() || !door || door->inProcess) return;
  door->locked ? Sound(*door, DoorSound::kLocked) : ServerCloseDoor(doorId);
}

void DoorsManager::ServerCloseDoor(int doorId) {
  const Ref<Door> door = FirstLeaf(doorId);
  if (!RequireServer() || !door || door->inProcess) return;
  for (const Ref<Door>& leaf : LeavesOf(doorId)) {
    if (RandomInt(0, kCreaksOneIn) == 0) Sound(*door, DoorSound::kCreak);
    leaf->Interact(!leaf->isOpened);
  }
  // `isOpened` keeps the old pose until the swing ends, so its opposite is still the pose the
  // leaves were just sent to.
  RpcInteractWithDoor(doorId, !door->isOpened);
}

void DoorsManager::ServerLockpickInteract(int doorId, PlayerInventory& pi) {
  // `CanLockDoor` must come before the `isOpened` test, since it is what proves that the id has a
  // leaf.
  if (!RequireServer() || !CanLockDoor(doorId) || FirstLeaf(doorId)->isOpened || !pi.HasLockpick()) return;
  TurnLock(*FirstLeaf(doorId));
  pi.DamageEquipSlot();
}

void DoorsManager::ServerCardInteract(int doorId, PlayerInventory& pi) {
  if (!RequireServer() || !IsPanelDoor(doorId) || !pi.HasCard(GetDoorCard(doorId))) return;
  Door& door = *FirstLeaf(doorId);
  // Calls the swing that ignores the lock; the door was at rest when `IsPanelDoor` passed it.
  if (door.isOpened) ServerCloseDoor(doorId);
  TurnLock(door);
  door.AutoClose();
  pi.DamageEquipSlot();
}

bool DoorsManager::TakesKey(int doorId, KeyType key) const {
  const Ref<Door> door = FirstLeaf(doorId);
  // `lockedKeyType` starts as a lockpick on every door, so without `canBeLocked` a plain door
  // would take one.
  return door && door->canBeLocked && door->lockedKeyType == key;
}

bool DoorsManager::CanLockDoor(int doorId) const {
  return TakesKey(doorId, KeyType::lockpick) && !FirstLeaf(doorId)->inProcess;
}

bool DoorsManager::IsPanelDoor(int doorId) const {
  return TakesKey(doorId, KeyType::card) && !FirstLeaf(doorId)->inProcess;
}

CardType DoorsManager::GetDoorCard(int doorId) const {
  return TakesKey(doorId, KeyType::card) ? FirstLeaf(doorId)->cardType : CardType::none;
}

void DoorsManager::OnCmdGetDoor(Connection& sender, int id) {
  const Ref<Door> door = FirstLeaf(id);
  if (!door) return;
  // Gives the pose a swing is heading for: shut but moving counts as open, open but moving as
  // shut, and at rest it is `isOpened` itself.
  const bool opened = door->isOpened != door->inProcess;
  if (!door->randomDoor) return TargetSendDoor.To(sender, id, opened);
  TargetSendDoorVariant.To(sender, id, opened, door->doorVariantId, door->isBarricaded);
}

void DoorsManager::OnTargetSendDoor(int id, bool opened) {
  for (const Ref<Door>& leaf : LeavesOf(id)) leaf->Init(opened, false, -1, false);
}

void DoorsManager::OnTargetSendDoorVariant(int id, bool opened, int variantId, bool isBarricaded) {
  for (const Ref<Door>& leaf : LeavesOf(id)) leaf->Init(opened, true, variantId, isBarricaded);
}

void DoorsManager::OnRpcInteractWithDoor(int iter, bool val) {
  for (const Ref<Door>& leaf : LeavesOf(iter)) leaf->Interact(val);
}

}  // namespace df
