#include "game/world/land/terrain_loader_change.h"

#include "platform/net/network_object.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain_loader.h"

namespace df {
namespace {

constexpr double kBelowTheWorld = -2000;

}  // namespace

REGISTER_COMPONENT(TerrainLoaderChange);

void TerrainLoaderChange::Describe(Type<TerrainLoaderChange>& type) {
  type.Field("standartBounds", &TerrainLoaderChange::standartBounds);
  type.Field("bounds100", &TerrainLoaderChange::bounds100);
  type.Field("bounds0", &TerrainLoaderChange::bounds0);
  type.Operation("SetStandart", &TerrainLoaderChange::SetStandart);
  type.Operation("Set100", &TerrainLoaderChange::Set100);
  type.Operation("Set0", &TerrainLoaderChange::Set0);
}

void TerrainLoaderChange::Apply(DVec3 halfSize, bool follow) {
  for (const Ref<TerrainLoader>& loader : Scenes::FindComponents<TerrainLoader>()) {
    const Ref<NetworkObject> player = loader->Get<NetworkObject>();
    if (!player || !player->IsOwner()) continue;
    loader->regular = {loader->Position(), halfSize * 2.0};
    loader->followTransform = follow;
    if (!follow) loader->regular.center.y = kBelowTheWorld;
  }
}

}  // namespace df
