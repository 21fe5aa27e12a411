#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/building/building_base.h"

namespace df {

/// A plank nailed over a doorway or a window. Nails go in first; on wood it is then hammered home, on anything else
/// screwed first. A finished plank only comes off with a breaking tool; an unfinished one can be taken back with its
/// nails. Enemies find their way round it.
class BuildingPlank final : public BuildingBase {
  using Self = BuildingPlank;

 public:
  static void Describe(Type<BuildingPlank>& type);

  std::vector<BuildingAction> GetActions() override;

  /// On the server, right after `Init`: the tag of the surface that the plank covers.
  void SetTag(const std::string& tag);

  Command<int, int> CmdPutNails{this, &Self::OnCmdPutNails, Sender::anyone};
  Command<int> CmdTakeSpecific{this, &Self::OnCmdTakeSpecific, Sender::anyone};
  Command<int> CmdHammerIt{this, &Self::OnCmdHammerIt, Sender::anyone};
  Command<int> CmdScrewIt{this, &Self::OnCmdScrewIt, Sender::anyone};
  Command<int> CmdBreak{this, &Self::OnCmdBreak, Sender::anyone};

  // The save layout.
  enum IntSlot { kSurface, kNails, kIntSlots };
  enum BoolSlot { kScrewed, kHammered, kBoolSlots };
  enum Surface { kUnknown = -1, kWood, kOther };

 private:
  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}

  /// Both take commands give back the plank and its nails, so neither gets round the other's rules.
  void TakeBack(PlayerControlClient& player) override;

  bool AllNailsIn() const { return Int(kNails) == nailsCount; }
  bool OnWood() const { return Int(kSurface) == kWood; }

  void OnCmdPutNails(Connection& sender, int netId, int count);
  void OnCmdTakeSpecific(Connection& sender, int netId);
  void OnCmdHammerIt(Connection& sender, int netId);
  void OnCmdScrewIt(Connection& sender, int netId);
  void OnCmdBreak(Connection& sender, int netId);

  Routine PutNails(int connId, int netId, int count);
  Routine ScrewIt(int connId, int netId);
  Routine HammerIt(int connId, int netId);
  Routine BreakIt(int connId, int netId, const ItemBase* tool);

  int nailsCount = 4;
  const ItemBase* nails = nullptr;
  std::vector<const ItemBase*> hammers;
  std::vector<const ItemBase*> concreteTools;
  std::vector<const ItemBase*> breakTools;
  int nailsHealth = 0;
  std::string woodTag = "Wood";
  float hammerTime = 5;
  int hammerDamage = 1;
  float screwTime = 5;
  int screwDamage = 1;
  float breakTime = 10;
  int breakDamage = 1;
};

}  // namespace df
