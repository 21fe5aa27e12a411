#pragma once

#include "game/building/building_base.h"
#include "game/records/item_kinds.h"

namespace df {

class Door;

/// The card reader beside a door of the map: a building that nobody builds, takes or saves. The server locks its doors
/// for its colour, and clients show that card. Looking at it asks whether the card is in hand; it has no actions.
class BuildingDoorPanel final : public BuildingBase {
 public:
  static void Describe(Type<BuildingDoorPanel>& type);

  /// The card shown, in the first int slot.
  enum Shown { kGreen, kBlue, kRed };

  std::vector<BuildingAction> GetActions() override { return {}; }

  Ref<Object> blueCardObj, greenCardObj, redCardObj;
  CardType cardType = CardType::none;
  Ref<Door> linkedDoor;
  Ref<Door> secondLinkderDoor;

 private:
  void OnStartServer() override;

  void OnIntsUpdated(ListOperation op, int index, int oldValue, int newValue, bool asServer) override;
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override {}
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}

  void ShowCard(int shown) const;
};

}  // namespace df
