#include "game/services/shop/shop_cards.h"

#include "game/services/cosmetics/cosmetics_database.h"
#include "game/services/cosmetics/product_constants.h"
#include "game/services/shop/in_app_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/progress.h"

namespace df {

REGISTER_COMPONENT(ShopCharacter);
REGISTER_COMPONENT(BundlesMenu);

void ShopCharacter::Describe(Type<ShopCharacter>& type) {
  type.Field("cg", &ShopCharacter::cg);
  type.Field("mainImage", &ShopCharacter::mainImage);
  type.Field("frame", &ShopCharacter::frame);
  type.Field("boughtColor", &ShopCharacter::boughtColor);
  type.Field("boughtMainColor", &ShopCharacter::boughtMainColor);
  type.Field("characterName", &ShopCharacter::characterName);
  type.Field("rentSign", &ShopCharacter::rentSign);
  type.Operation("PreviewItem", &ShopCharacter::PreviewItem);
  type.Operation("PreviewAndBuy", &ShopCharacter::PreviewAndBuy);
}

void ShopCharacter::SetupCharacter(const CosmeticObject& cosmetic, const std::string& title, bool forRent) {
  constexpr float kFadeIn = 0.5f;
  baseName = cosmetic.baseName;
  GetObject().SetName(baseName);
  rentSign->SetActive(forRent);
  characterName->SetText(title);
  spriteReference.Load(*this, cosmetic.shopIcon, [this](const Sprite& sprite) {
    mainImage->SetSprite(sprite);
    mainImage->SetEnabled(static_cast<bool>(sprite));
    cg->FadeTo(1, kFadeIn);
  });
}

void ShopCharacter::HideItem() { cg->SetAlpha(0); }

void ShopCharacter::MarkAsBought() {
  frame->SetOutlineColor(boughtColor);
  frame->SetColor(boughtMainColor);
}

void ShopCharacter::Clear() {
  spriteReference.Release();
  GetObject().Destroy();
}

void ShopCharacter::PreviewItem() { InAppManager::Instance->ItemPreview(baseName); }
void ShopCharacter::PreviewAndBuy() { InAppManager::Instance->ItemToPreviewAndBuy(baseName); }

void BundlesMenu::Describe(Type<BundlesMenu>& type) {
  type.Field("tabIndicators", &BundlesMenu::tabIndicators);
  type.Operation("OpenBundle", &BundlesMenu::OpenBundle);
  type.Operation("SetBundleOpened", &BundlesMenu::SetBundleOpened);
}

void BundlesMenu::OpenBundle(int tab) {
  if (tab < 0 || tab >= std::ssize(tabIndicators)) return;
  opening.Stop();
  opening = StartLastingRoutine(OpenBundleCor(tab));
}

Routine BundlesMenu::OpenBundleCor(int tab) {
  bundlePanelOpened = true;
  for (const Ref<Progress>& indicator : tabIndicators) indicator->SetProgress(0);
  co_await Seconds(tabIndicators[tab]->duration);
  InAppManager::Instance->OpenBundle(std::string(ProductConstants::AllBundles.at(tab + 1).front()), tab);
  tabIndicators[tab]->SetProgress(1);
}

}  // namespace df
