/*
 * Declares the spear trap as a set of slots, commands and overrides on top of BuildingStaged. The
 * base runs the common stages and calls back into the overrides here to ask whether all is done,
 * to clear counts and to show or announce the result.
 */
#pragma once

#include <functional>
#include <vector>

#include "game/building/types/building_staged.h"

namespace df {

/// A trap of short sticks and sharpened long sticks, tied with rope. Short sticks are set first, then the long ones,
/// which are sharpened with a knife or an axe. The finished spears hurt whatever stays in them.
class BuildingWoodSpears final : public BuildingStaged {
  using Self = BuildingWoodSpears;

 public:
  static void Describe(Type<BuildingWoodSpears>& type);

  // Tells the base which int slot holds the rope. The members are inherited, so they are assigned
  // in the body; the count of 1 is a default that the registered ropesCount field can replace.
  BuildingWoodSpears() {
    ropesSlot = kRopes;
    ropesCount = 1;
  }

  std::vector<BuildingAction> GetActions() override;

  Command<int> CmdPutShortStick{this, &Self::OnCmdPutShortStick, Sender::anyone};
  Command<int> CmdPutLongStick{this, &Self::OnCmdPutLongStick, Sender::anyone};
  Command<int> CmdSharpStickKnife{this, &Self::OnCmdSharpStickKnife, Sender::anyone};
  Command<int> CmdSharpStickAxe{this, &Self::OnCmdSharpStickAxe, Sender::anyone};
  // Neither OnCmdBuildIt nor OnRpcBuildedRightNow is declared in this class; both handlers come
  // from the base.
  Command<int> CmdBuildIt{this, &Self::OnCmdBuildIt, Sender::anyone};
  ObserversCall<> RpcBuildedRightNow{this, &Self::OnRpcBuildedRightNow};

  // The save layout.
  enum IntSlot { kShort, kLong, kSharped, kRopes, kIntSlots };
  // The order is the index in the saved lists, so reordering would make old saves read the wrong
  // flag. New flags go just before kBoolSlots, which must stay last as the count.
  enum BoolSlot { kAllShort, kAllLong, kAllSharped, kBoolSlots };

 private:
  void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) override;
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;

  void ClearFinishedSlots() override;
  void AnnounceBuilded() override { RpcBuildedRightNow(); }
  void SetBuilded() override { ShowFinished(); }

  void SetPlacedShortSticks();
  void SetPlacedLongSticksDefault();
  void SetPlacedLingSticksSharped();

  bool CanSharpen() const;
  // Looks at flags rather than counts, since ClearFinishedSlots sets counts back to zero.
  bool AllDone() const override { return Flag(kAllShort) && Flag(kAllLong) && Flag(kAllSharped); }
  Routine SharpStick(int connId, int netId, bool axe);

  void OnCmdPutShortStick(Connection& sender, int netId);
  void OnCmdPutLongStick(Connection& sender, int netId);
  void OnCmdSharpStickKnife(Connection& sender, int netId);
  void OnCmdSharpStickAxe(Connection& sender, int netId);

  int shortSticksCount = 4;
  const ItemBase* shortStick = nullptr;
  std::vector<Ref<Object>> placedShortSticks;
  int longSticksCount = 6;
  const ItemBase* longStick = nullptr;
  std::vector<Ref<Object>> placedLongSticksDefault;
  std::vector<Ref<Object>> placedLongSticksSharped;
  int healthPerStick = 0;
};

}  // namespace df
