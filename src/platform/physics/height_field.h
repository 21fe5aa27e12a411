#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/math.h"

namespace df {

/// Heights at the corners of a square grid that starts at the origin and runs toward +X and +Z.
struct HeightField {
  int cells = 0;  ///< along each side
  float cellSize = 1;
  std::vector<float> heights;  ///< row by row, `cells + 1` to a row
  std::vector<IVec2> holes;    ///< the few cells without ground

  float Size() const { return static_cast<float>(cells) * cellSize; }
  bool HasHole(int x, int z) const { return std::ranges::count(holes, IVec2(x, z)) > 0; }
  float& At(int x, int z) { return heights[z * (cells + 1) + x]; }
  float At(int x, int z) const { return heights[z * (cells + 1) + x]; }
  Vec3 Corner(int x, int z) const {
    return {static_cast<float>(x) * cellSize, At(x, z), static_cast<float>(z) * cellSize};
  }

  /// The corners of a cell's two triangles, as offsets from its lowest. The diagonals alternate like a chessboard.
  static const std::array<IVec2, 6>& CellTriangles(int x, int z);

  /// The height of the triangles over a point; beyond the edge, that of the edge.
  float Sample(Vec2 point) const;
};

}  // namespace df
