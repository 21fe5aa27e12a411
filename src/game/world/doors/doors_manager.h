#pragma once

#include <unordered_map>
#include <vector>

#include "game/records/item_base.h"
#include "platform/net/network_component.h"

namespace df {

class Door;
class PlayerInventory;

/// Knows every door by its id and, on the server, decides every change of one. The first leaf of an id speaks for all
/// of them. An unknown id is ignored, and nothing is saved.
class DoorsManager final : public NetworkComponent {
  using Self = DoorsManager;

 public:
  static inline PeerLocal<Ref<DoorsManager>> _instance;

  Command<int> CmdGetDoor{this, &Self::OnCmdGetDoor, Sender::anyone};
  TargetCall<int, bool> TargetSendDoor{this, &Self::OnTargetSendDoor};
  TargetCall<int, bool, int, bool> TargetSendDoorVariant{this, &Self::OnTargetSendDoorVariant};
  ObserversCall<int, bool> RpcInteractWithDoor{this, &Self::OnRpcInteractWithDoor};

  void AddDoor(Door& door);

  /// Forgets every leaf of that id.
  void RemoveDoor(int id);

  /// On a client: asks how the door stands and looks.
  void ClientDoorRequest(int id);

  // On the server. A door that is moving ignores all of these.

  void ServerInteractWithDoor(int doorId);

  /// Swings the door whether or not it is locked.
  void ServerCloseDoor(int doorId);

  /// These lock or unlock, if the player holds the key that fits.
  void ServerLockpickInteract(int doorId, PlayerInventory& pi);
  void ServerCardInteract(int doorId, PlayerInventory& pi);

  /// The door is at rest and takes a lockpick, or a card.
  bool CanLockDoor(int doorId) const;
  bool IsPanelDoor(int doorId) const;
  ItemBase::CardType GetDoorCard(int doorId) const;

 private:
  void OnWake() override;
  Ref<Door> FirstLeaf(int id) const;
  std::vector<Ref<Door>> LeavesOf(int id) const;
  bool TakesKey(int doorId, ItemBase::KeyType key) const;

  void OnCmdGetDoor(Connection& sender, int id);
  void OnTargetSendDoor(int id, bool opened);
  void OnTargetSendDoorVariant(int id, bool opened, int variantId, bool isBarricaded);
  void OnRpcInteractWithDoor(int iter, bool val);

  std::unordered_map<int, std::vector<Ref<Door>>> doors;
};

}  // namespace df
