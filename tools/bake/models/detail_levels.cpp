#include "bake/models/detail_levels.h"

#include <meshoptimizer.h>

#include <map>
#include <tuple>

namespace df::Modelling {
namespace {

// How far the simplifier may move the surface, as a share of the model's size.
constexpr float kLargestError = 0.02f;

/// What keeps welded corners apart, so that their faces never merge: a finish, the sky's light or the bones.
/// Colours do not, as a list of them alternates face by face; each coarse face takes that of the nearest face it grew
/// from.
auto WeldKey(const Face& face, const Corner& corner) {
  std::array<float, 3 + 8> numbers{corner.position.x, corner.position.y, corner.position.z};
  for (int i = 0; i < 4; ++i) {
    numbers[3 + 2 * i] = static_cast<float>(corner.influences[i].node);
    numbers[4 + 2 * i] = corner.influences[i].weight;
  }
  return std::tuple(numbers, face.finish, face.takesAmbient);
}

}  // namespace

std::vector<Face> Simplified(const Figure& figure, float share) {
  struct Source {
    const Face* face;
    Vec3 center;
  };
  std::vector<Corner> vertices;
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indices;
  std::vector<Source> sources;                     // for each triangle
  std::vector<std::vector<std::size_t>> touching;  // the triangles at each vertex
  std::map<decltype(WeldKey(Face(), Corner())), std::uint32_t> known;
  std::vector<Face> faces;
  for (const Face& face : figure.faces) {
    if (face.node != 0 || !figure.Drawn(face)) continue;
    // Eyes that glow and panes of glass are few and small, and would be the first to go.
    if (face.finish != Finish::opaque) {
      faces.push_back(face);
      continue;
    }
    for (const auto& triangle : face.Triangles()) {
      Vec3 center(0);
      for (const int i : triangle) {
        const Corner& corner = face.corners[i];
        const auto [found, added] =
            known.try_emplace(WeldKey(face, corner), static_cast<std::uint32_t>(vertices.size()));
        if (added) {
          vertices.push_back(corner);
          positions.push_back(corner.position);
          touching.emplace_back();
        }
        touching[found->second].push_back(sources.size());
        indices.push_back(found->second);
        center += corner.position / 3.f;
      }
      sources.push_back({&face, center});
    }
  }
  if (indices.empty()) return faces;

  const auto target = static_cast<std::size_t>(static_cast<float>(sources.size()) * share) * 3;
  std::vector<std::uint32_t> kept(indices.size());
  kept.resize(meshopt_simplify(kept.data(), indices.data(), indices.size(), &positions[0].x, positions.size(),
                               sizeof(Vec3), target, kLargestError, meshopt_SimplifyLockBorder));

  for (std::size_t i = 0; i < kept.size(); i += 3) {
    Face face;
    for (std::size_t c = i; c < i + 3; ++c) face.corners.push_back(vertices[kept[c]]);
    const Vec3 center = face.Center();
    const Source* nearest = nullptr;
    for (std::size_t c = i; c < i + 3; ++c) {
      for (const std::size_t triangle : touching[kept[c]]) {
        const Source& source = sources[triangle];
        if (!nearest || Distance(source.center, center) < Distance(nearest->center, center)) nearest = &source;
      }
    }
    face.color = nearest->face->color;
    face.finish = nearest->face->finish;
    face.takesAmbient = nearest->face->takesAmbient;
    faces.push_back(std::move(face));
  }
  return faces;
}

void AddDetailLevels(Figure& figure, std::span<const Json> levels, const Scope& scope) {
  float nearest = 0;
  for (const Json& each : levels) {
    const Fields level{each, scope};
    level.Allow("share distance");
    const float share = level.Number("share", 1), distance = level.Number("distance", 0);
    if (share <= 0 || share >= 1) throw DataError("a level's share lies between 0 and 1");
    if (distance <= nearest) throw DataError("each level lies farther than the one before");
    nearest = distance;
    figure.levels.push_back({distance, Simplified(figure, share)});
  }
}

}  // namespace df::Modelling
