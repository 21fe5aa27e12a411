/*
 * Tells the terrain host which boxes around a loader to load, and shifts the world's origin to an
 * object that has strayed too far from it.
 */
#include "platform/terrain/terrain_loader.h"

namespace df {
namespace {

void JoinShifts(Object& object) {
  std::vector<Ref<Object>>& members = TerrainHost::Current->originShiftMembers;
  // An object that causes many shifts is still listed once.
  if (std::ranges::count(members, &object) == 0) members.emplace_back(object);
}

}  // namespace

REGISTER_COMPONENT(TerrainLoader);
REGISTER_COMPONENT(FloatingOrigin);

void TerrainLoader::Describe(Type<TerrainLoader>& type) {
  type.Field("loadMode", &TerrainLoader::loadMode);
  type.Field("regular", &TerrainLoader::regular);
  type.Field("impostor", &TerrainLoader::impostor);
  type.Field("followTransform", &TerrainLoader::followTransform);
}

void TerrainLoader::Update() {
  if (loadMode == LoadMode::runtimeAlways) UpdateTerrains();
}

void TerrainLoader::UpdateTerrains() {
  const Ref<TerrainHost> host = TerrainHost::Current;
  if (!host) return;
  // Position counts from the shifted origin but the boxes are in world coordinates: 50 with an
  // origin of 1000 gives 1050.
  if (followTransform) regular.center = impostor.center = Position() + host->GetOrigin();
  host->UpdateTerrainLoadState(regular, host->ColliderOnlyLoadingActive() ? std::nullopt : std::optional(impostor),
                               &GetObject(), refreshRate);
}

void FloatingOrigin::LateUpdate() {
  // Height is left out, so climbing never causes a shift.
  const Vec3 away(Position().x, 0, Position().z);
  if (!TerrainHost::Current || Length(away) <= threshold) return;
  // Joins before SetOrigin, so that this very shift moves the object too.
  JoinShifts(GetObject().Root());
  TerrainHost::Current->SetOrigin(DVec3(TerrainHost::Current->GetOrigin()) + DVec3(away));
}

}  // namespace df
