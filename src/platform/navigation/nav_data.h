#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace df {

/// A baked navigation mesh: square tiles on a grid whose corner (0, 0) is the world's origin. It is immutable once
/// shared, and any thread may make or read one.
struct NavData {
  static constexpr float kTileSize = 64;
  static constexpr int kMostTiles = 4096;

  struct Tile {
    IVec2 place;
    std::string bytes;
  };

  /// Raises `DataError`, naming `source`, for bytes that are cut off or not navigation data.
  static std::shared_ptr<const NavData> Decode(std::string_view bytes, std::string_view source);
  std::string Encode() const;

  static IVec2 PlaceOf(Vec3 point) { return glm::floor(Vec2(point.x, point.z) / kTileSize); }

  /// At every height.
  static Bounds BoundsOf(IVec2 place);

  std::vector<Tile> tiles;
};

}  // namespace df
