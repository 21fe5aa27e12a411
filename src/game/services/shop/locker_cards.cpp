/*
 * Runs the cards that a player picks from in the locker and the wheel slots that gestures are
 * dragged to. A card loads its icons in the background, and dragging and the wheel hold off until
 * it is set up. A slot keeps a reference to its card, shows the card's game sprite and stores the
 * gesture under its own number. Clearing a slot also deselects its card, so the marks in the list
 * follow the wheel.
 */
#include "game/services/shop/locker_cards.h"

#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/player_products.h"
#include "game/services/shop/gesture_drag.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/shop/menu_figure.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(SelectCharacter);
REGISTER_COMPONENT(InventoryGesture);
REGISTER_COMPONENT(InventoryWheelGesture);

void SelectCharacter::Describe(Type<SelectCharacter>& type) {
  type.Field("isCharacter", &SelectCharacter::isCharacter);
  type.Field("mainImage", &SelectCharacter::mainImage);
  type.Field("selectArrow", &SelectCharacter::selectArrow);
  type.Field("selectFrame", &SelectCharacter::selectFrame);
  type.Field("selectedColor", &SelectCharacter::selectedColor);
  type.Field("selectedRentColor", &SelectCharacter::selectedRentColor);
  type.Field("defaultColor", &SelectCharacter::defaultColor);
  type.Field("defaultRentColor", &SelectCharacter::defaultRentColor);
  type.Field("characterName", &SelectCharacter::characterName);
  type.Operation("Select", &SelectCharacter::Select);
}

void SelectCharacter::SetupCharacter(const CosmeticObject& cosmetic, const std::string& title, bool isRented,
                                     const ImageRef& gameIcon) {
  baseName = cosmetic.baseName;
  rented = isRented;
  // The object takes the cosmetic's name because the wheel finds a gesture's card by it.
  GetObject().SetName(baseName);
  characterName->SetText(title);
  spriteReference.Load(*this, cosmetic.shopIcon, [this](const Sprite& sprite) {
    mainImage->SetSprite(sprite);
    mainImage->SetEnabled(static_cast<bool>(sprite));
    // A skin is ready with its shop icon. A gesture waits for its game icon, since that is what
    // the drag and the wheel show.
    if (isCharacter) setupped = true;
  });
  if (!gameIcon) return;
  gameSpriteReference.Load(*this, gameIcon, [this](const Sprite& sprite) {
    gameSprite = sprite;
    setupped = true;
  });
}

std::string SelectCharacter::CharacterName() const { return characterName->Text(); }

void SelectCharacter::Select(bool displayOnly) {
  // Skins exclude each other, so all of them lose their mark, this one included. Mark therefore
  // has to come last.
  if (isCharacter) InAppManager::Instance->DeselectAllSkins();
  if (isCharacter && !displayOnly) {
    SkinSelect::Instance->SelectSkin(baseName);
    PlayerProducts::SetPlayerSkin(baseName);
  }
  Mark(true, rented ? selectedRentColor : selectedColor);
}

void SelectCharacter::Mark(bool selected, Color color) {
  selectArrow->GetObject().SetActive(selected);
  selectArrow->SetColor(color);
  selectFrame->SetOutlineColor(color);
}

void SelectCharacter::Clear() {
  // HeldIcon has no destructor that releases, so both icons are given back before the object goes.
  spriteReference.Release();
  gameSpriteReference.Release();
  GetObject().Destroy();
}

void InventoryGesture::Describe(Type<InventoryGesture>& type) {
  type.Base<SelectCharacter>();
  type.Operation("PreviewGesture", &InventoryGesture::PreviewGesture);
}

void InventoryGesture::PreviewGesture() { MainMenuGestures::Instance->ShowGesture(BaseName()); }

void InventoryGesture::OnBeginDrag(const Finger&) {
  if (setupped) InventoryDragGestureSystem::Instance->StartDragGesture(*this);
}

void InventoryWheelGesture::Describe(Type<InventoryWheelGesture>& type) {
  type.Field("mainImage", &InventoryWheelGesture::mainImage);
  type.Field("emptyFrame", &InventoryWheelGesture::emptyFrame);
  type.Field("emptyText", &InventoryWheelGesture::emptyText);
  type.Field("bg", &InventoryWheelGesture::bg);
  type.Field("selectedColor", &InventoryWheelGesture::selectedColor);
  type.Field("rentColor", &InventoryWheelGesture::rentColor);
}

void InventoryWheelGesture::InitAll() {
  const auto slots = GetObject().Parent()->GetAllInTree<InventoryWheelGesture>();
  const int count = static_cast<int>(slots.size());
  // With 8 slots the step is 45, and slot 2 turns to -90. With 7 it is 51, so the gap after the
  // last slot is 54. The test keeps an empty list from dividing by zero.
  const int step = count > 0 ? 360 / count : 0;  // whole degrees
  for (int i = 0; i < count; ++i) slots[i]->Init(i, static_cast<float>(-i * step));
}

// The slot turns about the wheel's middle, and its face stays upright.
void InventoryWheelGesture::Init(int slot, float angle) {
  SetEmptyVisual();
  id = slot;
  // Slots are stored from 0 and shown from 1.
  emptyText->SetText(std::to_string(id + 1));
  GetObject().SetLocalEuler({0, 0, angle});
  GetObject().Child(0).SetLocalEuler({0, 0, -angle});
}

void InventoryWheelGesture::SetGesture(InventoryGesture& card) {
  for (const auto& slot : GetObject().Parent()->GetAllInTree<InventoryWheelGesture>()) {
    // Empties this slot and any other that holds the same gesture, so that it sits in one place.
    // This must come before the store is written, because Clear stores the slot as free.
    if (slot->ig && (slot.Get() == this || slot->ig->BaseName() == card.BaseName())) slot->Clear();
  }
  PlayerProducts::SetPlayerGesture(card.BaseName(), id);
  SetGestureVisual(card);
}

void InventoryWheelGesture::SetGestureVisual(InventoryGesture& card) {
  // Only the look and the reference change here, so the locker can show a stored choice without
  // saving it again.
  ig = card;
  mainImage->SetSprite(card.GameSprite());
  bg->SetOutlineColor(card.Rented() ? rentColor : selectedColor);
  bg->GetObject().SetActive(true);
  emptyFrame->SetActive(false);
}

void InventoryWheelGesture::SetEmptyVisual() {
  mainImage->SetSprite({});
  bg->GetObject().SetActive(false);
  emptyFrame->SetActive(true);
}

void InventoryWheelGesture::Clear() {
  SetEmptyVisual();
  PlayerProducts::SetPlayerGesture(PlayerProducts::kFreeSlot, id);
  // There may be no card, as when a stored gesture is no longer available and was never shown in
  // the slot.
  if (ig) ig->Deselect();
  ig = nullptr;
}

}  // namespace df
