#include "platform/physics/primitive.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace df {
namespace {

constexpr float kTouching = 1e-3f;

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 point) {
  const float squaredLength = SquaredLength(b - a);
  return squaredLength > 0 ? Lerp(a, b, Dot(point - a, b - a) / squaredLength) : a;
}

Vec3 ClosestOnTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 point) {
  const Vec3 normal = Cross(b - a, c - a);
  const std::array<std::pair<Vec3, Vec3>, 3> edges{{{a, b}, {b, c}, {c, a}}};
  std::optional<Vec3> closest;
  for (const auto& [from, to] : edges) {
    if (Dot(Cross(to - from, point - from), normal) > 0) continue;
    const Vec3 onEdge = ClosestOnSegment(from, to, point);
    if (!closest || SquaredLength(onEdge - point) < SquaredLength(*closest - point)) closest = onEdge;
  }
  return closest ? *closest : point - normal * (Dot(point - a, normal) / SquaredLength(normal));
}

Separation FromBox(const Primitive& box, Vec3 point) {
  const Vec3 local = Inverse(box.rotation) * (point - box.a);
  const Vec3 outside = local - glm::clamp(local, -box.b, box.b);
  float gap = Length(outside);
  Vec3 normal = outside / gap;
  if (gap < 1e-6f) {
    const Vec3 depth = box.b - glm::abs(local);
    const int axis = depth.x < depth.y && depth.x < depth.z ? 0 : depth.y <= depth.z ? 1 : 2;
    gap = -depth[axis];
    normal = {};
    normal[axis] = local[axis] < 0 ? -1 : 1;
  }
  normal = box.rotation * normal;
  return {gap, point - normal * gap, normal};
}

std::optional<Touch> RayToBox(const Primitive& box, Vec3 origin, Vec3 direction) {
  const Vec3 from = Inverse(box.rotation) * (origin - box.a), along = Inverse(box.rotation) * direction;
  float enter = -1, leave = std::numeric_limits<float>::max();
  Vec3 normal;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(along[axis]) < 1e-9f) {
      if (std::abs(from[axis]) > box.b[axis]) return {};
      continue;
    }
    const float side = along[axis] > 0 ? -1 : 1;
    const float near = (side * box.b[axis] - from[axis]) / along[axis];
    leave = std::min(leave, (-side * box.b[axis] - from[axis]) / along[axis]);
    if (near > enter) {
      enter = near;
      normal = {};
      normal[axis] = side;
    }
  }
  if (enter < 0 || enter > leave) return {};
  return Touch{enter, origin + direction * enter, box.rotation * normal};
}

std::optional<Touch> RayToTriangle(const Primitive& triangle, Vec3 origin, Vec3 direction) {
  constexpr float kSeam = 1e-4f;  // so that no ray slips between neighbours
  const Vec3 ab = triangle.b - triangle.a, ac = triangle.c - triangle.a, normal = Cross(ab, ac);
  const float facing = -Dot(direction, normal);
  if (facing <= 0) return {};
  const Vec3 offset = origin - triangle.a, turn = Cross(offset, direction);
  const float distance = Dot(offset, normal) / facing, u = Dot(ac, turn) / facing, v = -Dot(ab, turn) / facing;
  if (distance < 0 || u < -kSeam || v < -kSeam || u + v > 1 + kSeam) return {};
  return Touch{distance, origin + direction * distance, glm::normalize(normal)};
}

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }

