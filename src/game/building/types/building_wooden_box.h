#pragma once

#include <optional>
#include <vector>

#include "game/building/building_base.h"

namespace df {

class AnyStorage;

/// The wooden storage box. Its site is filled with planks, metal and nails in any order and by anyone, then hammered
/// together; only then does its storage open. The contents are saved with the box.
///
/// Slots: int 0 planks, int 1 metal, int 2 nails, int 3 hammered (1).
class BuildingWoodenBox final : public BuildingBase {
  using Self = BuildingWoodenBox;

 public:
  enum Slot { kPlanks, kMetal, kNails, kHammered };

  static void Describe(Type<BuildingWoodenBox>& type);

  std::vector<BuildingAction> GetActions() override;

  /// Every part is in.
  bool PartsComplete() const;
  /// The parts are in and it has been hammered.
  bool Finished() const;

  Ref<AnyStorage> Storage() const { return storage; }

  Command<int> CmdPutPlank{this, &Self::OnCmdPutPlank, Sender::anyone};
  Command<int> CmdPutMetal{this, &Self::OnCmdPutMetal, Sender::anyone};
  Command<int, int> CmdPutNails{this, &Self::OnCmdPutNails, Sender::anyone};
  Command<int> CmdHammerIt{this, &Self::OnCmdHammerIt, Sender::anyone};
  ObserversCall<> BuildedRightNow{this, &Self::OnBuildedRightNow};

 protected:
  void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) override;
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;
  void SpecificLoad() override {}
  void OnDestroySpecific() override;
  /// Whoever looks into the box sees it close before it goes.
  void OnMyDestroy() override;

 private:
  void SetPlanks();
  void SetBuilded();
  void SaveContents(const std::optional<PlayerItems>& items);

  void OnCmdPutPlank(Connection& sender, int netId);
  void OnCmdPutMetal(Connection& sender, int netId);
  void OnCmdPutNails(Connection& sender, int netId, int ammo);
  void OnCmdHammerIt(Connection& sender, int netId);
  void OnBuildedRightNow();

  /// Puts `count` of `item` into the slot, after a frame.
  Routine PutPart(int connId, int netId, int slot, const ItemBase* item, int count);
  Routine HammerIt(int connId, int netId);

  int planksCount = 4;
  const ItemBase* plank = nullptr;
  int metalCount = 1;
  const ItemBase* metal = nullptr;
  int nailsCount = 10;
  const ItemBase* nails = nullptr;
  std::vector<const ItemBase*> hammers;
  Ref<Object> buildedBox;
  Ref<AnyStorage> storage;
  Ref<Object> sticks;
  std::vector<Ref<Object>> planks;
  Ref<ParticleSystem> buildFX;
  int healthPerPlank = 0;
  int nailsHealth = 0;
  int hammerDamage = 0;
  float hammerTime = 5;
};

}  // namespace df
