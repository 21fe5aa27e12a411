#pragma once

#include "platform/terrain/terrain_tile.h"

namespace df {

class ParticleSystem;
class Terrain;

/// Decides which tiles of the map are loaded: those that meet a `TerrainLoader`'s box, the nearest first. It also
/// reports how a wave of loading is getting on, and shifts the world's origin. Times are Unix milliseconds.
class TerrainLoaderManager final : public TerrainHost {
 public:
  using Tiles = std::vector<std::shared_ptr<TerrainTile>>;

  enum class CenterSceneViewLoadingOn { SceneViewCamera, WorldOrigin };
  enum class CacheSizePreset { Off, _1GB, _2GB, _3GB, _4GB, _5GB, _6GB, _7GB, _8GB, Custom };

  /// The name of its object in the map's scene.
  static constexpr std::string_view kObjectName = "Terrain Loader Manager";
  static constexpr int kStoredTarget = -99;

  static void Describe(Type<TerrainLoaderManager>& type);

  /// Empty in a scene without one.
  static Ref<TerrainLoaderManager> Instance();
  static Tiles TerrainScenes();

  /// Every tile drops its references, and the next update decides it afresh.
  void UnloadAll(bool forceUnload = false);

  /// Progress is reported every frame, from a second after the start until all wanted tiles are there or nothing has
  /// come for ten seconds.
  void StartTrackingProgress();
  void StopTrackingProgress() { m_progressTrackingRunning = false; }
  bool IsTimeout() const { return m_lastLoadingProgressTimeStamp + m_trackLoadingProgressTimeOut < Now(); }

  Event<> OnLoadProgressStarted;
  Event<float> OnLoadProgressUpdated;
  Event<> OnLoadProgressEnded;
  Event<const Tiles&> OnLoadProgressTimeOut;  ///< with the missing tiles; the end follows

  void UpdateTerrainLoadState(std::optional<BoundsDouble> regular, std::optional<BoundsDouble> impostor, Object* loader,
                              RefreshRate rate = {}) override;
  Vec3 GetOrigin() const override { return m_sceneViewOriginLoadingBounds.center; }
  void SetOrigin(DVec3 origin) override;
  bool ColliderOnlyLoadingActive() const override;
  bool CachingAllowed() const override { return playing ? m_cacheInRuntime : m_cacheInEditor; }

  /// Unloads what has been cached for too long.
  void UpdateCaching();

  // For tools, which have no loader and look at the map through boxes of their own.

  static bool TerrainSceneStorageCreated();
  static float GetDefaultLoadingRangeForTilesize(float tileSize);

  void RefreshSceneViewLoadingRange();
  void SetCenterSceneViewLoadingOn(CenterSceneViewLoadingOn center);
  double GetLoadingRange() const { return m_sceneViewOriginLoadingBounds.Extents().x; }
  double GetImpostorLoadingRange() const { return m_sceneViewImpostorLoadingBounds.Extents().x; }
  DVec3 GetLoadingSize() const { return m_sceneViewOriginLoadingBounds.size; }
  DVec3 GetImpostorLoadingSize() const { return m_sceneViewImpostorLoadingBounds.size; }
  DVec3 GetLoadingCenter() const { return ViewBox().center; }
  void SetTerrainSceneStorage(std::shared_ptr<TerrainSceneStorage> storage);
  void ResetStorage() { m_terrainSceneStorage = nullptr; }
  void ShowWorldMapTerrain(bool show);
  void ShowLocalTerrain(bool show);
  void SwitchToWorldMap();
  void SwitchToLocalMap(bool useOriginBox = false);
  void RefreshTerrainsWithCurrentData();
  void UnloadAllImpostors(bool forceUnload = false);
  void EmptyCache();
  void ResetTimestamps();
  std::shared_ptr<TerrainTile> GetTerrainSceneAtPosition(DVec3 point) const;
  void SetOriginByTargetTile(int tileX = kStoredTarget, int tileZ = kStoredTarget);
  void Reset();

  /// A tool that edits the map clears this.
  bool playing = true;
  BoundsDouble m_sceneViewOriginLoadingBounds{{}, DVec3(500)};
  BoundsDouble m_sceneViewImpostorLoadingBounds{{}, DVec3(500)};
  BoundsDouble m_sceneViewCameraLoadingBounds{{}, DVec3(500)};
  std::vector<Ref<ParticleSystem>> m_allWorldSpaceParticleSystems;

 private:
  enum class ReferenceChange {
    AddImpostorReference,
    AddRegularReference,
    RemoveImpostorReference,
    RemoveRegularReference
  };

  struct TerrainSceneAction {
    std::shared_ptr<TerrainTile> tile;
    ReferenceChange change;
    bool forced = false;
    float distance = 0;
  };

  void OnWake() override;
  void OnStart() override;
  void Update() override;
  void OnQuitting() { UnloadAll(false); }

  const Tiles& AllTiles() const;
  const BoundsDouble& ViewBox() const;
  bool Expired(const TerrainTile& tile, const TerrainTile::Form& form) const;
  bool Jumped(Object& loader, DVec3 center, const RefreshRate& rate);
  void Decide(TerrainSceneAction action, TerrainTile::Form& form, bool wanted, const Object& loader);
  void Enqueue(TerrainSceneAction action);
  void Apply(const TerrainSceneAction& action, Object& loader) const;
  std::int64_t CacheLimit() const;
  void TrackProgress();
  void EndTracking();

  static inline PeerLocal<Ref<TerrainLoaderManager>> instance;

  std::string storageFile;
  std::shared_ptr<TerrainSceneStorage> m_terrainSceneStorage;
  std::vector<TerrainSceneAction> m_terrainSceneActionQueue;
  std::vector<std::pair<Ref<Object>, DVec3>> lastCenters;  // of each loader's box, at its last update
  Ref<Object> m_loadingScreen;
  bool m_runtimeInitialized = false;

  CacheSizePreset m_cacheMemoryThresholdPreset = CacheSizePreset::_4GB;
  std::int64_t m_cacheMemoryThreshold = std::int64_t{4} << 30;  // bytes, for the preset `Custom`
  std::int64_t m_cacheKeepAliveTime = 300000;
  bool m_cacheInRuntime = true;
  bool m_cacheInEditor = true;

  std::int64_t m_trackLoadingProgressTimeOut = 10000;
  bool m_progressTrackingRunning = false;
  std::int64_t m_lastLoadingProgressTimeStamp = 0;
  float m_lastTrackedProgressValue = 0;
  bool needWait = true;
  float waitTimeUpdate = 1;  // seconds
  float curWaitTime = 0;

  CenterSceneViewLoadingOn m_centerSceneViewLoadingOn = CenterSceneViewLoadingOn::WorldOrigin;
  int m_originTargetTileX = 0;
  int m_originTargetTileZ = 0;
  bool m_showOriginLoadingBounds = false;
  bool m_showLocalTerrain = true;
  Ref<Object> m_worldMapTerrain;
};

}  // namespace df
