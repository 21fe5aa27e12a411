#pragma once

#include <array>
#include <vector>

#include "game/player/gear.h"
#include "platform/animation/anim_id.h"
#include "platform/net/network_component.h"

namespace df {

class Animator;
class Camera;
class Collider;
class LaserControl;
class NetworkAnimator;
class PlayerAttack;
class PlayerControlClient;
class PlayerInfo;
class PlayerStats;
class RagdollSwitch;
class Rigidbody;
class WeaponAnims;
class WeaponFX;
class WornItems;

/// What is seen of a player. The owner drives the first-person arms and switches between the two cameras; the server
/// drives the third-person body, whose animator every client follows.
///
/// The model of the item in hands exists only while it is held and only where it is drawn: on the arms for the owner,
/// on the body for other clients. A `Server` operation runs its plain form here and on every observer; the owner runs
/// some of those ahead, as a prediction.
class PlayerAnimations final : public NetworkComponent {
  using Self = PlayerAnimations;

 public:
  using Weapon = HeldGear::Weapon;
  using VisualItem = WornGear::VisualItem;
  enum class Attaches { None, Flashlight, Laser, Optics };

  static constexpr float kStandUpTime = 3.5f;

  static void Describe(Type<PlayerAnimations>& type);

  ObserversCall<> RpcSpawn{this, &Self::Spawn};
  ObserversCall<> RpcToSleep{this, &Self::ToSleep};
  Command<float, float> CmdSetDirectional{this, &Self::OnCmdSetDirectional};
  ObserversCall<> RpcFireAnimation{this, &Self::OnRpcFireAnimation};
  ObserversCall<> RpcStopFireAnimation{this, &Self::OnRpcStopFireAnimation};
  ObserversCall<> RpcToInsta{this, &Self::ToInsta};
  ObserversCall<> RpcFromInsta{this, &Self::FromInsta};
  ObserversCall<> RpcHideCurWep{this, &Self::HideCurWep};
  ObserversCall<> RpcReloadAnimation{this, &Self::ReloadAnimation};
  ObserversCall<bool> RpcCrossfadeBug{this, &Self::OnRpcCrossfadeBug};
  ObserversCall<> RpcDeath{this, &Self::OnRpcDeath};
  ObserversCall<bool> RpcStun{this, &Self::OnRpcStun};
  Command<> CmdForceUpdateFna{this, &Self::ForceUpdateFNA, Sender::anyone};

  Replicated<int> curWepId{this, -1, &Self::EnableWepMesh};  ///< an item's id
  Replicated<std::vector<int>> curAttaches{this, {0, 0, 0, 0}, &Self::EnableAttaches};

  // Places in `WornGear::allItems`.
  Replicated<int> curMainWepId{this, -1, &Self::VisualAnyItemChange};
  Replicated<int> curSecWepId{this, -1, &Self::VisualAnyItemChange};
  Replicated<int> curBackpackId{this, -1, &Self::VisualAnyItemChange};
  Replicated<int> curPistolId{this, -1, &Self::VisualAnyItemChange};
  Replicated<int> curMeleeWepId{this, -1, &Self::VisualAnyItemChange};
  Replicated<int> curGrenadeId{this, -1, &Self::VisualAnyItemChange};

  Replicated<bool> ragdolled{this, false, &Self::RagdollChange};

  // The life cycle, on the server.
  void PreSpawn();
  void ServerSpawn();
  void ServerToSleep();
  void ServerDeath();
  void ServerStun(bool what);
  void ServerDespawn();

  /// On every peer: the player lies asleep, seen from outside.
  void Respawn(bool firstTime);
  void ClientDespawn();

  // The item in hands and those on the body, on the server. `isMain` is false for the second long gun's place.
  void ServerTakeInHands(int itemID, std::vector<int> attaches);
  void ServerEnableVisual(int itemID, bool isMain) { ServerChangeVisual(itemID, isMain, true); }
  void ServerDisableVisual(int itemID, bool isMain) { ServerChangeVisual(itemID, isMain, false); }
  void ServerChangeVisual(int itemID, bool isMain, bool isEnable);

  // The item in hands, on any peer.

  /// Draws it anew, for when another of the same kind takes its place.
  void TakeAgain() { EnableWepMesh(curWepId, curWepId, IsServer()); }
  void SetFlashLight(bool what) const;
  void SetLaser(bool what, bool isZooming);

