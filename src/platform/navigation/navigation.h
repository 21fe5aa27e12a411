#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace df {

/// A way over the navigation mesh.
struct NavPath {
  enum class Status {
    complete,
    partial,  ///< it ends as near to the goal as one can get
    invalid,  ///< the start or the goal is nowhere near the mesh
  };

  float Length() const;

  Status status = Status::invalid;
  Vec3 goal;                            ///< as it was asked for
  std::vector<Vec3> corners;            ///< the start and the end included
  std::vector<std::uint32_t> polygons;  ///< for the agent that follows it
};

/// Questions to the current peer's navigation mesh, which a `NavSurface` brings.
namespace Navigation {

bool HasMesh();

/// The nearest walkable point within a sphere.
std::optional<Vec3> SamplePosition(Vec3 point, float radius);

NavPath CalculatePath(Vec3 from, Vec3 to);

/// Takes the mesh away, whichever surface brought it.
void RemoveAllData();

}  // namespace Navigation
}  // namespace df
