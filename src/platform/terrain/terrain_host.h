#pragma once

#include <optional>

#include "platform/scene/component.h"

namespace df {

using DVec3 = glm::dvec3;

/// A box in the coordinates of the whole world, which no shift of the origin changes.
struct BoundsDouble {
  static void Describe(Type<BoundsDouble>& type);

  DVec3 Extents() const { return size / 2.0; }
  bool Contains(DVec3 point) const { return Intersects({point, {}}); }
  bool Intersects(const BoundsDouble& other) const {
    return glm::all(glm::lessThanEqual(glm::abs(center - other.center), Extents() + other.Extents()));
  }

  DVec3 center;
  DVec3 size;
};

template <>
struct DataCodec<DVec3> {
  static void Read(const DataReader& reader, DVec3& to) { to = reader.As<Vec3>(); }
};

/// How often a loader looks at a tile again: from `minDelay` at `minDistance` to `maxDelay` at `maxDistance`, in
/// milliseconds and metres.
struct RefreshRate {
  float minDistance = 0;
  float maxDistance = 0;
  float minDelay = 0;
  float maxDelay = 0;
};

/// Whoever decides which tiles are loaded. The game has one, and loaders and tiles find it here.
class TerrainHost : public Component {
 public:
  static inline PeerLocal<Ref<TerrainHost>> Current;

  /// Unix time in milliseconds.
  static std::int64_t Now();

  virtual void UpdateTerrainLoadState(std::optional<BoundsDouble> regular, std::optional<BoundsDouble> impostor,
                                      Object* loader, RefreshRate rate = {}) = 0;
  virtual Vec3 GetOrigin() const = 0;
  virtual void SetOrigin(DVec3 origin) = 0;
  virtual bool ColliderOnlyLoadingActive() const = 0;
  virtual bool CachingAllowed() const = 0;

  /// Whether a scene may be loaded or unloaded now; if so, the next has to wait.
  bool TakeLoadingTurn();

  std::int64_t m_terrainLoadingTresholdMS = 100;
  std::int64_t m_lastTerrainLoadedTimeStamp = 0;

  /// The top objects that a shift of the origin moves, beside those of the tiles.
  std::vector<Ref<Object>> originShiftMembers;
};

}  // namespace df
