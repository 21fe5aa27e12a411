#pragma once

#include <vector>

#include "game/records/named_asset.h"
#include "platform/audio/sound.h"
#include "platform/model/asset.h"
#include "platform/scene/template.h"

namespace df {

struct ItemBase;

/// Something that can be built, from "constructions/<name>.json".
struct ConstructionBase : NamedAsset {
  enum class ConstructionType { placeFloar, placeWall, tripwire, plank };

  struct ConstrMaterials {
    static void Describe(Type<ConstrMaterials>& type);

    const ItemBase* material = nullptr;
    int count = 0;
  };

  /// Tools of which any one will do.
  struct ConstrTools {
    static void Describe(Type<ConstrTools>& type);

    std::string toolType;  ///< a label for authors
    std::vector<const ItemBase*> tools;
  };

  static void Describe(Type<ConstructionBase>& type);

  mutable int ID = 0;  ///< its category: its place in `ItemsDatabase::constructions`, which gives it
  ImageRef sprite;
  ConstructionType constructionType = ConstructionType::placeFloar;
  Template gamePrefab;        ///< the building
  Template markPrefab;        ///< the preview while it is being placed
  Template markPlacedPrefab;  ///< the mark that waits for its material
  float maxAngle = 15;        ///< the preview's snap tolerance
  bool isStorage = false;
  std::vector<ConstrMaterials> materials;
  std::vector<ConstrTools> tools;
  LibrarySound buildSound;
  LibrarySound putSound;
};

}  // namespace df
