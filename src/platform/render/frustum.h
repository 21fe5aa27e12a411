#pragma once

#include <array>

#include "platform/core/math.h"

namespace df {

/// The part of the world that a projection shows. Its tests may pass for something just outside a corner.
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const Mat4& viewProjection);

  bool Touches(const Bounds& box) const;
  bool Touches(Vec3 center, float radius) const;

 private:
  std::array<Vec4, 6> planes;  // facing inward
};

}  // namespace df
