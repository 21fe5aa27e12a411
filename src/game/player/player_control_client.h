#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/network_component.h"
#include "platform/physics/physics.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Camera;
class CameraController;
class FollowPosition;
class Mover;
class PlayerAnimations;
class PlayerInventory;
class PlayerSensor;
class PlayerSoundsSystem;
class PlayerStats;
class Rigidbody;
class Walker;
class WeaponSway;
struct ItemBase;
struct RayHit;

/// The hub of a player object, which the session's tables hold. On the owner it works the body and the view from the
/// controls. No other peer simulates that: the server only tells walking from running by the axes that it is sent.
class PlayerControlClient final : public NetworkComponent {
  using Self = PlayerControlClient;

 public:
  static void Describe(Type<PlayerControlClient>& type);

  Command<float, float> SyncMoveVar{this, &Self::OnSyncMoveVar};
  ObserversCall<bool> RpcTransform{this, &Self::OnRpcTransform};
  ObserversCall<std::string> RpcSetPlayersCount{this, &Self::OnRpcSetPlayersCount};

  float GetMoveY() const { return move.y; }

  /// What the player looks at within arm's reach.
  std::optional<RayHit> CastView() const;

  // On the owner.

  /// Has the prompt of what the player looks at offered again.
  void ForgetLastRaycasted() { lastRaycasted = nullptr; }

  /// Movement comes on once the player stands, and goes off at death.
  void Spawn();
  void Death();

  /// Lets go of the fallen body, so that the player can be placed.
  void Respawn();

  /// The kick of one shot, which is then taken back.
  void SetRecoil(const ItemBase* item, bool isZooming, bool isLaser);

  // On the server.

  /// Where the player looks, if something may be built there.
  bool GetPointForBuild(Vec3& point) const;

  /// Stops the body's stride.
  void ServerTransform(bool what);
  void ServerDespawn();

  Ref<PlayerStats> PS;
  Ref<PlayerAnimations> PA;
  Ref<PlayerInventory> PI;
  Ref<PlayerSoundsSystem> PSS;
  Ref<PlayerSensor> playerSensor;  ///< only on the server
  Ref<Object> modelRoot;           ///< turns with the view
  Ref<Object> cameraT;             ///< the view's pose, on every peer

  // Only on the owner.
  Ref<Camera> cam;
  Ref<Camera> depthCam;  ///< draws the arms over the world
  Ref<CameraController> cameraController;
  Ref<Mover> mover;
  Ref<Walker> walker;
  Ref<Object> lastRaycasted;  ///< the thing whose prompt has been offered
  bool offeredChop = false;   ///< a tree's prompt has been offered instead

 private:
  void OnWake() override;
  void OnStartNetwork() override;
  void Update() override;

  void SetUpOwner();
  void StripForOthers();
  void SetMoving(bool on);
  void ReadControls();
  void PlayerView();
  void FeedPreview(const std::optional<RayHit>& hit) const;
  void PlayerViewTrees();
  void AdditionalRaycast();
  Routine SlenderCount();
  void RecoverRecoil();
  void CheckGround();
  void OnSyncMoveVar(float x, float y);
  void OnRpcTransform(bool) {}
  void OnRpcSetPlayersCount(const std::string& val);

  Ref<WeaponSway> WS;
  Ref<FollowPosition> followP;
  Ref<Rigidbody> rb;
  LayerMask viewItemLayers;
  LayerMask hitTreeLayers;
  LayerMask additionalRaycastLayers;
  RoutineHandle slenderCount;
  std::vector<Ref<Object>> ownerObjects;  // what only the owner's copy keeps
  float offsetRaycast = 0.5f;             // the ground ray runs from this far above the feet
  float delaygroundDistance = 0.5f;       // to this far below

  Vec2 move;
  Vec2 movePrev;
  bool grounded = true;
  NearbyColliders ground;  // under the feet, for the server's ground ray
  bool inited = false;
  float recoilSpeed = 4;
  float curX = 0, curY = 0;  // recoil still to be taken back: vertical, horizontal
};

}  // namespace df
