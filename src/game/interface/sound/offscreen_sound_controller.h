#pragma once

#include "platform/net/network_component.h"

namespace df {

/// How the server lets every client hear something at a point of the world. Shots and throws skip the client with the
/// id `ownerNetId`, which has played its own already.
class OffscreenSoundController final : public NetworkComponent {
  using Self = OffscreenSoundController;

 public:
  static inline PeerLocal<Ref<OffscreenSoundController>> _instance;

  ObserversCall<int, int, Vec3> RpcPlayWeaponFire{this, &Self::OnRpcPlayWeaponFire};
  ObserversCall<int, Vec3> RpcPlayGrenadeFire{this, &Self::OnRpcPlayGrenadeFire};
  ObserversCall<int, int, Vec3> RpcPlayThrowSound{this, &Self::OnRpcPlayThrowSound};
  ObserversCall<Vec3> RpcPlayCreature{this, &Self::OnRpcPlayCreature};
  ObserversCall<Vec3, int> RpcPlayDoorlock{this, &Self::OnRpcPlayDoorlock};  ///< takes a `DoorSound`

 private:
  void OnWake() override;

  void OnRpcPlayWeaponFire(int ownerNetId, int itemID, Vec3 position);
  void OnRpcPlayGrenadeFire(int itemID, Vec3 position);
  void OnRpcPlayThrowSound(int ownerNetId, int itemID, Vec3 position);
  void OnRpcPlayCreature(Vec3 position);
  void OnRpcPlayDoorlock(Vec3 position, int type);
};

}  // namespace df
