#pragma once

#include "game/world/land/terrain_loader_manager.h"

namespace df {

/// Makes the map stream in around an object that has a `TerrainLoader`, and the origin follow it.
void AnchorTerrainTo(Object& object);

/// Logs the tiles that a wave of loading gave up on, and who was waiting for each.
void LogMissingTiles(const TerrainLoaderManager::Tiles& missing);

}  // namespace df
