/*
 * Runs the manager's shop: its cards, the bundle panel, the previews and the rent button. Opening
 * the shop clears it, starts the download of the picture archive and asks the bundles' menu for
 * tab 0; a bundle's routine waits for the archive before it fills the panel. The archive, the last
 * tab and the routine handles are shared, and a method that clears something first stops the
 * routine that could still write to it. A preview dresses the menu's figure for a while, and
 * leaving it brings back the player's own skin and the last tab.
 */
#include "game/records/game_settings.h"
#include "game/records/time_formatter.h"
#include "game/services/cloud/time_util.h"
#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/player_products.h"
#include "game/services/cosmetics/rent_manager.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/shop/menu_figure.h"
#include "game/services/shop/shop_cards.h"
#include "platform/device/device.h"
#include "platform/localization/localization.h"
#include "platform/online/download_cache.h"
#include "platform/online/online.h"
#include "platform/storage/preferences.h"
#include "platform/ui/picture.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"

namespace df {

namespace {

constexpr const char* kPictures = "shopbundles";

void ClearCards(const Object& skins, const Object& gestures) {
  for (const Object* list : {&skins, &gestures}) {
    for (const auto& card : list->GetAllInTree<ShopCharacter>()) card->Clear();
  }
}

void ShowOnFigure(const std::string& name) {
  // SelectSkinTemp leaves the remembered skin alone, which is what lets ItemRemoveFromBuy put it
  // back.
  CosmeticObject::IsSkin(name) ? SkinSelect::Instance->SelectSkinTemp(name)
                               : MainMenuGestures::Instance->ShowGesture(name);
}

/// Nothing if the archive lacks it, or it is damaged.
Sprite PictureOf(const Archive& pictures, const std::string& id) {
  Sprite sprite;
  if (const auto found = pictures.assets.find(id); found != pictures.assets.end()) {
    Guarded([&] { sprite = Texture::FromImage(Image::Decode(found->second, id)); });
  }
  return sprite;
}

}  // namespace

Routine InAppManager::DownloadBundleImages() {
  const std::string base = GameSettings::Current->addresses.content;
  const HttpCall call = Online::Ask(HttpRequest::Get(fmt::format("{}/{}.manifest", base, kPictures)));
  co_await call;
  const ArchiveHash hash = call.Value().Ok() ? ArchiveHash::FromManifest(call.Value().body) : ArchiveHash();
  // The hash has to be valid before it is saved or used for the load. A failed request brings a
  // default one to this test.
  if (!hash.IsValid()) co_return;
  Preferences::SetString("bundleImagesHash", hash.Text());
  Preferences::Flush();

  const Download<Archive> download = ArchiveCache::Load(base, kPictures, hash);
  co_await download;
  bundle = download.Value().value;
  // Other versions are removed only once this one has loaded, so a failed download leaves them in
  // the cache.
  if (bundle) ArchiveCache::RemoveOtherVersions(kPictures, hash);
}

void InAppManager::OpenShop() {
  if (!Device::IsOnline()) {
    Popup::Fetch("InfoPopup")
        ->SetLabels({Localization::Get("UI/Error/ConnectionError"), Localization::Get("UI/Error/CantConnect"), ""})
        .Show();
    return;
  }
  ScreenGraph::Send("OpenShop");
  SetupShop();
}

void InAppManager::SetupShop() {
  // Clearing has to come first: it stops the download and the bundle's routine, and later on it
  // would end the ones started below.
  ClearShop();
  downloading = StartRoutine(DownloadBundleImages());
  bundlesMenu->OpenBundle(0);
  loading->SetActive(true);
  for (const std::string& id : ProductCatalogue::Get().products) {
    if (const auto card = AddShopCard(id, shopCharacterPrefab, *shopCharacterContent, *shopGestureContent))
      card->MarkAsBought();
  }
}

Ref<ShopCharacter> InAppManager::AddShopCard(const std::string& id, const Template& prefab, Object& skins,
                                             Object& gestures) {
  const CosmeticObject* cosmetic = CosmeticsDatabaseManager::Instance->GetByName(id);
  const std::optional<std::string> title = GetProductData(id);
  // A card needs both a cosmetic and a catalogue title. An id that lacks either gives null, so a
  // caller that uses the card checks it first.
  if (!cosmetic || !title) return nullptr;
  const bool isSkin = CosmeticObject::IsSkin(id);
  const Ref<ShopCharacter> card = prefab.Instantiate(isSkin ? &skins : &gestures).Get<ShopCharacter>();
  card->HideItem();
  card->SetupCharacter(*cosmetic, *title, isSkin ? RentManager::IsSkinForRent(id) : RentManager::IsGestureForRent(id));
  return card;
}

void InAppManager::ClearShop() {
  downloading.Stop();
  ClearCards(*shopCharacterContent, *shopGestureContent);
  ClearBundle();
  bundlePanel->SetActive(false);
  bundleImage->SetSprite({});
  // With this null, a bundle that is opened from now on waits for the next download.
  bundle = nullptr;
}

void InAppManager::ClearBundle() {
  // Stopped before the cards go, or a waiting routine could add the old bundle's cards to the
  // cleared lists.
  openingBundle.Stop();
  ClearBuyButtons();
  ClearCards(*shopBundleSkinsContent, *shopBundleGesturesContent);
}

void InAppManager::OpenBundle(const std::string& bundleId, int tab) {
  // An empty id changes nothing, while an unknown one still clears the bundle that was open.
  if (bundleId.empty()) return;
  ClearBundle();
  if (ProductCatalogue::Get().Has(bundleId)) openingBundle = StartRoutine(OpenBundleCor(bundleId, tab));
}

Routine InAppManager::OpenBundleCor(std::string bundleId, int tab) {
  while (!bundle) co_await NextFrame();
  bundleImage->SetSprite(PictureOf(*bundle, bundleId));
  // A picture that is lacking or damaged gives an empty sprite, and the image is then switched
  // off.
  bundleImage->SetEnabled(static_cast<bool>(bundleImage->GetSprite()));
  // The title needs no check here, because OpenBundle starts this routine only for an id in the
  // catalogue.
  bundleHeaderText->SetText(Localization::Get("UI/MainMenu/Shop/Bundle") + " " + *GetProductData(bundleId));
  bundleDescriptionText->SetKey("Products/" + bundleId + "Desc");
  for (const std::string_view id : PlayerProducts::GetProductsByBundleName(bundleId)) {
    AddShopCard(std::string(id), shopBundlePrefab, *shopBundleSkinsContent, *shopBundleGesturesContent);
  }
  // The bundles' panel may have been left during the wait. Then nothing is brought up, and curId
  // keeps the tab that was last shown.
  if (!bundlesMenu->bundlePanelOpened) co_return;
  curId = tab;
  loading->SetActive(false);
  bundlePanel->SetActive(true);
}

void InAppManager::ItemPreview(const std::string& name) {
  SetPreview(true);
  ShowOnFigure(name);
  // The bundle's cards are gone while the preview lasts. UnPreview opens the tab again by curId.
  ClearBundle();
}

void InAppManager::UnPreview() {
  SetPreview(false);
  ItemRemoveFromBuy();
  bundlesMenu->OpenBundle(curId);
}

// The preview's own button takes the back key while the shop's is hidden.
void InAppManager::SetPreview(bool on) {
  for (const Ref<Object>& panel : menuPanel) panel->SetActive(!on);
  backbutton->SetActive(!on);
  previewPanel->SetActive(on);
}

void InAppManager::ItemToPreviewAndBuy(const std::string& name) {
  // This drops the previous item's click handler and stops its timer, so a click rents only the
  // item now shown.
  ClearBuyButtons();
  ShowOnFigure(name);
  // An item that can be rented gets a live button. One with a time to wait for gets a disabled
  // button that counts down to it, and for the rest the button stays hidden, as ClearBuyButtons
  // left it.
  if (RentManager::CanRent(name)) {
    shopButtonRent->GetObject().SetActive(true);
    shopButtonRent->clicked.Add(this, [name] { RentManager::Rent(name); });
  } else if (const std::optional<UtcTime> until = RentManager::IsEachCd(name)) {
    shopButtonRent->GetObject().SetActive(true);
    shopButtonRent->SetInteractable(false);
    rentTimer = StartRoutine(RentTimer(name, *until));
  }
}

void InAppManager::ItemRemoveFromBuy() {
  ClearBuyButtons();
  if (SkinSelect::Instance) SkinSelect::Instance->ReturnToCurrentSkin();
}

// Puts back everything that ItemToPreviewAndBuy can change, so that it starts from a hidden button
// with no handler and no countdown.
void InAppManager::ClearBuyButtons() {
  rentTimer.Stop();
  shopButtonRent->clicked.Clear();
  shopButtonRent->SetInteractable(true);
  shopButtonRent->GetObject().SetActive(false);
  shopButtonRentText->SetKey("UI/Error/Rent");
}

Routine InAppManager::RentTimer(std::string name, UtcTime until) {
  do {
    // The time left is worked out from the clock at each step, so late wake-ups do not add up.
    const std::chrono::duration<double> remaining = until - TimeUtil::UtcNow();
    shopButtonRentText->SetText(TimeFormatter::GetLocalizedTime(remaining.count()));
    co_await Seconds(1);
  } while (TimeUtil::UtcNow() <= until);
  ItemToPreviewAndBuy(name);
}

}  // namespace df
