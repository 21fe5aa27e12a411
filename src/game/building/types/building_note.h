#pragma once

#include <string>
#include <vector>

#include "game/building/building_base.h"

namespace df {

/// A written note fixed to a wall. It keeps the text of the note item it was made from and shows it to whoever looks
/// at it. It is nailed, on anything but wood also screwed, and hammered home; until then it can be taken back, text
/// and nails included, and despawns like any building.
///
/// Slots: int 0 surface (0 wood, 1 other), int 1 nails in, bool 0 screwed, bool 1 hammered, string 0 the text.
class BuildingNote final : public BuildingBase {
  using Self = BuildingNote;

 public:
  enum IntSlot { kSurface, kNails };
  enum BoolSlot { kScrewed, kHammered };

  static void Describe(Type<BuildingNote>& type);

  std::vector<BuildingAction> GetActions() override;

  // Placement extras, right after `Init`.
  void SetTag(const std::string& tag);
  void SetText(const std::string& text);

  /// What is written on it; empty before the placement sets it.
  std::string Text() const { return stringSaves.Count() > 0 ? stringSaves[0] : std::string(); }

  Command<int, int> CmdPutNails{this, &Self::OnCmdPutNails, Sender::anyone};
  Command<int> CmdTakeSpecific{this, &Self::OnCmdTakeSpecific, Sender::anyone};
  Command<int> CmdHammerIt{this, &Self::OnCmdHammerIt, Sender::anyone};
  Command<int> CmdScrewIt{this, &Self::OnCmdScrewIt, Sender::anyone};

 protected:
  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override {}
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}

  /// The framework's take does what `CmdTakeSpecific` does, so neither bypasses the other's rules.
  void TakeBack(PlayerControlClient& player) override;

 private:
  bool OnWood() const { return Int(kSurface) == 0; }

  void OnCmdPutNails(Connection& sender, int netId, int count);
  void OnCmdTakeSpecific(Connection& sender, int netId);
  void OnCmdHammerIt(Connection& sender, int netId);
  void OnCmdScrewIt(Connection& sender, int netId);

  Routine PutNails(int connId, int netId, int count);
  Routine ScrewIt(int connId, int netId);
  Routine HammerIt(int connId, int netId);

  int nailsCount = 2;
  const ItemBase* nails = nullptr;
  std::vector<const ItemBase*> hammers;
  std::vector<const ItemBase*> concreteTools;
  std::string woodTag = "Wood";
  float hammerTime = 5;
  int hammerDamage = 0;
  float screwTime = 5;
  int screwDamage = 0;
};

}  // namespace df
