/*
 * Locks up to two doors for one card colour on the server and records that colour in an int slot.
 * The change of that slot is what makes a client switch on the matching card object.
 */
#include "game/building/types/building_door_panel.h"

#include "game/world/doors/door.h"

namespace df {

REGISTER_COMPONENT(BuildingDoorPanel);

void BuildingDoorPanel::Describe(Type<BuildingDoorPanel>& type) {
  type.Base<BuildingBase>();
  type.Field("blueCardObj", &BuildingDoorPanel::blueCardObj);
  type.Field("greenCardObj", &BuildingDoorPanel::greenCardObj);
  type.Field("redCardObj", &BuildingDoorPanel::redCardObj);
  type.Field("cardType", &BuildingDoorPanel::cardType);
  type.Field("linkedDoor", &BuildingDoorPanel::linkedDoor);
  type.Field("secondLinkderDoor", &BuildingDoorPanel::secondLinkderDoor);
}

// The panel is part of the map, so the server sets it up each time it starts rather than when someone builds it.
void BuildingDoorPanel::OnStartServer() { Init(); }

void BuildingDoorPanel::SpecificInit() {
  // No colour is -1, so this hides all three cards until the slot's value comes in.
  ShowCard(-1);
  InitSaves();
  for (const Ref<Door>& door : {linkedDoor, secondLinkderDoor}) {
    if (!door) continue;
    door->lockedKeyType = KeyType::card;
    door->cardType = cardType;
    door->canBeLocked = door->locked = true;
  }
}

void BuildingDoorPanel::InitSaves() {
  // Whatever is neither green nor blue is stored as red, CardType::none included.
  intSaves.Add(cardType == CardType::green ? kGreen : cardType == CardType::blue ? kBlue : kRed);
}

void BuildingDoorPanel::OnIntsUpdated(ListOperation, int index, int, int newValue, bool asServer) {
  // Only the client-side notification touches the visuals, and only slot 0 holds the colour.
  if (!asServer && index == 0) ShowCard(newValue);
}

void BuildingDoorPanel::ShowCard(int shown) const {
  for (const auto& [card, colour] : {std::pair{greenCardObj, kGreen}, {blueCardObj, kBlue}, {redCardObj, kRed}}) {
    if (card) card->SetActive(shown == colour);
  }
}

}  // namespace df
