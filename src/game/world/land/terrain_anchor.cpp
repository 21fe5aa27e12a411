/*
 * Turns on map streaming around an object and prints a report on tiles that did not finish
 * loading. The two functions share no state; the report only reads the tiles it is given.
 */
#include "game/world/land/terrain_anchor.h"

#include "platform/terrain/terrain_loader.h"
#include "platform/terrain/terrain_tile.h"

namespace df {
namespace {

std::string NamesOfLoaders(const TerrainTile::Form& form) {
  std::string names;
  for (const Ref<Object>& loader : form.references) {
    // Dead references are skipped, and each name brings its own separator, so live loaders A and B
    // give "A, B, ".
    if (loader) names += loader->Name() + ", ";
  }
  return names;
}

}  // namespace

void AnchorTerrainTo(Object& object) {
  object.Add<FloatingOrigin>();
  TerrainLoader& loader = *object.Get<TerrainLoader>();
  // This mode is also what `StartTrackingProgress` looks for when it asks loaders for their tiles.
  loader.loadMode = TerrainLoader::LoadMode::runtimeAlways;
  loader.SetEnabled(true);
}

void LogMissingTiles(const TerrainLoaderManager::Tiles& missing) {
  const std::string rule(42, '#');
  Log::Message("{}", rule);
  Log::Message("Loading Progress Timed Out! Missing Terrain Scenes:");
  for (const auto& tile : missing) {
    Log::Message(
        "Regular Load State: {0} \r\nRegular Path: {1} \r\nRegular References: {2}\r\n\r\n"
        "Impostor Load State: {3} \r\nImpostor Path: {4} \r\nReferences: {5}\r\n\r\n",
        EnumName(tile->regular.state), tile->regular.scene, NamesOfLoaders(tile->regular),
        EnumName(tile->impostor.state), tile->impostor.scene, NamesOfLoaders(tile->impostor));
  }
  Log::Message("{}", rule);
  Log::Error("The terrain loader timed out. Check the tiles above by hand.");
}

}  // namespace df
