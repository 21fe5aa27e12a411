/*
 * Sets the light of each shaded face's corners by casting a few short rays from near the corner
 * and averaging how close their hits are. ShadeAmbient first copies the triangles that block
 * light, then runs Occlusion for one corner after another. The copies hold positions only, so the
 * order of faces does not affect the result.
 */
#include "bake/models/ambient_shading.h"

#include <glm/gtx/intersect.hpp>

namespace df::Modelling {
namespace {

constexpr int kRays = 14;
constexpr float kRangeOfSize = 0.09f;
constexpr float kLongestRange = 0.7f;

struct Blocker {
  Vec3 a, b, c;
  Bounds bounds;
};

std::vector<Blocker> Blockers(const Figure& figure) {
  std::vector<Blocker> blockers;
  for (const Face& face : figure.faces) {
    // Glass lets light through, and faces that are not drawn must not cast shade.
    if (!figure.Drawn(face) || face.finish == Finish::glass) continue;
    for (const auto& [a, b, c] : face.Triangles()) {
      Blocker blocker{face.corners[a].position, face.corners[b].position, face.corners[c].position};
      for (const Vec3& point : {blocker.a, blocker.b, blocker.c}) blocker.bounds.Add(point);
      blockers.push_back(blocker);
    }
  }
  return blockers;
}

/// A spiral of directions about +Z, denser toward it.
Vec3 RayDirection(int ray) {
  constexpr float kGoldenAngle = 2.39996f;
  // The square root gives each ray an equal share of the disc, so a plain average favours
  // directions near the normal. The half keeps the last ray above the surface: its spread is 0.982
  // and its height 0.189.
  const float spread = std::sqrt((ray + 0.5f) / kRays), angle = ray * kGoldenAngle;
  return {spread * std::cos(angle), spread * std::sin(angle), std::sqrt(1 - spread * spread)};
}

float Occlusion(Vec3 point, Vec3 normal, const std::vector<Blocker>& blockers, float range) {
  const Bounds reach = Bounds::Around(point, Vec3(range * 2));
  const Quat facing = LookRotation(normal);
  std::array<Vec3, kRays> directions;
  for (int ray = 0; ray < kRays; ++ray) directions[ray] = facing * RayDirection(ray);
  std::array<float, kRays> closeness{};
  for (const Blocker& blocker : blockers) {
    if (!reach.Overlaps(blocker.bounds)) continue;
    // A triangle wholly in or below the surface's plane cannot be hit, as the rays all rise above
    // it. This also drops the face itself and its flat neighbours.
    if (std::max({Dot(blocker.a - point, normal), Dot(blocker.b - point, normal), Dot(blocker.c - point, normal)}) <=
        0) {
      continue;
    }
    for (int ray = 0; ray < kRays; ++ray) {
      Vec2 where;
      float distance = 0;
      if (glm::intersectRayTriangle(point, directions[ray], blocker.a, blocker.b, blocker.c, where, distance) &&
          distance > 0) {
        // Keeps the nearest hit: at a range of 0.5, one at 0.125 counts 0.75. Hits beyond the
        // range come out negative and lose to the initial 0.
        closeness[ray] = std::max(closeness[ray], 1 - distance / range);
      }
    }
  }
  float sum = 0;
  for (const float value : closeness) sum += value;
  return sum / kRays;
}

}  // namespace

void ShadeAmbient(Figure& figure, float strength) {
  if (strength <= 0 || figure.faces.empty()) return;
  const std::vector<Blocker> blockers = Blockers(figure);
  // Nine hundredths of the model's diagonal: 0.45 for a diagonal of 5, capped at 0.7 from about
  // 7.8 up.
  const float range = std::min(Length(BoundsOf(figure.faces).Size()) * kRangeOfSize, kLongestRange);
  for (Face& face : figure.faces) {
    if (!figure.Drawn(face) || !face.takesAmbient) continue;
    const Vec3 normal = face.Normal(), center = face.Center();
    for (Corner& corner : face.corners) {
      // A long face is sampled a little way in and shaded less, or what hides its corner would smear along it.
      const float weight = strength * std::min(1.f, 0.6f * range / Distance(center, corner.position));
      const Vec3 inward = ClampLength((center - corner.position) * 0.25f, range * 0.6f);
      // Raised a little off the face, so that rays do not start within the surface they leave.
      corner.light = 1 - weight * Occlusion(corner.position + inward + normal * range * 0.04f, normal, blockers, range);
    }
  }
}

}  // namespace df::Modelling
