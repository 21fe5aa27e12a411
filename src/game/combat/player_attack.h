#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/records/impact_records.h"
#include "game/records/item_info.h"
#include "platform/net/network_component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Collider;
class Damage;
class DayNightManager;
class FlashLightZone;
class Grenade;
class Light;
class PlayerAnimations;
class PlayerControlClient;
class PlayerInventory;
class PlayerSoundsSystem;
class PlayerStats;
class TreesTerrain;
struct RayHit;

/// What a player holds, and all that is done with it: firing, striking, throwing, aiming, reloading and the lights.
///
/// The server decides. The owner's client runs each `Wanna` operation first, as a prediction, and then sends the
/// command that runs it again on the server. A host runs it once, and its target calls only work the screen. A swing
/// or a throw takes effect at an event of its animation.
class PlayerAttack final : public NetworkComponent {
  using Self = PlayerAttack;

 public:
  static void Describe(Type<PlayerAttack>& type);

  Command<bool> CmdIsHoldChange{this, &Self::OnCmdIsHoldChange};
  Command<> CmdFlashlight{this, &Self::Flashlight};
  Command<> CmdLaser{this, &Self::Laser};
  Command<PreciseTick, Vec3, Vec3> CmdWannaShot{this, &Self::OnCmdWannaShot};
  TargetCall<bool> TargetSetFlashLightZone{this, &Self::OnTargetSetFlashLightZone};
  Command<> CmdWannaStopShot{this, &Self::WannaStopShot};
  Command<> CmdWannaZoom{this, &Self::WannaZoom};
  Command<> CmdWannaThrowGun{this, &Self::WannaThrowGun};
  TargetCall<int> TargetCurItemAmmo{this, &Self::OnTargetCurItemAmmo};
  ObserversCall<std::shared_ptr<SpawnImpactInfo>, bool> RpcSpawnImpact{this, &Self::OnRpcSpawnImpact};
  ObserversCall<std::shared_ptr<SpawnDecalInfo>> RpcSpawnDecal{this, &Self::OnRpcSpawnDecal};
  Command<> CmdWannaReload{this, &Self::OnCmdWannaReload};
  TargetCall<> TargetWannaReload{this, &Self::WannaReload};
  TargetCall<int, int, int> TargetReload{this, &Self::OnTargetReload};
  TargetCall<int> TargetReloadCountBox{this, &Self::OnTargetReloadCountBox};
  TargetCall<> TargetStopBuild{this, &Self::OnTargetStopBuild};
  TargetCall<PlayerItemPtr> TargetTakeAmmo{this, &Self::OnTargetTakeAmmo};
  TargetCall<int> TargetUpdateAmmo{this, &Self::OnTargetUpdateAmmo};
  TargetCall<> TargetClearAmmo{this, &Self::OnTargetClearAmmo};
  TargetCall<> TargetRemoveFromHands{this, &Self::OnTargetRemoveFromHands};
  TargetCall<PlayerItemPtr> TargetTakeInHandsWep{this, &Self::OnTargetTakeInHandsWep};
  TargetCall<PlayerItemPtr, PlayerItemPtr> TargetTakeInHandsWepAmmo{this, &Self::TakeInHandsClientWepAmmo};

  Replicated<bool> isFlashlightOn{this, false, &Self::SetFlashlightChange};
  Replicated<bool> isLaserOn{this, false, &Self::SetLaserChange};
  Replicated<bool> canFire{this, true};
  Replicated<bool> boxEnabled{this, true, &Self::BoxChange};

  // The hands, on the server.

  /// Puts the item away instead if it is there already. The ammunition may be null.
  void ServerTakeInHands(ItemInfoPtr itemModified, ItemInfoPtr ammo, PlayerItemPtr playerItemWep,
                         PlayerItemPtr playerItemAmmo);

  /// With `enableVis`, what was held shows on the body again.
  void ClearHands(bool enableVis);

  /// These two empty the hands if they hold that kind: for an item that leaves the inventory, and for one that moves.
  void ClearHands(const ItemInfoPtr& itemModified);
  void CheckRemove(const ItemInfoPtr& info);

  /// Before a leaving player is saved.
  void ServerClearHands();
  void ServerStopBuild() const;
  void ServerDespawn();

  /// The tile whose tree is aimed at, or none.
  void SetCurTT(const Ref<TreesTerrain>& terrain);

  /// Ties the swing that begins to the tree that is aimed at.
  void ServerLinkTree();