/// Two boxes meet unless one of the fifteen axes (the faces of each and the crossings of their edges) parts them. The
/// small allowance keeps nearly parallel edges, whose crossing has almost no length, from parting boxes by rounding.
/// The axes are the boxes' rotations as matrices, made once by the caller.
bool BoxesOverlap(const Primitive& first, const glm::mat3& axesA, const Primitive& second, const glm::mat3& axesB) {
  constexpr float kParallel = 1e-6f;
  const Vec3 between = second.a - first.a, &halfA = first.b, &halfB = second.b;
  Vec3 offset;                      // of the second's centre, along the first's axes
  std::array<Vec3, 3> turn, reach;  // turn[i][j]: the first's axis i along the second's axis j
  for (int i = 0; i < 3; ++i) {
    offset[i] = Dot(between, axesA[i]);
    for (int j = 0; j < 3; ++j) turn[i][j] = Dot(axesA[i], axesB[j]);
    reach[i] = glm::abs(turn[i]) + kParallel;
  }
  for (int i = 0; i < 3; ++i) {
    if (std::abs(offset[i]) > halfA[i] + Dot(halfB, reach[i])) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float along = offset[0] * turn[0][j] + offset[1] * turn[1][j] + offset[2] * turn[2][j];
    const float spread = halfA[0] * reach[0][j] + halfA[1] * reach[1][j] + halfA[2] * reach[2][j];
    if (std::abs(along) > spread + halfB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float along = offset[i2] * turn[i1][j] - offset[i1] * turn[i2][j];
      const float spread =
          halfA[i1] * reach[i2][j] + halfA[i2] * reach[i1][j] + halfB[j1] * reach[i][j2] + halfB[j2] * reach[i][j1];
      if (std::abs(along) > spread) return false;
    }
  }
  return true;
}

bool BoxOverlaps(const PreparedShape& prepared, const PreparedShape& otherPrepared) {
  const Primitive &box = prepared.shape, &other = otherPrepared.shape;
  if (other.kind == Primitive::Kind::box) return BoxesOverlap(box, prepared.axes, other, otherPrepared.axes);
  const auto inBox = [&box](Vec3 point) { return ToBullet(Inverse(box.rotation) * (point - box.a)); };
  btBoxShape first(ToBullet(box.b));
  first.setMargin(0);
  const auto meets = [&first](const btConvexShape& second, const btTransform& place) {
    btGjkEpaSolver2::sResults results;
    return !btGjkEpaSolver2::Distance(&first, btTransform::getIdentity(), &second, place, {1, 0, 0}, results);
  };
  if (other.kind == Primitive::Kind::triangle) {
    return meets(btTriangleShape(inBox(other.a), inBox(other.b), inBox(other.c)), btTransform::getIdentity());
  }
  btBoxShape second(ToBullet(other.b));
  second.setMargin(0);
  const Quat turn = Inverse(box.rotation) * other.rotation;
  return meets(second, btTransform({turn.x, turn.y, turn.z, turn.w}, inBox(other.a)));
}

/// A box's bounds, from its axes.
Bounds BoxBounds(const Primitive& box, const glm::mat3& axes) {
  const Vec3 reach = glm::abs(axes[0]) * box.b.x + glm::abs(axes[1]) * box.b.y + glm::abs(axes[2]) * box.b.z;
  return {box.a - reach, box.a + reach};
}

}  // namespace

Bounds Primitive::GetBounds() const {
  if (kind == Kind::capsule) return {glm::min(a, b) - radius, glm::max(a, b) + radius};
  if (kind == Kind::triangle) return {glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))};
  return BoxBounds(*this, glm::mat3_cast(rotation));
}

Vec3 Primitive::Center() const {
  return kind == Kind::box ? a : kind == Kind::capsule ? (a + b) / 2.f : (a + b + c) / 3.f;
}

Vec3 Primitive::ClosestPoint(Vec3 point) const {
  const Separation separation = From(point);
  return separation.gap > 0 ? separation.point : point;
}

Separation Primitive::From(Vec3 point) const {
  if (kind == Kind::box) return FromBox(*this, point);

  // Measured from `a`, as the map's coordinates leave little precision.
  const Vec3 local = point - a;
  const Vec3 offset =
      local - (kind == Kind::capsule ? ClosestOnSegment({}, b - a, local) : ClosestOnTriangle({}, b - a, c - a, local));
  const float distance = Length(offset);
  const Vec3 normal = distance > 1e-5f        ? offset / distance
                      : kind == Kind::capsule ? kRight
                                              : Normalized(Cross(b - a, c - a));
  return {distance - radius, point - normal * (distance - radius), normal};
}

