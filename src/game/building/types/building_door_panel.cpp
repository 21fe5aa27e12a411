#include "game/building/types/building_door_panel.h"

#include "game/world/doors/door.h"

namespace df {

REGISTER_COMPONENT(BuildingDoorPanel);

void BuildingDoorPanel::Describe(Type<BuildingDoorPanel>& type) {
  type.Field("blueCardObj", &BuildingDoorPanel::blueCardObj);
  type.Field("greenCardObj", &BuildingDoorPanel::greenCardObj);
  type.Field("redCardObj", &BuildingDoorPanel::redCardObj);
  type.Field("cardType", &BuildingDoorPanel::cardType);
  type.Field("linkedDoor", &BuildingDoorPanel::linkedDoor);
  type.Field("secondLinkderDoor", &BuildingDoorPanel::secondLinkderDoor);
}

void BuildingDoorPanel::OnStartServer() {
  shown = cardType == CardType::green ? kGreen : cardType == CardType::blue ? kBlue : kRed;
  for (const Ref<Door>& door : {linkedDoor, secondLinkderDoor}) {
    if (!door) continue;
    door->lockedKeyType = KeyType::card;
    door->cardType = cardType;
    door->canBeLocked = door->locked = true;
  }
}

void BuildingDoorPanel::OnStartClient() {
  const int colour = shown;
  greenCardObj->SetActive(colour == kGreen);
  blueCardObj->SetActive(colour == kBlue);
  redCardObj->SetActive(colour == kRed);
}

}  // namespace df
