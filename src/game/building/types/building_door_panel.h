#pragma once

#include "game/records/item_kinds.h"
#include "platform/net/network_component.h"

namespace df {

class Door;

/// The card reader beside a door of the map. The server locks its doors for its colour, and clients show that card.
class BuildingDoorPanel final : public NetworkComponent {
 public:
  static void Describe(Type<BuildingDoorPanel>& type);

  Ref<Door> linkedDoor;

 private:
  enum Shown { kGreen, kBlue, kRed };

  void OnStartServer() override;
  void OnStartClient() override;

  Replicated<int> shown{this, -1};
  Ref<Object> blueCardObj, greenCardObj, redCardObj;
  CardType cardType = CardType::none;
  Ref<Door> secondLinkderDoor;
};

}  // namespace df
