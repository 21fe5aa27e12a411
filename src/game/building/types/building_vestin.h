#pragma once

#include <vector>

#include "game/building/building_base.h"

namespace df {

/// The ammunition belt loader. Players put links and cartridges in, let it load them one unit of belt per
/// `timePerBullet`, and take the belt out. Piles on the machine grow with what is inside.
///
/// Slots: int 0 shells (links) in, int 1 bullets in, int 2 units of belt made, bool 0 the put mode (true: bullets).
class BuildingVestin final : public BuildingBase {
  using Self = BuildingVestin;

 public:
  enum IntSlot { kShells, kBullets, kBelt };
  enum BoolSlot { kPutBullets };

  static void Describe(Type<BuildingVestin>& type);

  /// How many of a pile's five models show for that many inside.
  static int PileSteps(int inside);

  std::vector<BuildingAction> GetActions() override;

  bool PutsBullets() const { return Flag(0); }

  Command<int> CmdSwitch{this, &Self::OnCmdSwitch, Sender::anyone};
  Command<int> CmdPutShells1{this, &Self::OnCmdPutShells1, Sender::anyone};
  Command<int> CmdPutShells10{this, &Self::OnCmdPutShells10, Sender::anyone};
  Command<int> CmdPutShells100{this, &Self::OnCmdPutShells100, Sender::anyone};
  Command<int> CmdTakeShells{this, &Self::OnCmdTakeShells, Sender::anyone};
  Command<int> CmdTakeBullets{this, &Self::OnCmdTakeBullets, Sender::anyone};
  Command<int> CmdPutBullets1{this, &Self::OnCmdPutBullets1, Sender::anyone};
  Command<int> CmdPutBullets10{this, &Self::OnCmdPutBullets10, Sender::anyone};
  Command<int> CmdPutBullets100{this, &Self::OnCmdPutBullets100, Sender::anyone};
  Command<int> CmdLoadBullets{this, &Self::OnCmdLoadBullets, Sender::anyone};
  Command<int> CmdTakeBelt{this, &Self::OnCmdTakeBelt, Sender::anyone};

 protected:
  void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) override;
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override {}
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}

 private:
  void ShowPile(int slot, int inside);

  void OnCmdSwitch(Connection& sender, int netId);
  void OnCmdPutShells1(Connection& sender, int netId) { Put(sender, netId, kShells, 1); }
  void OnCmdPutShells10(Connection& sender, int netId) { Put(sender, netId, kShells, 10); }
  void OnCmdPutShells100(Connection& sender, int netId) { Put(sender, netId, kShells, 100); }
  void OnCmdTakeShells(Connection& sender, int netId) { TakeOut(sender, netId, kShells); }
  void OnCmdTakeBullets(Connection& sender, int netId) { TakeOut(sender, netId, kBullets); }
  void OnCmdPutBullets1(Connection& sender, int netId) { Put(sender, netId, kBullets, 1); }
  void OnCmdPutBullets10(Connection& sender, int netId) { Put(sender, netId, kBullets, 10); }
  void OnCmdPutBullets100(Connection& sender, int netId) { Put(sender, netId, kBullets, 100); }
  void OnCmdLoadBullets(Connection& sender, int netId);
  void OnCmdTakeBelt(Connection& sender, int netId);

  const ItemBase* ItemOf(int slot) const { return slot == kShells ? shell : slot == kBullets ? bullet : belt; }
  void Put(Connection& sender, int netId, int slot, int count);
  void TakeOut(Connection& sender, int netId, int slot);
  /// Hands that many out in full stacks, dropping what does not fit.
  void GiveOut(PlayerControlClient& player, const ItemBase& item, int count) const;

  Routine PutShells(int connId, int netId, int count) { return PutItems(connId, netId, kShells, count); }
  Routine PutBullets(int connId, int netId, int count) { return PutItems(connId, netId, kBullets, count); }
  Routine PutItems(int connId, int netId, int slot, int count);
  Routine LoadBullets(int connId, int netId);
  Routine TakeBelt(int connId, int netId);

  const ItemBase* shell = nullptr;
  const ItemBase* bullet = nullptr;
  const ItemBase* belt = nullptr;
  std::vector<Ref<Object>> shells;
  std::vector<Ref<Object>> bullets;
  std::vector<Ref<Object>> belts;
  float timePerBullet = 1;
};

}  // namespace df