  // The ammunition that the weapon in hands reloads from, on the server.

  void ServerTakeAmmo(const ItemInfoPtr& itemAmmo, const PlayerItemPtr& playerItemAmmo);
  void ServerUpdateAmmo(const PlayerItemPtr& playerAmmo);

  /// Unlinks that stack if it is the linked one, or without a record whichever is.
  void ServerClearAmmo(const PlayerItemPtr& playerAmmo = nullptr);

  /// Empties the weapon in hands if the record is that one, and returns its rounds' durability; otherwise -1.
  int UnloadGun(const PlayerItemPtr& unloadPlayerWep);

  // The owner's controls.

  void OnHold();
  void OnUp();
  void WannaManualReload();
  void Death();

  // The events of the animations. Those from `DropBox` on act only on the server.

  void MeleeHit();
  void PreThrow();
  void Throw();
  void DropBox();
  void DropAmmo();
  void DropShells();
  void TryEnalbeBox();

  /// On the server: has every observer show it.
  void SpawnImpact(const std::shared_ptr<SpawnImpactInfo>& info, bool needHoles) const;
  void SpawnDecal(const std::shared_ptr<SpawnDecalInfo>& info) const;

  // On the server: other players' flashlights that shine on this one.

  void ServerSetFlashLightZone(FlashLightZone& zone, bool on);
  bool ServerContrainsZone(const FlashLightZone& zone) const;

  void BoxChange(bool before, bool after, bool asServer);
  bool IsLaserOn() const { return isLaserOn; }

  // For reading, on the server and the owner. Null while the hands are empty, or no stack is linked.
  const ItemBase* curBaseItemInHands = nullptr;
  bool ttHittedClient = false;  ///< on the owner: a tree is aimed at
  Vec3 curTTHitPoint;           ///< on the server: where
  ItemInfoPtr curModifyItemInHands;
  PlayerItemPtr curPlayerWep;
  ItemInfoPtr curAmmo;
  PlayerItemPtr curPlayerAmmo;

  bool isFiring = false;
  bool isReloading = false;
  bool isZooming = false;
  bool inThrowing = false;  ///< the throw pose is on
  bool inInsta = false;     ///< the pose for a killing strike is on

 private:
  static constexpr float kUnzoomed = 60;  // both cameras' field of view

  /// The best hit box of one victim of a swing.
  struct DamagePart {
    Ref<Damage> dmg;
    Ref<Collider> col;
  };

  void OnWake() override;
  void OnStartNetwork() override;
  void OnStopClient() override;
  void OnStopNetwork() override { Reset(); }
  void OnStopServer() override;
  void Update() override;

  // player_attack.cpp: from the controls to a shot.
  void ReadControls();
  void OnCmdIsHoldChange(bool);
  void OnCmdWannaShot(PreciseTick tick, Vec3 position, Vec3 forward);
  void WannaShot(Vec3 position, Vec3 forward);
  bool FireTimeMet() const;
  bool NeedReload();
  void Shot(Vec3 position, Vec3 forward);
  bool TakeCartridge();
  void AnimateFire() const;
  void OnTargetCurItemAmmo(int ammo);
  void WannaStopShot();
  void CheckInCrosshair();
  void InstaCheck();
  void BackToIdle();
  void StopAttackingWait();
  bool Predicts() const { return IsOwner() && !IsServer(); }
  float Range() const;
  std::optional<RayHit> CastPastSelf(Vec3 origin, float range) const;

  // player_attack_hits.cpp
  void ShotLogic(Vec3 position, Vec3 forward);
  void PlayShotSound() const;
  void FireBullet(Vec3 position, Vec3 forward);
  void FirePellets();
  void Strike();
  std::vector<DamagePart> FindVictims() const;
  void SingleShotLogick(const RayHit& hit);
  void MeleeHitLogicRaycast(const RayHit& hit);
  void MeleeHitLogicOverlap(const DamagePart& entry);
  void BaseShotLogick(Collider& collider, Vec3 point, Vec3 normal);
  void CheckDamage();
  void SetHitboxesLayer(bool toIgnore);
  void OnRpcSpawnImpact(const std::shared_ptr<SpawnImpactInfo>& info, bool needHoles);
  void OnRpcSpawnDecal(const std::shared_ptr<SpawnDecalInfo>& info);

