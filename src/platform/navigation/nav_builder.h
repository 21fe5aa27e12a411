#pragma once

#include <optional>
#include <vector>

#include "platform/navigation/nav_data.h"
#include "platform/physics/primitive.h"

namespace df {

/// What a navigation mesh is made from, in world space.
struct NavSources {
  struct Link {
    Vec3 start;
    Vec3 end;
    bool bothWays = true;
    std::array<char, 3> unused{};  // so that it can be stored as it is
  };

  /// The part that matters to one tile.
  NavSources Around(IVec2 place) const;
  NavSources Within(const Bounds& area) const;

  std::vector<Primitive> solids;     ///< walked on and around
  std::vector<Primitive> forbidden;  ///< nobody stands in these
  std::vector<Link> links;
};

/// Makes tiles for an agent the size of a person. Any thread may call these; they give nothing where nothing is
/// walkable.
namespace NavBuilder {

/// Cell sizes. Tiles of different ones join up. Doorways need the fine one, which takes thirty times as long.
inline constexpr float kFineCell = 0.16f;
inline constexpr float kMediumCell = 0.5f;
inline constexpr float kCoarseCell = 1;

std::optional<NavData::Tile> Build(const NavSources& sources, IVec2 place, float cellSize);

/// A baked tile with room made around some obstacles.
std::optional<NavData::Tile> Carve(const NavData::Tile& tile, const std::vector<Primitive>& obstacles);

}  // namespace NavBuilder
}  // namespace df
