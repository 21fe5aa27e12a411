/*
 * Splits each square cell into two triangles and reads ground heights off them. `Sample` has to
 * cut a cell along the diagonal that `CellTriangles` gives it, or its heights would part from
 * those triangles.
 */
#include "platform/physics/height_field.h"

namespace df {

const std::array<IVec2, 6>& HeightField::CellTriangles(int x, int z) {
  static const std::array<IVec2, 6> kRising{{{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}}};
  static const std::array<IVec2, 6> kFalling{{{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}}};
  return (x + z) % 2 == 0 ? kRising : kFalling;
}

float HeightField::Sample(Vec2 point) const {
  const Vec2 grid = glm::clamp(point / cellSize, Vec2(0), Vec2(static_cast<float>(cells)));
  // A point on the far edge takes the last cell, with `within` at 1.
  const IVec2 cell = glm::min(IVec2(grid), IVec2(cells - 1));
  const Vec2 within = grid - Vec2(cell);

  // A falling diagonal is a rising one seen in a mirror.
  const bool mirrored = (cell.x + cell.y) % 2 != 0;
  const int near = cell.x + mirrored, far = cell.x + !mirrored;
  const float u = mirrored ? 1 - within.x : within.x, v = within.y;
  const float first = At(near, cell.y), last = At(far, cell.y + 1);
  const float middle = u > v ? At(far, cell.y) : At(near, cell.y + 1);
  // With u = 0.75 and v = 0.5, first, middle and last weigh 0.25, 0.25 and 0.5.
  return first + (middle - first) * std::max(u, v) + (last - middle) * std::min(u, v);
}

}  // namespace df
