/*
 * Fills the locker with skin and gesture cards and ties the gestures to the wheel's slots. A
 * refill clears the old cards, waits in a routine until they are gone, then adds the defaults, the
 * catalogue and last the wheel, since slots look up their cards by name. The player's stored
 * products decide which cards are marked and what each slot holds. Pictures come later, so a slot
 * waits until its card is set up. The chosen skin reaches the menu's figure through a routine of
 * its own, which waits for the menu and the figure.
 */
#include "game/services/shop/in_app_manager.h"

#include "game/records/singleton.h"
#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/player_products.h"
#include "game/services/menu/main_menu_entry.h"
#include "game/services/shop/locker_cards.h"
#include "game/services/shop/menu_figure.h"
#include "game/services/shop/shop_cards.h"
#include "platform/device/device.h"
#include "platform/localization/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(InAppManager);

namespace {

/// What everybody starts with is not in the catalogue, and goes by `defaultKey`.
std::string LockerTitle(const std::string& id, const std::string& defaultKey) {
  // Offline, the title is left blank for defaults and catalogue items alike.
  if (!Device::IsOnline()) return {};
  const std::optional<std::string> title = InAppManager::GetProductData(id);
  return title ? *title : Localization::Get("UI/MainMenu/Inventory/" + defaultKey);
}

}  // namespace

void InAppManager::Describe(Type<InAppManager>& type) {
  type.Field("inventorySkinPrefab", &InAppManager::inventorySkinPrefab);
  type.Field("inventorySkinsContent", &InAppManager::inventorySkinsContent);
  type.Field("inventoryGesturePrefab", &InAppManager::inventoryGesturePrefab);
  type.Field("inventoryGestureContent", &InAppManager::inventoryGestureContent);
  type.Field("inventoryGestureWheelContent", &InAppManager::inventoryGestureWheelContent);
  type.Field("shopCharacterPrefab", &InAppManager::shopCharacterPrefab);
  type.Field("shopCharacterContent", &InAppManager::shopCharacterContent);
  type.Field("shopGestureContent", &InAppManager::shopGestureContent);
  type.Field("shopBundlePrefab", &InAppManager::shopBundlePrefab);
  type.Field("shopBundleSkinsContent", &InAppManager::shopBundleSkinsContent);
  type.Field("shopBundleGesturesContent", &InAppManager::shopBundleGesturesContent);
  type.Field("bundleImage", &InAppManager::bundleImage);
  type.Field("bundleHeaderText", &InAppManager::bundleHeaderText);
  type.Field("bundleDescriptionText", &InAppManager::bundleDescriptionText);
  type.Field("loading", &InAppManager::loading);
  type.Field("shopButtonRent", &InAppManager::shopButtonRent);
  type.Field("shopButtonRentText", &InAppManager::shopButtonRentText);
  type.Field("bundlesMenu", &InAppManager::bundlesMenu);
  type.Field("bundlePanel", &InAppManager::bundlePanel);
  type.Field("menuPanel", &InAppManager::menuPanel);
  type.Field("previewPanel", &InAppManager::previewPanel);
  type.Field("backbutton", &InAppManager::backbutton);
  type.Operation("OpenShop", &InAppManager::OpenShop);
  type.Operation("UnPreview", &InAppManager::UnPreview);
  type.Operation("ItemRemoveFromBuy", &InAppManager::ItemRemoveFromBuy);
}

std::optional<std::string> InAppManager::GetProductData(const std::string& name) {
  if (!ProductCatalogue::Get().Has(name)) return {};
  return RemoveGameName(Localization::Get("Products/" + name));
}

std::string InAppManager::RemoveGameName(const std::string& title) {
  const std::size_t bracket = title.rfind('(');
  // The cut is made one character before the last bracket, which takes the space too: in "Fox
  // (Game)" the bracket is at 4, so the first 3 characters stay. The max keeps a bracket at 0 from
  // wrapping the unsigned length; the result is then empty.
  return bracket == title.npos ? title : title.substr(0, std::max<std::size_t>(bracket, 1) - 1);
}

void InAppManager::OnWake() {
  // One slot numbers itself and its siblings, so the first one found is enough. They need their
  // numbers before a gesture is stored, because it is saved under the slot's id.
  if (ClaimInstance(Instance, this)) inventoryGestureWheelContent->GetInTree<InventoryWheelGesture>()->InitAll();
}

// The menu lies behind the start screen, so its locker has been filled with the defaults.
void InAppManager::FirstSetup() {
  // The player's products come first, since the cards' marks and the wheel are read from them.
  LoadProducts();
  UpdateAll();
  downloading = StartRoutine(DownloadBundleImages());
  isFirstSetupWas = true;
}

void InAppManager::LoadProducts() {
  // A failed load is only logged, and a skin is still selected for the figure.
  if (const std::string error = PlayerProducts::LoadProducts(); !error.empty()) Log::Error("{}", error);
  SelectSkin();
}

