#pragma once

#include "platform/terrain/terrain_host.h"

namespace df {

/// One square of the world: a scene that is loaded while any loader wants it, and an impostor that stands in for it
/// while it is not.
class TerrainTile final : public Referable {
 public:
  enum class LoadState { unloaded, loading, loaded, cached };

  /// One of the tile's two scenes.
  struct Form {
    bool Wanted() const;
    bool WantedBy(const Object& loader) const;

    std::string scene;
    std::vector<Ref<Object>> references;
    LoadState state = LoadState::unloaded;
    std::int64_t cachedTime = 0;
    std::vector<Ref<Object>> hidden;
    DVec3 placedAgainst;
  };

  static void Describe(Type<TerrainTile>& type);

  /// The name of its scene, without folders.
  std::string Name() const { return regular.scene.substr(regular.scene.rfind('/') + 1); }

  /// The first reference loads the scene, unless it is not its turn; asking again then tries again.
  void AddReference(Form& form, Object& loader);

  /// With the last reference gone the scene is hidden and kept, while caching is allowed, the process uses less than
  /// `memoryThreshold` bytes and this is not forced. Otherwise it is unloaded, at once if forced and else in its turn.
  void RemoveReference(Form& form, const Object& loader, std::int64_t memoryThreshold, bool forced);
  void RemoveAllReferences(Form& form, std::int64_t memoryThreshold, bool forced);

  /// Moves what is loaded to where `currentOriginOffset` puts it.
  void ShiftLoadedTerrain();
  void ReloadTerrains() const;

  Form regular;
  Form impostor;
  BoundsDouble bounds;
  DVec3 currentOriginOffset;
  bool useOriginShift = false;
  std::int64_t nextUpdateTime = 0;

 private:
  Routine Load(Form* form);
  void Release(Form& form, std::int64_t memoryThreshold, bool forced);
  void ShowWhatIsDue();

  RoutineGroup loads;
};

/// A world's tiles, and how they are to be loaded.
struct TerrainSceneStorage {
  static void Describe(Type<TerrainSceneStorage>& type);

  bool terrainLoadingEnabled = true;
  bool colliderOnlyLoading = false;  ///< no impostors
  bool useOriginShift = false;
  IVec2 tileCount;
  float tileSize = 0;
  std::vector<std::string> offWhenColliderOnly;  ///< names of scene objects
  std::vector<std::shared_ptr<TerrainTile>> tiles;
};

}  // namespace df
