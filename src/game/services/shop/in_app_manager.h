#pragma once

#include <map>
#include <optional>

#include "platform/scene/template.h"
#include "platform/ui/sprite.h"

namespace df {

class BundlesMenu;
class Button;
class InventoryWheelGesture;
class Label;
class Picture;
class ShopCharacter;
struct Archive;

/// Fills the menu's locker and shop. Every skin, gesture and bundle is the player's already: nothing is sold.
class InAppManager final : public Component {
 public:
  static inline PeerLocal<Ref<InAppManager>> Instance;

  static void Describe(Type<InAppManager>& type);

  /// A product's title; none for what is not in the catalogue.
  static std::optional<std::string> GetProductData(const std::string& name);

  /// Takes a bracketed suffix off a title.
  static std::string RemoveGameName(const std::string& title);

  /// The shop's step of the launch.
  void FirstSetup();
  void LoadProducts();

  /// Dresses the menu's figure as soon as there is one.
  void SelectSkin();

  /// After a change of rent.
  void UpdateAll();

  // The locker.
  void SetupInventory();
  void ClearInventory();
  void DeselectAllSkins();

  // The shop.
  void OpenShop();
  void SetupShop();
  void ClearShop();
  void OpenBundle(const std::string& bundleId, int tab);
  void ClearBundle();

  /// Shows a card of the lists on the figure, and offers it for rent if the rules allow.
  void ItemToPreviewAndBuy(const std::string& name);
  void ItemRemoveFromBuy();

  /// Shows a card of a bundle on the figure, with the shop out of the way.
  void ItemPreview(const std::string& name);
  void UnPreview();

  bool isFirstSetupWas = false;

 private:
  void OnWake() override;
  Routine SelectSkinCor();

  Routine SetupInventoryCor();
  void SetupInventorySkin(const std::string& id);
  void SetupInventoryGesture(const std::string& id);
  void SetupInventoryWheels();
  Routine SetupInventoryWheelCor(std::string gesture, Ref<InventoryWheelGesture> slot);

  // in_app_manager_shop.cpp
  Routine DownloadBundleImages();
  Routine OpenBundleCor(std::string bundleId, int tab);
  Ref<ShopCharacter> AddShopCard(const std::string& id, const Template& prefab, Object& skins, Object& gestures);
  void SetPreview(bool on);
  void ClearBuyButtons();
  Routine RentTimer(std::string name, UtcTime until);

  Template inventorySkinPrefab, inventoryGesturePrefab;
  Ref<Object> inventorySkinsContent, inventoryGestureContent, inventoryGestureWheelContent;

  Template shopCharacterPrefab, shopBundlePrefab;
  Ref<Object> shopCharacterContent, shopGestureContent, shopBundleSkinsContent, shopBundleGesturesContent;
  Ref<Picture> bundleImage;
  Ref<Label> bundleHeaderText, bundleDescriptionText;
  Ref<Object> loading;
  Ref<Button> shopButtonRent;
  Ref<Label> shopButtonRentText;
  Ref<BundlesMenu> bundlesMenu;
  Ref<Object> bundlePanel, previewPanel, backbutton;
  std::vector<Ref<Object>> menuPanel;

  std::shared_ptr<const Archive> bundle;  // the pictures; null while they load
  int curId = 0;                          // the tab last opened
  RoutineHandle selecting, filling, downloading, openingBundle, rentTimer;
};

}  // namespace df