// The distance to a convex shape has one lowest point along a line, and its slope tells on which side.
Separation Primitive::FromCapsule(const Primitive& capsule) const {
  constexpr int kHalvings = 12;
  const Vec3 axis = capsule.b - capsule.a;
  Separation nearest = From(capsule.a);
  if (Dot(nearest.normal, axis) < 0) {
    nearest = From(capsule.b);
    if (Dot(nearest.normal, axis) > 0) {
      float low = 0, high = 1;
      for (int i = 0; i < kHalvings; ++i) {
        const float middle = (low + high) / 2;
        nearest = From(capsule.a + axis * middle);
        (Dot(nearest.normal, axis) < 0 ? low : high) = middle;
      }
    }
  }
  nearest.gap -= capsule.radius;
  return nearest;
}

bool Primitive::Overlaps(const Primitive& other) const { return PreparedShape(*this).Overlaps(PreparedShape(other)); }

PreparedShape::PreparedShape(const Primitive& shape) : shape(shape) {
  if (shape.kind != Primitive::Kind::box) {
    bounds = shape.GetBounds();
    return;
  }
  axes = glm::mat3_cast(shape.rotation);
  bounds = BoxBounds(shape, axes);
  // A rotation from a quaternion far from unit length would not be one, and the test of the bounds would not hold.
  constexpr float kSquare = 1e-6f;
  square = true;
  for (int i = 0; i < 3; ++i) {
    for (int j = i; j < 3; ++j) square = square && std::abs(Dot(axes[i], axes[j]) - (i == j ? 1.f : 0.f)) <= kSquare;
  }
}

bool PreparedShape::Overlaps(const PreparedShape& other) const {
  using Kind = Primitive::Kind;
  if (!bounds.Overlaps(other.bounds)) return false;
  if (other.shape.kind == Kind::capsule) return shape.FromCapsule(other.shape).gap <= 0;
  if (shape.kind == Kind::capsule) return other.shape.FromCapsule(shape).gap <= 0;
  return shape.kind == Kind::box ? BoxOverlaps(*this, other)
                                 : other.shape.kind == Kind::box && BoxOverlaps(other, *this);
}

// Whatever lies within the area lies within the reach of its centre along each of the box's axes that the area's
// half size gives. The exact tests round far less than the margin: the largest of their errors is that of a coordinate
// of the map, a few parts in ten million of it, and the rest those of sizes and offsets of a few metres.
bool PreparedShape::SurelyApartFrom(const Bounds& area) const {
  constexpr float kRelative = 1e-5f, kAbsolute = 1e-3f;
  if (!square) return false;
  const Vec3 centre = area.Center(), half = area.Size() * 0.5f, offset = centre - shape.a;
  const Vec3 largest = glm::max(glm::max(glm::abs(area.min), glm::abs(area.max)), glm::abs(shape.a));
  const Vec3 local = glm::abs(offset) + half + shape.b;
  const float margin =
      kAbsolute + kRelative * (std::max({largest.x, largest.y, largest.z}) + local.x + local.y + local.z);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(Dot(offset, axes[i])) > shape.b[i] + Dot(half, glm::abs(axes[i])) + margin) return true;
  }
  return false;
}

std::optional<Touch> Primitive::Raycast(Vec3 origin, Vec3 direction, float reach) const {
  if (kind == Kind::capsule) return SphereCast(origin, 0, direction, reach);
  const auto touch = kind == Kind::box ? RayToBox(*this, origin, direction) : RayToTriangle(*this, origin, direction);
  return touch && touch->distance <= reach ? touch : std::nullopt;
}

// Advances to the plane that touches the shape at the nearest point, which for a convex shape never overshoots.
std::optional<Touch> Primitive::SphereCast(Vec3 origin, float sphereRadius, Vec3 direction, float reach) const {
  constexpr int kMostSteps = 24;
  if (kind == Kind::triangle && Dot(Cross(b - a, c - a), direction) > 0) return {};
  float distance = 0;
  for (int step = 0; step < kMostSteps && distance <= reach; ++step) {
    const Separation separation = From(origin + direction * distance);
    const float gap = separation.gap - sphereRadius, closing = -Dot(separation.normal, direction);
    if (step == 0 && (gap < 0 || closing <= 0)) return {};
    if (gap < kTouching) return Touch{distance, separation.point, separation.normal};
    if (closing <= 0) return {};
    distance += gap / closing;
  }
  return {};
}

}  // namespace df