  // player_attack_throwing.cpp
  void WannaThrowGun();
  void WannaThrowState();
  void StartThrowTransition(bool enter);
  Routine ThrowStateWait(bool enter, float seconds);
  void ThrowGrenadeLogic();
  void ThrowAsMelee();
  void DelayInstaWepStuck(bool hitSomething);
  void Launch(const ItemInfoPtr& item, Vec3 from, float extraSpeed);
  Vec3 CarriedVelocity() const;
  void ReleaseGrenade();
  void GiveUpItem();
  void LetGoOfItem(float time);
  Routine DelayRemoveItem(float time);

  // player_attack_zoom.cpp
  void WannaZoom();
  void SetZoom(bool on);
  void LeavePoses();
  Routine ZoomWepTransition(bool on, float target);
  void ZoomCamTransition(float target);
  bool InTransition() const;

  // player_attack_lights.cpp
  void Flashlight();
  void Laser();
  void SwitchLightsOff();
  void SetFlashlightChange(bool before, bool after, bool asServer);
  void SetLaserChange(bool before, bool after, bool asServer);
  void OnTargetSetFlashLightZone(bool val);
  void LeaveFlashLightZones();

  // player_attack_reloading.cpp
  void OnCmdWannaReload();
  void WannaReload();
  Routine ReloadWait(float seconds);
  Routine ReloadAnimationWait(float seconds);
  void StopReloading();
  void Reload();
  void SetRounds(int rounds);
  void WriteWeaponRecord() const;
  bool IsLinked(const PlayerItem& record) const;
  void Spill(int roundsLeft);
  void DropFromWeapon(const ItemBase* kind, int count) const;
  void OnTargetReload(int wepAmmo, int ammo, int ammoDamaged);
  void OnTargetReloadCountBox(int count);
  void OnTargetTakeAmmo(const PlayerItemPtr& playerItemAmmo);
  void OnTargetUpdateAmmo(int ammo);
  void OnTargetClearAmmo();
  void UpdateAmmo(int ammo);
  void ClearAmmo();

  // player_attack_hands.cpp
  void StopUsingHands();
  void ShowOnBody(bool shown) const;
  std::vector<int> MountedModules() const;
  Routine GetTimeWait();
  void RemoveFromHands();
  void OnTargetRemoveFromHands();
  void OnTargetTakeInHandsWep(const PlayerItemPtr& playerItemWep);
  void TakeInHandsClientWepAmmo(const PlayerItemPtr& playerItemWep, const PlayerItemPtr& playerItemAmmo);
  void ShowHeld(const ItemInfo& item) const;
  void OnTargetStopBuild();
  void Reset();

  Ref<DayNightManager> DNM;
  Ref<PlayerSoundsSystem> PSS;
  Ref<PlayerInventory> PI;
  Ref<PlayerAnimations> PA;
  Ref<PlayerControlClient> PCC;
  Ref<PlayerStats> PS;
  Ref<Object> PCCCamT;

  LayerMask attackLayers;
  float armsRange = 2;
  float armsFireRate = 2;
  float maxRange = 150;  // for a kind without a range of its own
  bool isAutoFire = true;
  float moveFwdPower = 0.01f;
  double nextFireTime = 0;
  bool instaCheck = false;  // the kind in hands can kill at one stroke
  Ref<TreesTerrain> curTT;
  int curTreeId = -1;
  Vec3 curTreeWorldPos;
  float curTreeChopDistance = 0;
  bool chop = false;  // the last swing cut into a tree
  std::vector<Ref<Object>> _colliderParents;
  bool isIgnoring = false;
  std::optional<Vec3> stuckAt;  // where this killing strike met its first victim

  Ref<Object> grenadeProjectileSpawn;
  Ref<Object> middleProjectileSpawn;
  float playerSpeedForThrow = 5.5f;
  Ref<Grenade> curGrenade;
  bool isHoldingGrenade = false;
  bool itemGone = false;   // what the hands hold has left the inventory
  bool delayWait = false;  // and they are about to be emptied

  // Where the zoom and the throw pose are, or are going.
  bool wantsZoom = false;
  bool wantsThrow = false;
  RoutineHandle ZoomWepTransitionCor, ZoomCamTransitionCor, throwStateCor;

  RoutineHandle reloadCor, reloadAnimationCor, getTimeCor;

  Ref<Light> flashlightLocal;
  Ref<Object> lightParticles;
  Ref<FlashLightZone> flashlightZone;
  std::vector<Ref<FlashLightZone>> zones;
};

}  // namespace df
