#pragma once

#include <functional>
#include <vector>

#include "game/building/types/building_staged.h"

namespace df {

/// A row of sharpened logs set into the ground. Logs are brought one by one, sharpened with a knife or an axe, holes
/// are dug with a spade (at any time), the logs are set with a mallet and the wall is tied with rope. The finished wall
/// blocks the way and hurts whoever stays against it.
class BuildingWoodenWall final : public BuildingStaged {
  using Self = BuildingWoodenWall;

 public:
  static void Describe(Type<BuildingWoodenWall>& type);

  BuildingWoodenWall() { ropesSlot = kRopes; }

  std::vector<BuildingAction> GetActions() override;

  Command<int> CmdPutLog{this, &Self::OnCmdPutLog, Sender::anyone};
  Command<int> CmdSharpLogKnife{this, &Self::OnCmdSharpLogKnife, Sender::anyone};
  Command<int> CmdSharpLogAxe{this, &Self::OnCmdSharpLogAxe, Sender::anyone};
  Command<int> CmdDig{this, &Self::OnCmdDig, Sender::anyone};
  Command<int> CmdPlaceLog{this, &Self::OnCmdPlaceLog, Sender::anyone};
  Command<int> CmdBuildIt{this, &Self::OnCmdBuildIt, Sender::anyone};
  ObserversCall<> RpcBuildedRightNow{this, &Self::OnRpcBuildedRightNow};

  // The save layout.
  enum IntSlot { kBrought, kSharped, kDug, kSet, kRopes, kIntSlots };
  enum BoolSlot { kAllBrought, kAllSharped, kAllDug, kAllSet, kBoolSlots };

 private:
  void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) override;
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;

  void ClearFinishedSlots() override;
  void AnnounceBuilded() override { RpcBuildedRightNow(); }
  void SetBuilded() override;

  void SetStoredLogs();
  void SetStoredSharpedLogs();
  void SetDigs();
  void SetSettuped();
  void BlockTheWay();

  bool CanSharpen() const;
  bool CanPlace() const;
  bool AllDone() const override;
  Routine SharpLog(int connId, int netId, bool axe);
  Routine Dig(int connId, int netId);
  Routine PlaceLog(int connId, int netId);

  void OnCmdPutLog(Connection& sender, int netId);
  void OnCmdSharpLogKnife(Connection& sender, int netId);
  void OnCmdSharpLogAxe(Connection& sender, int netId);
  void OnCmdDig(Connection& sender, int netId);
  void OnCmdPlaceLog(Connection& sender, int netId);

  int logsCount = 5;
  const ItemBase* log = nullptr;
  std::vector<Ref<Object>> storedLogsDefault;
  std::vector<const ItemBase*> spades;
  int spadesDamage = 1;
  float digTimePerLog = 2;
  std::vector<Ref<Object>> digs;
  std::vector<Ref<Object>> storedLogsSharped;
  std::vector<const ItemBase*> mallets;
  int malletDamage = 1;
  float placeTimePerLog = 2;
  std::vector<Ref<Object>> placedLogs;
  int healthPerLog = 0;
};

}  // namespace df
