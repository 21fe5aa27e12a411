/*
 * Names the fields by which a construction, its materials and its tools are read from data. The
 * strings are the keys in the files, so renaming one means changing the data too.
 */
#include "game/records/construction_base.h"

#include "game/records/item_base.h"

namespace df {

void ConstructionBase::ConstrMaterials::Describe(Type<ConstrMaterials>& type) {
  type.Field("material", &ConstrMaterials::material);
  type.Field("count", &ConstrMaterials::count);
}

void ConstructionBase::ConstrTools::Describe(Type<ConstrTools>& type) {
  type.Field("toolType", &ConstrTools::toolType);
  type.Field("tools", &ConstrTools::tools);
}

void ConstructionBase::Describe(Type<ConstructionBase>& type) {
  // ID is left out below, since it comes from the place in ItemsDatabase and not from the file. A
  // new member has to be listed here to be read.
  type.Base<NamedAsset>();
  type.Field("sprite", &ConstructionBase::sprite);
  type.Field("constructionType", &ConstructionBase::constructionType);
  type.Field("gamePrefab", &ConstructionBase::gamePrefab);
  type.Field("markPrefab", &ConstructionBase::markPrefab);
  type.Field("markPlacedPrefab", &ConstructionBase::markPlacedPrefab);
  type.Field("maxAngle", &ConstructionBase::maxAngle);
  type.Field("isStorage", &ConstructionBase::isStorage);
  type.Field("materials", &ConstructionBase::materials);
  type.Field("tools", &ConstructionBase::tools);
  type.Field("buildSound", &ConstructionBase::buildSound);
  type.Field("putSound", &ConstructionBase::putSound);
}

}  // namespace df