  /// Empty where no model is shown, or the model has none.
  Ref<WeaponAnims> CurWepAnim() const { return curWepAnim; }
  Ref<Object> WeaponNode(std::string_view name) const;

  // What is done with it.

  void ServerFireAnimation();
  void ServerStopFireAnimation();
  void ServerReloadAnimation();
  void ServerToInsta();
  void ServerFromInsta();
  void ServerHideCurWep();

  /// A swing repeats until it is stopped. A gun plays one shot, and another after each `NextRound`.
  void FireAnimation();
  void NextRound() { isFiring = false; }
  void StopFireAnimation();
  void ReloadAnimation();
  void ToInsta() { SetOnBoth("Insta", true); }
  void FromInsta() { SetOnBoth("Insta", false); }
  void HideCurWep();
  void ZoomAnimation(bool what);
  void ThrowAnimation(bool what, bool ownAnim);
  bool IsAttacking() const;

  // For the weapon model's loose parts.

  void SingleShot() const;
  void ReloadEmptyEject() const;
  void ReloadBulletsEject() const;
  void ReloadCount(int count) const;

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

  // The next swing is a chop if the item can fell trees and a tree is aimed at.
  bool checkChop = false;
  bool canChop = false;

 private:
  // The body's layers.
  static constexpr int kLegsLayer = 0;
  static constexpr int kHandsLayer = 1;
  static constexpr int kLookLayer = 2;

  /// An animator that this peer drives, and its layer for what the hands do.
  struct Driven {
    Animator& animator;
    int handsLayer;
  };

  void OnWake() override;
  void OnStartNetwork() override;
  void OnStopClient() override;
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
  void OnRpcStun(bool what);
  void Stun(bool what);
  void UnstunDelay();

  /// The arms on the owner and the body on the server.
  std::vector<Driven> DrivenHere() const;
  void SetOnBoth(const AnimId& flag, bool value) const;

  // player_animations_items.cpp
  void EnableWepMesh(int before, int after, bool asServer);
  Routine WaitFrame();
  void ShowWeapon();
  void EnableAttaches(const std::vector<int>& before, const std::vector<int>& after, bool asServer);
  void SetLaserDelay();
  AnimId HoldState() const { return curWep ? curWep->animName : armsName; }
  Vec3 RestCamOffset() const;
  Replicated<int>* SlotOf(const VisualItem& entry);
  std::array<Replicated<int>*, 6> Slots();
  void VisualAnyItemChange(int before, int after, bool asServer);
  void VisualItemChange(int id, bool what) const;
  void ForgetItems();

  // player_animations_actions.cpp
  void OnRpcFireAnimation();
  void OnRpcStopFireAnimation();
  void AnimationsEnable(bool needEnable);
  void FXEnable(bool needEnable);
  Routine DisableFXWait();
  Routine ReloadCor(float seconds);
  Routine ZoomCor(Vec3 target, const ItemBase* optic);
  void LookThrough(const ItemBase* optic) const;
  void StopAiming();
  void OnRpcCrossfadeBug(bool what);
  void FadeToThrowPose(const Driven& hands, bool what) const;

  Ref<PlayerInfo> playerInfo;
  Ref<PlayerControlClient> PCC;
  Ref<PlayerStats> PS;
  Ref<NetworkAnimator> FNA;
  Ref<Camera> tpsCam;
  Ref<Collider> capsuleSleep;  // while the player is down
  Ref<Collider> serverCC;      // while the player is up
  Ref<RagdollSwitch> ragdolHelper;
  std::vector<Ref<Rigidbody>> rbRagdolls;

  Ref<PlayerAttack> PA;
  Ref<WornItems> worn;
  std::vector<Ref<WeaponFX>> effects;
  Ref<Object> wepCamTr;  // the eye, which rises to an optic
  Vec3 defWepCamOffset{0, 1.665f, 0};
  std::string armsName = "BindPose";

  const HeldGear* held = nullptr;
  const Weapon* curWep = nullptr;
  Ref<Object> curWepModel;
  Ref<WeaponAnims> curWepAnim;
  Ref<LaserControl> laserControl;  // made when it is first needed
  RoutineHandle waitFrame, reloadCor, zoomCor, disableFXWaitCor;
  int rndAnim = 0;
  bool isFiring = false;
  bool chop = false;

  bool look = false;  // the body bends with the view
  bool inAir = false;
  float moveX = 0, moveY = 0;
  RoutineHandle spawnDelayCor;
};

}  // namespace df
