#pragma once

#include <array>
#include <vector>

#include "platform/core/type.h"
#include "platform/physics/height_field.h"

/// The making of the map. A place on it is a `Vec2` of east and north.
namespace df::Mapping {

inline constexpr int kTiles = 8;  ///< along each side
inline constexpr int kTileCells = 128;
inline constexpr int kCells = kTiles * kTileCells;
inline constexpr float kCellSize = 4;
inline constexpr float kTileSize = kTileCells * kCellSize;
inline constexpr float kHalfMap = kTiles * kTileSize / 2;
inline constexpr float kSeaLevel = -10;

/// The heights that a tile spans.
inline constexpr float kFloor = -64;
inline constexpr float kTileHeight = 512;

inline Vec2 Flat(Vec3 point) { return {point.x, point.z}; }
inline Vec3 Raised(Vec2 place, float height) { return {place.x, height, place.y}; }
inline Vec2 Turned(Vec2 offset, float degrees) { return Flat(AngleAxis(degrees, kUp) * Raised(offset, 0)); }
inline float Bearing(Vec2 direction) { return std::atan2(direction.x, direction.y) * kRadToDeg; }
inline Vec2 RightOf(Vec2 direction) { return {direction.y, -direction.x}; }

/// 0 at `from`, 1 at `to`, and level at both.
inline float Ease(float from, float to, float value) { return glm::smoothstep(0.f, 1.f, InverseLerp(from, to, value)); }

/// Smooth noise between about -0.7 and 0.7, with hills `size` metres apart and `octaves` - 1 finer layers.
float Noise(Vec2 place, float size, int seed, int octaves = 1);

inline IVec2 TileOf(Vec2 place) { return glm::clamp(IVec2((place + kHalfMap) / kTileSize), 0, kTiles - 1); }
inline IVec2 TileAt(int index) { return {index % kTiles, index / kTiles}; }
inline Vec3 CornerOfTile(IVec2 tile) { return Raised(Vec2(tile) * kTileSize - kHalfMap, kFloor); }

/// A rectangle, turned about its middle.
struct Area {
  static void Describe(Type<Area>& type);

  Vec2 ToMap(Vec2 local) const { return at + Turned(local, turn); }
  Vec2 ToLocal(Vec2 place) const { return Turned(place - at, -turn); }
  std::array<Vec2, 4> Corners() const;

  /// The distance from its edge, negative inside.
  float Outside(Vec2 place) const;

  Vec2 at;
  Vec2 size;
  float turn = 0;
};

/// A number at every corner of the map's cells.
class Grid {
 public:
  explicit Grid(float initial = 0)
      : field{kCells, kCellSize, std::vector<float>((kCells + 1) * (kCells + 1), initial)} {}

  static Vec2 PlaceOf(IVec2 corner) { return Vec2(corner) * kCellSize - kHalfMap; }

  float& operator[](IVec2 corner) { return field.At(corner.x, corner.y); }
  float operator[](IVec2 corner) const {
    return field.At(std::clamp(corner.x, 0, kCells), std::clamp(corner.y, 0, kCells));
  }
  float Sample(Vec2 place) const { return field.Sample(place + kHalfMap); }
  Vec2 Gradient(Vec2 place) const;

  /// Calls `visit(IVec2 corner, Vec2 place)` for the corners in a square.
  template <class Visit>
  static void ForEachNear(Vec2 middle, float reach, Visit visit) {
    const IVec2 first = glm::max(IVec2(glm::ceil((middle - reach + kHalfMap) / kCellSize)), 0);
    const IVec2 last = glm::min(IVec2(glm::floor((middle + reach + kHalfMap) / kCellSize)), kCells);
    for (int z = first.y; z <= last.y; ++z) {
      for (int x = first.x; x <= last.x; ++x) visit(IVec2(x, z), PlaceOf({x, z}));
    }
  }

  /// The same for those around an area, with the distance from it in place of the place.
  template <class Visit>
  static void ForEachNear(const Area& area, float reach, Visit visit) {
    ForEachNear(area.at, Length(area.size) / 2 + reach,
                [&](IVec2 corner, Vec2 place) { visit(corner, area.Outside(place)); });
  }

 private:
  HeightField field;
};

/// A smooth line through some places, as points about `spacing` apart.
std::vector<Vec2> CurveThrough(const std::vector<Vec2>& places, float spacing);

}  // namespace df::Mapping
