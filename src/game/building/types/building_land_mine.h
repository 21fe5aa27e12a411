#pragma once

#include <vector>

#include "game/building/building_base.h"
#include "platform/scene/layer_mask.h"

namespace df {

class Collider;
class ConstrExploding;

/// A mine that players arm, disarm, dig in and dig out, and take back while it is disarmed and above ground. Armed, it
/// blows up when something of its trigger layers comes into its triggers, or, set to trigger by ray, when such a thing
/// in its triggers is in plain sight. Taking back an armed mine sets it off.
/// Save layout: bool 0 dug in, bool 1 armed.
class BuildingLandMine final : public BuildingBase {
  using Self = BuildingLandMine;

 public:
  static void Describe(Type<BuildingLandMine>& type);

  Command<int> CmdDigin{this, &Self::OnCmdDigin, Sender::anyone};
  Command<int> CmdDigout{this, &Self::OnCmdDigout, Sender::anyone};
  Command<int> CmdActivate{this, &Self::OnCmdActivate, Sender::anyone};
  Command<int> CmdDisactivate{this, &Self::OnCmdDisactivate, Sender::anyone};
  Command<int> CmdTakeSpecific{this, &Self::OnCmdTakeSpecific, Sender::anyone};

  std::vector<BuildingAction> GetActions() override;

  bool IsDugIn() const { return Flag(0); }
  bool IsArmed() const { return Flag(1); }

 private:
  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation op, int index, bool oldValue, bool newValue, bool asServer) override;
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;
  void SpecificLoad() override;
  void OnDestroySpecific() override {}
  void TakeBack(PlayerControlClient& player) override;

  void OnCmdDigin(Connection& sender, int netId) { StartDig(sender, netId, true); }
  void OnCmdDigout(Connection& sender, int netId) { StartDig(sender, netId, false); }
  void OnCmdActivate(Connection& sender, int netId) { StartSwitch(sender, netId, true); }
  void OnCmdDisactivate(Connection& sender, int netId) { StartSwitch(sender, netId, false); }
  void OnCmdTakeSpecific(Connection& sender, int netId);

  void StartDig(Connection& sender, int netId, bool digIn);
  void StartSwitch(Connection& sender, int netId, bool arm);
  Routine Dig(int connId, int netId, bool digIn);
  Routine Switch(int connId, int netId, bool arm);

  void SetTriggers(bool on);
  void ShowDug(bool dugIn);
  void Explode();

  /// From the trigger relays.
  void OnMineEnter(Collider& other);
  void OnMineStay(Collider& other);

  Ref<ConstrExploding> expl;
  std::vector<Ref<Collider>> triggers;
  LayerMask triggerLayers;
  LayerMask raycastLayers;
  bool raycastTrigger = false;
  bool canDig = false;
  const ItemBase* digItem = nullptr;
  Ref<Object> model;
  Vec3 defaultPos;
  Vec3 diggedPos;
  bool exploded = false;
  float digTime = 5;
  int digDamage = 0;
  float activateTime = 1;
};

}  // namespace df
