/*
 * Describes the fields of skins and gestures for the data assets and finds an item by its base
 * name. The manager refers to one database of each kind, and GetByName picks between them from the
 * name alone. Both references must be set, because the lookups use them without a check.
 */
#include "game/services/cosmetics/cosmetics_database.h"

#include "game/records/singleton.h"

namespace df {

REGISTER_COMPONENT(CosmeticsDatabaseManager);

void CosmeticObject::Describe(Type<CosmeticObject>& type) {
  type.Field("baseName", &CosmeticObject::baseName);
  type.Field("shopIcon", &CosmeticObject::shopIcon);
}

void GestureObject::Describe(Type<GestureObject>& type) {
  // Brings in baseName and shopIcon, which a gesture shares with a skin.
  type.Base<CosmeticObject>();
  type.Field("clipReference", &GestureObject::clipReference);
  type.Field("isLeftArm", &GestureObject::isLeftArm);
  type.Field("needEmptyHands", &GestureObject::needEmptyHands);
  type.Field("needPlayerAction", &GestureObject::needPlayerAction);
  type.Field("preClipReference", &GestureObject::preClipReference);
  type.Field("needRotateInTurnPose", &GestureObject::needRotateInTurnPose);
  type.Field("needCustomRotatePos", &GestureObject::needCustomRotatePos);
  type.Field("rotateAngleL", &GestureObject::rotateAngleL);
  type.Field("rotateAngleR", &GestureObject::rotateAngleR);
  type.Field("rotateAngleH", &GestureObject::rotateAngleH);
  type.Field("loopAtTheEnd", &GestureObject::loopAtTheEnd);
  type.Field("multipleEndAnimations", &GestureObject::multipleEndAnimations);
  type.Field("endClipReferences", &GestureObject::endClipReferences);
  type.Field("gameIcon", &GestureObject::gameIcon);
}

void CosmeticsDatabaseManager::Describe(Type<CosmeticsDatabaseManager>& type) {
  type.Field("gesturesDatabase", &CosmeticsDatabaseManager::gesturesDatabase);
  type.Field("skinsDatabase", &CosmeticsDatabaseManager::skinsDatabase);
}

const CosmeticObject* CosmeticsDatabaseManager::GetByName(std::string_view name) const {
  // Any name that contains "skin" is looked up among the skins only, so a gesture with that word
  // in its name would not be found here. All other names, unknown ones included, go to the
  // gestures.
  if (CosmeticObject::IsSkin(name)) return GetSkinByName(name);
  return GetGestureByName(name);
}

void CosmeticsDatabaseManager::OnWake() { ClaimInstance(Instance, this); }

}  // namespace df
