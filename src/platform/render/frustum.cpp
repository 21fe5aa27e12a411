/*
 * Cuts a projection's view volume into six inward planes and tests boxes and balls against them,
 * rejecting only what lies wholly behind one plane.
 */
#include "platform/render/frustum.h"

namespace df {

Frustum::Frustum(const Mat4& viewProjection) {
  const Mat4 rows = glm::transpose(viewProjection);
  for (int axis = 0; axis < 3; ++axis) {
    planes[2 * axis] = rows[3] + rows[axis];
    planes[2 * axis + 1] = rows[3] - rows[axis];
  }
  // Unit normals make plane values true distances, which the ball test's radius needs.
  for (Vec4& plane : planes) plane /= Length(Vec3(plane));
}

bool Frustum::Touches(const Bounds& box) const {
  const Vec3 center = box.Center(), half = box.Size() * 0.5f;
  return std::ranges::all_of(
      planes, [&](const Vec4& plane) { return Dot(plane, center) + plane.w + Dot(glm::abs(plane), half) >= 0; });
}

bool Frustum::Touches(Vec3 center, float radius) const {
  return std::ranges::all_of(planes, [&](const Vec4& plane) { return Dot(plane, center) + plane.w + radius >= 0; });
}

}  // namespace df
