/*
 * Answers path and position questions by handing them to the current peer's `NavWorld` and turning
 * its spots into plain points.
 */
#include "platform/navigation/navigation.h"

#include "platform/navigation/nav_world.h"

namespace df {

float NavPath::Length() const {
  float length = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
  return length;
}

bool Navigation::HasMesh() { return NavWorld::Current().Installed() != nullptr; }

std::optional<Vec3> Navigation::SamplePosition(Vec3 point, float radius) {
  const auto spot = NavWorld::Current().Nearest(point, radius);
  return spot ? std::optional(spot->point) : std::nullopt;
}

NavPath Navigation::CalculatePath(Vec3 from, Vec3 to) {
  NavWorld& world = NavWorld::Current();
  const auto start = world.Locate(from), goal = world.Locate(to);
  // Unless both ends have a spot near the mesh, the default path stays: invalid, without corners,
  // of length 0.
  NavPath path = start && goal ? world.PathThrough(world.FindPolygons(*start, *goal), *start, *goal) : NavPath();
  // Set last, as a failed `PathThrough` returns a blank path.
  path.goal = to;
  return path;
}

void Navigation::RemoveAllData() { NavWorld::Current().Install(nullptr); }

}  // namespace df
