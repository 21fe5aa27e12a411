#pragma once

#include <optional>
#include <vector>

#include "platform/animation/anim_id.h"
#include "platform/net/network_component.h"

namespace df {

class Animator;
class Camera;
class Collider;
class NetworkAnimator;
class PlayerControlClient;
class PlayerInfo;
class PlayerStats;
class RagdollSwitch;
class Rigidbody;

/// What is seen of a player. The owner drives the first-person arms and switches between the two cameras; the server
/// drives the third-person body, whose animator every client follows.
class PlayerAnimations final : public NetworkComponent {
  using Self = PlayerAnimations;

 public:
  static constexpr float kStandUpTime = 3.5f;

  static void Describe(Type<PlayerAnimations>& type);

  ObserversCall<> RpcSpawn{this, &Self::Spawn};
  ObserversCall<> RpcToSleep{this, &Self::ToSleep};
  Command<float, float> CmdSetDirectional{this, &Self::OnCmdSetDirectional};
  ObserversCall<> RpcDeath{this, &Self::OnRpcDeath};
  Command<> CmdForceUpdateFna{this, &Self::ForceUpdateFNA, Sender::anyone};

  Replicated<bool> ragdolled{this, false, &Self::RagdollChange};

  // The life cycle, on the server.
  void PreSpawn();
  void ServerSpawn();
  void ServerToSleep();
  void ServerDeath();
  void ServerDespawn();

  /// On every peer: the player lies asleep, seen from outside.
  void Respawn(bool firstTime);
  void ClientDespawn();

  // The item in hands and those on the body, on the server. `isMain` is false for the second long gun's place.
  void ServerTakeInHands(int itemID, std::vector<int> attaches);
  void ServerEnableVisual(int itemID, bool isMain);
  void ServerDisableVisual(int itemID, bool isMain);

  // The stride.
  void SetDirectional(float x, float y);
  void SetAnimSpeed(float animSpeed);
  void ServerSetDirectional(float x, float y);
  void ServerSetJump(bool val);

  /// Has the server send the body's whole animation state.
  void ForceUpdateFNA();
  std::vector<Ref<Collider>> PlayerHitboxes() const;

  Ref<Animator> anim1ps;  ///< only on the owner
  Ref<Animator> anim3ps;
  Ref<Camera> mainCam;  ///< only on the owner

  /// The player is up. Until then most animations are ignored.
  bool spawned = false;

 private:
  void OnWake() override;
  void OnStartNetwork() override;
  void OnStopNetwork() override;
  void OnDestroy() override;
  void Update() override;
  void WriteSpawnState(WireWriter& writer) const override;
  void ReadSpawnState(WireReader& reader) override;

  void Spawn();
  Routine SpawnDelayCor();
  void ToSleep();
  void Death();
  void OnRpcDeath();
  void OnCmdSetDirectional(float x, float y);

  /// The owner's view: through the player's eyes, or at the body from outside.
  void SetFirstPerson(bool on);
  void Set3ps(bool shown);
  void SetUpperLayers(float weight);
  void LieDown();
  void GoDown();
  static void Calm(Animator& animator);
  void RagdollChange(bool before, bool after, bool asServer);
  void PushRagdoll();

  Ref<PlayerInfo> playerInfo;
  Ref<PlayerControlClient> PCC;
  Ref<PlayerStats> PS;
  Ref<NetworkAnimator> FNA;
  Ref<Camera> tpsCam;
  Ref<Collider> capsuleSleep;  // while the player is down
  Ref<Collider> serverCC;      // while the player is up
  Ref<RagdollSwitch> ragdolHelper;
  std::vector<Ref<Rigidbody>> rbRagdolls;

  bool look = false;  // the body bends with the view
  bool inAir = false;
  float moveX = 0, moveY = 0;
  RoutineHandle spawnDelayCor;
};

}  // namespace df
