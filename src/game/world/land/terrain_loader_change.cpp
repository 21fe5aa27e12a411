/*
 * Switches the local player's loading box between three presets and lights the mark of the one in
 * force. No choice is stored: applying a preset writes into the player's `TerrainLoader`, and the
 * marks read it back from there every frame, so a change made elsewhere shows up too.
 */
#include "game/world/land/terrain_loader_change.h"

#include "platform/net/network_object.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain_loader.h"

namespace df {
namespace {

constexpr double kBelowTheWorld = -2000;

}  // namespace

REGISTER_COMPONENT(TerrainLoaderChange);
REGISTER_COMPONENT(LandDistanceMarks);

void TerrainLoaderChange::Describe(Type<TerrainLoaderChange>& type) {
  type.Field("standartBounds", &TerrainLoaderChange::standartBounds);
  type.Field("bounds100", &TerrainLoaderChange::bounds100);
  type.Field("bounds0", &TerrainLoaderChange::bounds0);
  type.Operation("SetStandart", &TerrainLoaderChange::SetStandart);
  type.Operation("Set100", &TerrainLoaderChange::Set100);
  type.Operation("Set0", &TerrainLoaderChange::Set0);
}

std::optional<TerrainLoaderChange::Preset> TerrainLoaderChange::Chosen() const {
  for (const Ref<TerrainLoader>& loader : Scenes::FindComponents<TerrainLoader>()) {
    const Ref<NetworkObject> player = loader->Get<NetworkObject>();
    if (!player || !player->IsOwner()) continue;
    // Tested before the size, because a zero box would also pass as near.
    if (!loader->followTransform) return Preset::none;
    // `regular.size` is a full size and the preset half of one: with the defaults, 200 <= 200 is
    // near, while 800 gives far.
    return loader->regular.size.x <= bounds100.x * 2.0 ? Preset::near : Preset::far;
  }
  return std::nullopt;
}

void TerrainLoaderChange::Apply(DVec3 halfSize, bool follow) {
  for (const Ref<TerrainLoader>& loader : Scenes::FindComponents<TerrainLoader>()) {
    const Ref<NetworkObject> player = loader->Get<NetworkObject>();
    if (!player || !player->IsOwner()) continue;
    // Replaces the whole box, so the lowered centre below has to be written after it.
    loader->regular = {loader->Position(), halfSize * 2.0};
    loader->followTransform = follow;
    if (!follow) loader->regular.center.y = kBelowTheWorld;
  }
}

}  // namespace df

namespace df {

void LandDistanceMarks::Describe(Type<LandDistanceMarks>& type) {
  type.Field("none", &LandDistanceMarks::none);
  type.Field("near", &LandDistanceMarks::near);
  type.Field("far", &LandDistanceMarks::far);
}

void LandDistanceMarks::Update() {
  using Preset = TerrainLoaderChange::Preset;
  const Ref<TerrainLoaderChange> presets = Scenes::FindComponent<TerrainLoaderChange>();
  const std::optional<Preset> found = presets ? presets->Chosen() : std::nullopt;
  // No local player or no presets component gives -1, which matches no preset, so all three marks
  // go dark.
  const int chosen = found ? static_cast<int>(*found) : -1;
  none->SetActive(chosen == static_cast<int>(Preset::none));
  near->SetActive(chosen == static_cast<int>(Preset::near));
  far->SetActive(chosen == static_cast<int>(Preset::far));
}

}  // namespace df
