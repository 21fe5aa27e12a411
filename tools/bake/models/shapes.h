#pragma once

#include "bake/models/scope.h"

namespace df::Modelling {

/// A face of a shape, in the space of its part, wound so that the cross product of its edges points outward.
struct Polygon {
  std::vector<Vec3> points;
  /// Null for the part's own colour.
  const Json* color = nullptr;
  float shade = 1;
  /// One of several that must pass for a single surface, and so takes no ambient shading.
  bool seamless = false;
};

using Polygons = std::vector<Polygon>;

struct ShapeRequest {
  /// The value of the key that names the shape.
  const Json& value;
  Fields part;
  int sides;
  /// For colliders, which want no bevels or boards.
  bool plain;
};

struct Shape {
  std::string_view key;
  /// The further keys that it reads, separated by blanks.
  std::string_view options;
  Polygons (*make)(const ShapeRequest& request);
};

/// The shape that a part names, if any.
const Shape* FindShape(const Json& part);

/// A cross-section, and the colour of the band that leads from it to the next.
using Ring = Polygon;

enum class Ends { capped, open, joined };

/// The surface through rings of equally many points, facing outward whichever way they run.
Polygons Bridge(const std::vector<Ring>& rings, Ends ends = Ends::capped);
Polygons Cuboid(Vec3 min, Vec3 max);
void Transform(Polygons& polygons, const Mat4& matrix);

}  // namespace df::Modelling
