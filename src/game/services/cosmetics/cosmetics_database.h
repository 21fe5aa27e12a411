#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/animation/clip_ref.h"
#include "platform/core/data_asset.h"
#include "platform/scene/component.h"

namespace df {

/// A skin or a gesture, which goes everywhere by its base name: "skin_hunter_m_1", "gesture_hello".
struct CosmeticObject {
  static void Describe(Type<CosmeticObject>& type);

  static bool IsSkin(std::string_view name) { return name.find("skin") != name.npos; }
  static bool IsGesture(std::string_view name) { return name.find("gesture") != name.npos; }

  std::string baseName;
  ImageRef shopIcon;
};

struct SkinObject : CosmeticObject {
  static void Describe(Type<SkinObject>& type) { type.Base<CosmeticObject>(); }
};

/// The clips are the body's. Those of the first-person arms end in "1ps", in the library that ends in "_arms".
struct GestureObject : CosmeticObject {
  static void Describe(Type<GestureObject>& type);

  ClipRef clipReference;
  bool isLeftArm = false;
  bool needEmptyHands = false;
  bool needPlayerAction = false;  ///< holds the end of `preClipReference` until the player goes on
  ClipRef preClipReference;
  bool needRotateInTurnPose = false;  ///< shoulders and neck make up for an item that turns the body
  bool needCustomRotatePos = false;   ///< by these angles instead of the player's
  Vec3 rotateAngleL, rotateAngleR, rotateAngleH;
  bool loopAtTheEnd = false;           ///< goes on until it is broken
  bool multipleEndAnimations = false;  ///< one of `endClipReferences` follows the main clip
  std::vector<ClipRef> endClipReferences;
  ImageRef gameIcon;
};

template <class Item>
struct Database : DataAsset {
  static void Describe(Type<Database>& type) { type.Field("items", &Database::items); }

  const Item* GetItemByBaseName(std::string_view name) const {
    const auto found = std::ranges::find(items, name, &Item::baseName);
    return found == items.end() ? nullptr : &*found;
  }

  std::vector<Item> items;
};

using SkinsDatabase = Database<SkinObject>;
using GesturesDatabase = Database<GestureObject>;

/// What the shop and the locker list, besides what everybody starts with: skins, gestures and bundles. A product's
/// texts are "Products/<id>" and, for a bundle, "Products/<id>Desc".
struct ProductCatalogue : DataAsset {
  static const ProductCatalogue& Get() { return Load<ProductCatalogue>("cosmetics/products"); }
  static void Describe(Type<ProductCatalogue>& type) { type.Field("products", &ProductCatalogue::products); }

  bool Has(std::string_view id) const { return std::ranges::find(products, id) != products.end(); }

  std::vector<std::string> products;
};

/// A client's catalogues. A name that they lack gives null.
class CosmeticsDatabaseManager final : public Component {
 public:
  static inline PeerLocal<Ref<CosmeticsDatabaseManager>> Instance;

  static void Describe(Type<CosmeticsDatabaseManager>& type);

  const SkinObject* GetSkinByName(std::string_view name) const { return skinsDatabase->GetItemByBaseName(name); }
  const GestureObject* GetGestureByName(std::string_view name) const {
    return gesturesDatabase->GetItemByBaseName(name);
  }
  const CosmeticObject* GetByName(std::string_view name) const;

 private:
  void OnWake() override;

  const GesturesDatabase* gesturesDatabase = nullptr;
  const SkinsDatabase* skinsDatabase = nullptr;
};

}  // namespace df
