#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/building/building_base.h"
#include "game/records/impact_records.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Collider;
class ConstrExploding;
class ConstrRenderLine;
class Damage;
class ParticleSystem;
struct RayHit;

/// A wire stretched between two sticks. Touching it sets off what is mounted: a grenade after three seconds, a
/// claymore at once, or one shot of a mounted gun; a phone notifier also sends its message. A trip cuts the wire
/// (but for the claymore, which takes the trip wire with it), and thread mends it.
///
/// Save layout: vectors 0 second stick's position, 1 its rotation, 2 the holder's rotation (Euler degrees);
/// ints 0 mounted kind (-1 none, 0 grenade, 1 claymore, 2 gun), 1 gun index, 2 cartridges (-1 without end), 3 unused;
/// strings 0 receiver's push id, 1 receiver's name, 2 message; bools 0 wire stretched, 1 notifier mounted.
class BuildingTripWire final : public BuildingBase {
  using Self = BuildingTripWire;

 public:
  enum Mounted { kNothing = -1, kGrenade = 0, kClaymore = 1, kFireArm = 2 };

  static void Describe(Type<BuildingTripWire>& type);

  Command<int> CmdPutThread{this, &Self::OnCmdPutThread, Sender::anyone};
  Command<int> CmdPlaceGrenade{this, &Self::OnCmdPlaceGrenade, Sender::anyone};
  Command<int> CmdPlaceClaymore{this, &Self::OnCmdPlaceClaymore, Sender::anyone};
  Command<int> CmdPlaceShotgun{this, &Self::OnCmdPlaceShotgun, Sender::anyone};
  Command<int, int> CmdPutAmmo{this, &Self::OnCmdPutAmmo, Sender::anyone};
  Command<int> CmdTakeWeapon{this, &Self::OnCmdTakeWeapon, Sender::anyone};
  Command<int> CmdPutPhoneNot{this, &Self::OnCmdPutPhoneNot, Sender::anyone};
  Command<int> CmdTakePhoneNot{this, &Self::OnCmdTakePhoneNot, Sender::anyone};
  Command<int, std::string, bool> CmdSetupPhoneNot{this, &Self::OnCmdSetupPhoneNot, Sender::anyone};
  ObserversCall<std::shared_ptr<SpawnImpactInfo>, bool> RpcSpawnImpact{this, &Self::OnRpcSpawnImpact};

  std::vector<BuildingAction> GetActions() override;

  /// From the registry, right after `Init`: where the second stick stands.
  void SetSecondStick(Vec3 position, Quat rotation);

  /// On a client: the notifier's set-up, and its answer.
  void OpenPhoneScreen(int netId);
  void SetupPhoneNot(int netId, const std::string& msg, bool changeId) { CmdSetupPhoneNot(netId, msg, changeId); }

  int MountedKind() const { return Int(kKind, kNothing); }
  int Cartridges() const { return Int(kCartridges); }
  bool Stretched() const { return Flag(kStretched); }
  bool NotifierMounted() const { return Flag(kNotifier); }
  bool IsExploding() const { return isExploding; }
  /// The cartridge that the mounted gun takes, or none.
  const ItemBase* CartridgeItem() const;

 private:
  // The save layout, as above.
  enum VectorSlot { kSecondPos, kSecondRot, kHolderRot };
  enum IntSlot { kKind, kFireArmIndex, kCartridges };
  enum StringSlot { kReceiverId, kReceiverName, kMessage };
  enum BoolSlot { kStretched, kNotifier };
  /// Cartridges of a gun that never runs dry.
  static constexpr int kEndless = -1;

  void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) override;
  void OnBoolsUpdated(ListOperation op, int index, bool oldValue, bool newValue, bool asServer) override;
  void OnVector3Updated(ListOperation op, int index, Vec3 oldValue, Vec3 newValue, bool asServer) override;
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}

  const ItemBase* MountedFireArm() const;

  void OnCmdPutThread(Connection& sender, int netId);
  void OnCmdPlaceGrenade(Connection& sender, int netId) { MountWeapon(sender, netId, kGrenade); }
  void OnCmdPlaceClaymore(Connection& sender, int netId) { MountWeapon(sender, netId, kClaymore); }
  void OnCmdPlaceShotgun(Connection& sender, int netId) { MountFireArm(sender, netId, 0); }
  void OnCmdPutAmmo(Connection& sender, int netId, int ammo);
  void OnCmdTakeWeapon(Connection& sender, int netId);
  void OnCmdPutPhoneNot(Connection& sender, int netId);
  void OnCmdTakePhoneNot(Connection& sender, int netId);
  void OnCmdSetupPhoneNot(Connection& sender, int netId, const std::string& msg, bool changeId);
  void OnRpcSpawnImpact(const std::shared_ptr<SpawnImpactInfo>& info, bool needHoles);

  bool CanMount(Connection& sender, int netId);
  bool MayMount(const PlayerControlClient& player, const ItemBase* item) const;
  void MountWeapon(Connection& sender, int netId, int kind);
  void MountFireArm(Connection& sender, int netId, int index);
  Routine PutThread(int connId, int netId);
  Routine PlaceWeapon(int connId, int netId, int kind);
  Routine PlaceFireArm(int connId, int netId, int index);
  Routine PutAmmo(int connId, int netId, int ammo);
  Routine TakeWeapon(int connId, int netId);
  Routine PutPhoneNot(int connId, int netId);
  Routine TakePhoneNot(int connId, int netId);

  /// Turns the holder to the second stick and keeps its rotation.
  void CalcWeaponRot();
  /// From the trigger relays, with what touched the wire.
  void OnAnyTriggerEnter(Collider& other);
  /// Hands the notifier's message to the player it is meant for.
  void Alert(const std::string& receiverId, const std::string& text);
  Routine Explode(float seconds, Ref<ConstrExploding> explosive);

  void Shot();
  void Fire(Vec3 origin, Vec3 direction, float range, const ItemBase& fireArm, bool& stop);
  void SingleShotLogick(const RayHit& hit, const Ref<Damage>& damage, const ItemBase& fireArm);
  void SpawnImpact(const RayHit& hit, bool needHoles, bool isHead, int wepType);

  void ShowMounted();
  void ShowSecondStick();

  int whatOn = -1;
  std::vector<Ref<Collider>> triggers;
  Ref<Object> tripwire1;
  Ref<Object> tripwire2;
  Ref<ConstrRenderLine> line;
  Ref<Object> rotateObj;
  std::vector<Ref<Object>> weapons;
  std::vector<const ItemBase*> weaponsItemBase;
  std::vector<Ref<Object>> fireArm;
  std::vector<const ItemBase*> fireArmItemBase;
  std::vector<Ref<Object>> fireArmsShotPoints;
  bool isExploding = false;
  Ref<ParticleSystem> gunfire;
  Ref<Object> phoneNot;
  const ItemBase* phoneNotItemBase = nullptr;
  LayerMask triggerLayers;
  float threadTime = 3;
  int threadCount = 15;
  const ItemBase* threadItem = nullptr;
  float placeTime = 3;
  LayerMask attackLayers;
};

}  // namespace df
