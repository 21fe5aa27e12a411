#pragma once

#include "bake/models/shapes.h"

namespace df::Modelling {

/// A straight wall with openings. Its own space has X along it from its middle, and +Z out of the building.
struct Wall {
  struct Opening {
    /// The middle of its lower edge.
    Vec2 foot;
    Vec2 size;
    const Json* source;
  };

  Wall(const Json& ends, const Fields& part);

  Mat4 toPart;
  float length, height, thickness;
  std::vector<Opening> openings;
};

Polygons MakeWall(const ShapeRequest& request);

}  // namespace df::Modelling