void InAppManager::SelectSkin() {
  // A routine that is still waiting needs no second one, because it reads the player's skin only
  // when the wait is over.
  if (!selecting.Running()) selecting = StartRoutine(SelectSkinCor());
}

Routine InAppManager::SelectSkinCor() {
  while (!MainMenuEntry::mainMenuLoaded || !SkinSelect::Instance) co_await NextFrame();
  SkinSelect::Instance->SelectSkin(PlayerProducts::PlayerSkin());
}

void InAppManager::UpdateAll() {
  ClearBuyButtons();
  // Before the menu has loaded, only the rent button is reset.
  if (MainMenuEntry::mainMenuLoaded) SetupInventory();
}

void InAppManager::SetupInventory() {
  Log::Message("setup inventory");
  ClearInventory();
  filling = StartRoutine(SetupInventoryCor());
}

void InAppManager::ClearInventory() {
  // The filling is stopped first, or it could go on adding cards to the lists that are being
  // cleared.
  filling.Stop();
  for (const Ref<Object>& list : {inventorySkinsContent, inventoryGestureContent}) {
    for (const auto& card : list->GetAllInTree<SelectCharacter>()) card->Clear();
  }
}

void InAppManager::DeselectAllSkins() {
  for (const auto& card : inventorySkinsContent->GetAllInTree<SelectCharacter>()) card->Deselect();
}

Routine InAppManager::SetupInventoryCor() {
  // Cards that were cleared go at the end of the frame, which a routine's next step may come before.
  do {
    // The skins' list stands for both, since ClearInventory clears the two in one call. Even with
    // nothing to clear, this waits one frame.
    co_await NextFrame();
  } while (inventorySkinsContent->ChildCount() > 0);
  SetupInventorySkin(std::string(ProductConstants::DefaultSkin));
  for (const std::string_view id : ProductConstants::DefaultGestures) SetupInventoryGesture(std::string(id));
  for (const std::string& id : ProductCatalogue::Get().products) {
    // Whatever is not a skin is tried as a gesture, and an id that the database does not know gets
    // no card.
    CosmeticObject::IsSkin(id) ? SetupInventorySkin(id) : SetupInventoryGesture(id);
  }
  SetupInventoryWheels();
}

void InAppManager::SetupInventorySkin(const std::string& id) {
  const SkinObject* skin = CosmeticsDatabaseManager::Instance->GetSkinByName(id);
  if (!skin) return;
  SelectCharacter& card = *inventorySkinPrefab.Instantiate(inventorySkinsContent.Get()).Get<SelectCharacter>();
  card.SetupCharacter(*skin, LockerTitle(id, "DefaultSkin"), false, {});
  // True means marking only: the choice was read from the store, so it is neither saved again nor
  // put on the figure.
  id == PlayerProducts::PlayerSkin() ? card.Select(true) : card.Deselect();
}

void InAppManager::SetupInventoryGesture(const std::string& id) {
  const GestureObject* gesture = CosmeticsDatabaseManager::Instance->GetGestureByName(id);
  if (!gesture) return;
  SelectCharacter& card = *inventoryGesturePrefab.Instantiate(inventoryGestureContent.Get()).Get<SelectCharacter>();
  // A gesture outside the catalogue uses its own id as the key, so an id "Wave" would look up
  // "UI/MainMenu/Inventory/Wave".
  card.SetupCharacter(*gesture, LockerTitle(id, id), false, gesture->gameIcon);
  PlayerProducts::IsGestureSelected(id) ? card.Select(true) : card.Deselect();
}

void InAppManager::SetupInventoryWheels() {
  for (int i = 0; i < PlayerProducts::kSlots; ++i) {
    const std::string gesture = PlayerProducts::PlayerGestures()[i];
    // Child i is taken to be the slot numbered i, so the content needs at least kSlots children,
    // in the order in which InitAll numbered them.
    const Ref<InventoryWheelGesture> slot = inventoryGestureWheelContent->Child(i).Get<InventoryWheelGesture>();
    if (gesture.empty()) {
      slot->SetEmptyVisual();
    } else if (PlayerProducts::IsGestireDefault(gesture) || PlayerProducts::IsAvailable(gesture)) {
      StartRoutine(SetupInventoryWheelCor(gesture, slot));
    } else {
      // The stored gesture is no longer the player's to use. Clear stores the slot as free, where
      // the empty case above changes only the look.
      slot->Clear();
    }
  }
}

// The arguments are taken by value because the routine can outlive the loop that started it.
Routine InAppManager::SetupInventoryWheelCor(std::string gesture, Ref<InventoryWheelGesture> slot) {
  const Ref<Object> found = inventoryGestureContent->Find(gesture);
  // If a refill destroys the card during the wait, the reference turns false, so the wait ends and
  // the slot keeps its look.
  const Ref<InventoryGesture> card = found ? found->Get<InventoryGesture>() : nullptr;
  while (card && !card->setupped) co_await NextFrame();
  if (card) slot->SetGestureVisual(*card);
}

}  // namespace df
