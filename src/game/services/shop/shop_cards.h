#pragma once

#include <vector>

#include "game/services/shop/held_icon.h"
#include "platform/ui/theme.h"

namespace df {

class Group;
class Label;
class Picture;
class Progress;
struct CosmeticObject;

/// A card of the shop's lists, or of a bundle's contents. Nothing is sold, so it shows no price.
class ShopCharacter final : public Component {
 public:
  static void Describe(Type<ShopCharacter>& type);

  /// It fades in when its picture has loaded.
  void SetupCharacter(const CosmeticObject& cosmetic, const std::string& title, bool forRent);
  void HideItem();
  void MarkAsBought();
  void Clear();

  /// The taps: on a bundle's card, and on one of the lists.
  void PreviewItem();
  void PreviewAndBuy();

 private:
  std::string baseName;
  HeldIcon spriteReference;
  Ref<Group> cg;
  Ref<Picture> mainImage;
  Ref<Picture> frame;
  UiColor boughtColor, boughtMainColor;
  Ref<Label> characterName;
  Ref<Object> rentSign;
};

/// The shop's six tabs of bundles.
class BundlesMenu final : public Component {
 public:
  static void Describe(Type<BundlesMenu>& type);

  void OpenBundle(int tab);
  void SetBundleOpened(bool open) { bundlePanelOpened = open; }

  bool bundlePanelOpened = true;

 private:
  Routine OpenBundleCor(int tab);

  std::vector<Ref<Progress>> tabIndicators;
  RoutineHandle opening;
};

}  // namespace df
