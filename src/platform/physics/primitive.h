#pragma once

#include <optional>

#include "platform/core/math.h"

namespace df {

/// Where a ray or a moving sphere first touches something.
struct Touch {
  float distance = 0;
  Vec3 point;
  Vec3 normal;
};

/// How two shapes lie to each other: `gap` is negative when they overlap, and `normal` points from `point`, on the
/// obstacle, toward the other.
struct Separation {
  float gap = 0;
  Vec3 point;
  Vec3 normal;
};

/// A convex piece of a collider, in world space. Every query comes down to these.
struct Primitive {
  enum class Kind { box, capsule, triangle };

  static Primitive Box(Vec3 center, Quat rotation, Vec3 halfSize) {
    return {Kind::box, center, halfSize, {}, rotation};
  }
  static Primitive Capsule(Vec3 a, Vec3 b, float radius) { return {Kind::capsule, a, b, {}, {}, radius}; }
  static Primitive Sphere(Vec3 center, float radius) { return Capsule(center, center, radius); }

  /// Its front is the side that (b - a) x (c - a) points to.
  static Primitive Triangle(Vec3 a, Vec3 b, Vec3 c) { return {Kind::triangle, a, b, c}; }

  Bounds GetBounds() const;
  Vec3 Center() const;

  /// The point itself when it is inside.
  Vec3 ClosestPoint(Vec3 point) const;
  Separation From(Vec3 point) const;
  Separation FromCapsule(const Primitive& capsule) const;
  bool Overlaps(const Primitive& other) const;

  /// `direction` has unit length. What starts inside, or behind a triangle, touches nothing.
  std::optional<Touch> Raycast(Vec3 origin, Vec3 direction, float reach) const;
  std::optional<Touch> SphereCast(Vec3 origin, float sphereRadius, Vec3 direction, float reach) const;

  Kind kind = Kind::box;
  Vec3 a;  ///< a box's centre, a capsule's first end, a triangle's first corner
  Vec3 b;  ///< a box's half size, and so on
  Vec3 c;
  Quat rotation;
  float radius = 0;
};

/// A shape with what its tests of overlap need worked out once, for a shape tested against many: its bounds and a
/// box's axes. Its tests answer as the shapes' own do, to the bit.
struct PreparedShape {
  PreparedShape() = default;
  explicit PreparedShape(const Primitive& shape);

  /// The same as `shape.Overlaps(other.shape)`.
  bool Overlaps(const PreparedShape& other) const;

  /// True only where every shape within `area` surely lies apart from this box, by far more than rounding, so that
  /// `Overlaps` would find no overlap with it whichever way it is asked; near the edge, and for any shape but a box,
  /// false. Cheaper than the exact test, which the shapes it passes on still need.
  bool SurelyApartFrom(const Bounds& area) const;

  Primitive shape;
  Bounds bounds;
  glm::mat3 axes{1};    ///< a box's, from its rotation
  bool square = false;  ///< a box whose axes are those of a true rotation, to far less than rounding matters
};

}  // namespace df
