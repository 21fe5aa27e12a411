/*
 * Drives the tile map by hand: it picks a view box, swaps or empties the tile storage, toggles
 * between world map and local terrain, and finds a tile to centre the origin on. Load decisions
 * are passed on to `UpdateTerrainLoadState` with the manager's own object as the loader. Showing
 * local terrain and searching by coordinates fall back on the scene's terrains when the tile list
 * is empty.
 */
#include "game/world/land/terrain_loader_manager.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain.h"

namespace df {

bool TerrainLoaderManager::TerrainSceneStorageCreated() { return instance && instance->m_terrainSceneStorage; }

float TerrainLoaderManager::GetDefaultLoadingRangeForTilesize(float tileSize) {
  // Gives a half size of 95% of a tile: 1000 gives 950.
  return static_cast<float>(RoundToInt(tileSize * 1.9f * 0.5f));
}

const BoundsDouble& TerrainLoaderManager::ViewBox() const {
  return m_centerSceneViewLoadingOn == CenterSceneViewLoadingOn::WorldOrigin ? m_sceneViewOriginLoadingBounds
                                                                             : m_sceneViewCameraLoadingBounds;
}

void TerrainLoaderManager::RefreshSceneViewLoadingRange() {
  UpdateTerrainLoadState(ViewBox(), m_sceneViewImpostorLoadingBounds, &GetObject());
}

void TerrainLoaderManager::SetCenterSceneViewLoadingOn(CenterSceneViewLoadingOn center) {
  m_centerSceneViewLoadingOn = center;
  if (center == CenterSceneViewLoadingOn::SceneViewCamera) m_showOriginLoadingBounds = false;
}

void TerrainLoaderManager::SetTerrainSceneStorage(std::shared_ptr<TerrainSceneStorage> storage) {
  if (storage == m_terrainSceneStorage) return;
  // Must come before the swap, since it goes through the tiles of the storage still in place.
  UnloadAll(true);
  m_terrainSceneStorage = std::move(storage);
  RefreshSceneViewLoadingRange();
}

void TerrainLoaderManager::ShowWorldMapTerrain(bool show) {
  if (m_worldMapTerrain) m_worldMapTerrain->SetActive(show);
}

void TerrainLoaderManager::ShowLocalTerrain(bool show) {
  m_showLocalTerrain = show;
  if (!AllTiles().empty()) {
    if (!show) UnloadAll(false);
    return;
  }
  for (const Ref<Terrain>& terrain : Scenes::FindComponents<Terrain>()) {
    // The world map's own terrain keeps its state here, as `ShowWorldMapTerrain` governs it.
    if (m_worldMapTerrain != &terrain->GetObject()) terrain->SetDrawn(show);
  }
}

void TerrainLoaderManager::SwitchToWorldMap() {
  ShowLocalTerrain(false);
  ShowWorldMapTerrain(true);
  if (!playing) UpdateTerrainLoadState({}, {}, nullptr);
}

void TerrainLoaderManager::SwitchToLocalMap(bool useOriginBox) {
  ShowWorldMapTerrain(false);
  ShowLocalTerrain(true);
  if (!playing)
    UpdateTerrainLoadState(useOriginBox ? std::optional(m_sceneViewOriginLoadingBounds) : std::nullopt, {}, nullptr);
}

void TerrainLoaderManager::RefreshTerrainsWithCurrentData() {
  for (const auto& tile : AllTiles()) tile->ReloadTerrains();
}

void TerrainLoaderManager::EmptyCache() {
  for (const auto& tile : AllTiles()) {
    // A tile whose regular form is wanted is passed over whole, its cached impostor included.
    if (tile->regular.Wanted()) continue;
    tile->RemoveAllReferences(tile->regular, CacheLimit(), true);
    tile->RemoveAllReferences(tile->impostor, CacheLimit(), true);
  }
}

void TerrainLoaderManager::ResetTimestamps() {
  // Zero makes each tile due at once and, as times count from 1970, makes a cached form look older
  // than the keep-alive time at the next check.
  for (const auto& tile : AllTiles()) tile->nextUpdateTime = tile->regular.cachedTime = tile->impostor.cachedTime = 0;
}

std::shared_ptr<TerrainTile> TerrainLoaderManager::GetTerrainSceneAtPosition(DVec3 point) const {
  // Where bounds overlap, the earlier tile in the list wins.
  const auto found =
      std::ranges::find_if(AllTiles(), [point](const auto& tile) { return tile->bounds.Contains(point); });
  return found == AllTiles().end() ? nullptr : *found;
}

void TerrainLoaderManager::SetOriginByTargetTile(int tileX, int tileZ) {
  // Each coordinate is replaced on its own, so one may be given and the other taken from the
  // stored target.
  if (tileX == kStoredTarget) tileX = m_originTargetTileX;
  if (tileZ == kStoredTarget) tileZ = m_originTargetTileZ;
  const auto matches = [key = fmt::format("Terrain_{}_{}", tileX, tileZ)](const std::string& name) {
    return name.find(key) != name.npos;
  };
  for (const auto& tile : AllTiles()) {
    if (matches(tile->regular.scene)) return SetOrigin({tile->bounds.center.x, 0, tile->bounds.center.z});
  }
  if (AllTiles().empty()) {
    for (const Ref<Terrain>& terrain : Scenes::FindComponents<Terrain>()) {
      // A terrain's position is relative to the shifted origin and marks its corner: with the
      // origin at x 1000, a terrain at 500 of size 1000 has its centre at 2000.
      const Vec3 center = GetOrigin() + terrain->Position() + terrain->Size() / 2.f;
      if (matches(terrain->GetObject().Name())) return SetOrigin({center.x, 0, center.z});
    }
  }
  Log::Warning("Could not find a terrain with the tile coordinates {}-{}{}", tileX, tileZ,
               AllTiles().empty()
                   ? " in the scene."
                   : " in the available terrains. Please check if these coordinates are within the available bounds.");
}

void TerrainLoaderManager::Reset() {
  originShiftMembers.clear();
  m_allWorldSpaceParticleSystems.clear();
}

}  // namespace df
