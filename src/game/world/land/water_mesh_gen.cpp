/*
 * Builds a flat water mesh, a grid or a disc of rings, and keeps the surface at sea level and
 * turned towards the camera's side. Generation is one chain: sizes first, then vertices, triangles
 * and UVs into member buffers, which are copied into a mesh and cleared. Vertices and UVs are
 * walked by the same helpers, so an index means the same point in both, and the triangles rely on
 * that numbering.
 */
#include "game/world/land/water_mesh_gen.h"

#include "game/world/sky/day_night_manager.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/water_surface.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

/// West of this the sea is out of sight.
constexpr float kSeaSide = 200;
constexpr float kDensitySpan = 40;

/// Calls `visit` with each vertex of the rings, in units of the rings' spacing.
template <class Visit>
void ForEachOnRings(int rings, Visit visit) {
  // The centre takes index 0 and ring r the next 6r, so ring 1 has 1 to 6 and ring 2 has 7 to 18.
  // `GetPoint` counts on this order.
  visit(Vec2());
  for (int ring = 1; ring <= rings; ++ring) {
    for (int j = 0; j < 6 * ring; ++j) {
      const float angle = 2 * kPi * static_cast<float>(j) / static_cast<float>(6 * ring);
      // The minus sets the direction round the ring; without it the triangles would face down.
      visit(Vec2(std::cos(angle), -std::sin(angle)) * static_cast<float>(ring));
    }
  }
}

template <class Visit>
void ForEachOnGrid(IVec2 points, Visit visit) {
  for (int i = 0; i < points.y; ++i) {
    for (int j = 0; j < points.x; ++j) visit(Vec2(j, i));
  }
}

}  // namespace

REGISTER_COMPONENT(WaterMeshGen);

void WaterMeshGen::Describe(Type<WaterMeshGen>& type) {
  type.Field("camT", &WaterMeshGen::camT);
  type.Field("seaLevel", &WaterMeshGen::seaLevel);
  type.Field("mr", &WaterMeshGen::mr);
  type.Field("upRot", &WaterMeshGen::upRot);
  type.Field("downRot", &WaterMeshGen::downRot);
  type.Field("m_height", &WaterMeshGen::m_height);
  type.Field("m_Size", &WaterMeshGen::m_Size);
  type.Field("m_meshDensity", &WaterMeshGen::m_meshDensity);
  type.Field("m_MeshType", &WaterMeshGen::m_MeshType);
}

void WaterMeshGen::OnStart() {
  waterEnabled = true;
  DNM = Scenes::FindComponent<DayNightManager>();
}

void WaterMeshGen::Update() {
  FollowSeaLevel();
  // Rotation and the underwater flag are written only when the camera changes sides; level with
  // the sea counts as above.
  if (!camT || upNormal == (camT->Position().y >= seaLevel)) return;
  upNormal = !upNormal;
  GetObject().SetRotation(upNormal ? upRot : downRot);
  if (DNM) DNM->underwater = !upNormal;
}

void WaterMeshGen::FollowSeaLevel() {
  const Vec3 position = Position();
  if (waterEnabled != (position.x >= kSeaSide)) {
    waterEnabled = !waterEnabled;
    if (mr) mr->SetEnabled(waterEnabled);
  }
  if (!waterEnabled) return;
  GetObject().SetPosition({position.x, seaLevel, position.z});
}

void WaterMeshGen::ProceduralMeshGeneration() {
  if (mr) mr->SetEnabled(waterEnabled);
  SizeGeneration();
  if (m_MeshType == MeshType::Plane && std::min({m_uvScale.x, m_uvScale.y, m_sizeScale.x, m_sizeScale.y}) <= 0) {
    return Log::Message("Size was 0, unable to generate mesh");
  }
  // A size that rounds to zero cells ends here, before its infinite scale reaches a vertex.
  if (CalculatePolysRequired() <= 0) {
    return Log::Warning(
        "The selected water size is too small for the selected water mesh quality. Please increase water size and / or "
        "water mesh quality.");
  }
  const Ref<MeshRenderer> holder = Get<MeshRenderer>();
  if (!holder) {
    Log::Message("Warning Mesh Render is missing for the water generator");
    return Log::Message("unable to find MeshFilter, unable to generate mesh");
  }
  VerticesGeneration();
  TriangleGeneration();
  UVGeneration();
  auto mesh = std::make_shared<Mesh>();
  for (std::size_t i = 0; i < m_vertices.size(); ++i)
    mesh->vertices.push_back({.position = m_vertices[i], .uv = m_uvs[i]});
  mesh->indices.assign(m_triangles.begin(), m_triangles.end());
  NormalGeneration(*mesh);
  BoundsGeneration(*mesh);
  holder->SetMesh(m_generateMesh = mesh);
  // The generators append, so leftovers would end up in the next mesh.
  ClearMeshData();
  if (const auto setter = Get<WaterSurface>()) setter->SetEnabled(true);
}

void WaterMeshGen::RemoveMesh() {
  m_generateMesh = nullptr;
  if (const auto holder = Get<MeshRenderer>()) holder->SetLevels({});
  if (const auto setter = Get<WaterSurface>()) setter->SetEnabled(false);
}

void WaterMeshGen::SizeGeneration() {
  const bool plane = m_MeshType == MeshType::Plane;
  // A circle uses half of `m_Size.x` as its radius on both axes. With size 80 and density 10, a
  // plane gets 10 / 40 * 80 = 20 cells of 4 units, a circle 10 rings of 4.
  const Vec2 span = plane ? Vec2(m_Size.x, m_Size.z) : Vec2(m_Size.x / 2), exact = m_meshDensity / kDensitySpan * span;
  const IVec2 cells(RoundToInt(exact.x), RoundToInt(exact.y));
  m_numberOfPoints = plane ? cells + 1 : cells;
  m_uvScale = 1.f / (plane ? Vec2(m_numberOfPoints) : Vec2(m_meshDensity.x));
  m_sizeScale = {span.x / static_cast<float>(cells.x), m_Size.y, span.y / static_cast<float>(cells.y)};
}

int WaterMeshGen::CalculatePolysRequired() const {
  const IVec2 points = m_numberOfPoints;
  // A circle's ring r takes 6 * (2r - 1) triangles, which sums to 6 * n * n for n rings: two need
  // 6 + 18 = 24.
  return m_MeshType == MeshType::Plane ? (points.y * 2 - 2) * (points.x - 1) : points.x * points.x * 6;
}

void WaterMeshGen::VerticesGeneration() {
  const auto add = [this](Vec2 at, int height) { m_vertices.push_back(Vec3(at.x, height, at.y) * m_sizeScale); };
  if (m_MeshType == MeshType::Circle) return ForEachOnRings(m_numberOfPoints.x, [&](Vec2 at) { add(at, 0); });
  // Counts down across the centre: 21 points run from 10 to -10 before scaling. The reversed
  // direction is what makes the plane's triangles face up.
  ForEachOnGrid(m_numberOfPoints, [&](Vec2 at) { add(Vec2(m_numberOfPoints - 1) / 2.f - at, m_height); });
}

void WaterMeshGen::UVGeneration() {
  const auto add = [this](Vec2 at) { m_uvs.push_back(at * m_uvScale); };
  if (m_MeshType == MeshType::Circle) return ForEachOnRings(m_numberOfPoints.x, add);
  ForEachOnGrid(m_numberOfPoints, [&](Vec2 at) { add(Vec2(m_numberOfPoints / 2) - at); });
}

void WaterMeshGen::TriangleGeneration() {
  const auto add = [this](int a, int b, int c) { m_triangles.insert(m_triangles.end(), {a, b, c}); };
  const int width = m_numberOfPoints.x;
  if (m_MeshType == MeshType::Plane) {
    return ForEachOnGrid(m_numberOfPoints - 1, [&](IVec2 cell) {
      const int corner = cell.y * width + cell.x;
      add(corner, corner + width, corner + 1);
      add(corner + width, corner + width + 1, corner + 1);
    });
  }
  for (int ring = 1; ring <= width; ++ring) {
    const auto inner = [ring](int index) { return GetPoint(ring - 2, index); };
    for (int j = 0, m = 0; j < 6 * ring; ++j) {
      const int outer = GetPoint(ring - 1, j), next = GetPoint(ring - 1, j + 1);
      // Every outer edge gets a triangle to the inner ring, and all but the six at the spokes also
      // get one that fills the gap and moves one inner point on. Ring 2 gets 12 + 6.
      if (j % ring != 0) {
        add(inner(m + 1), inner(m), outer);
        ++m;
      }
      add(outer, next, inner(m));
    }
  }
}

int WaterMeshGen::GetPoint(int Center, int Extent) {
  // `Center` counts rings from 0, and a negative one is the centre point. The modulo closes the
  // ring: `GetPoint(1, 12)` is 7 + 12 % 12 = 7, its first point.
  return Center < 0 ? 0 : 3 * Center * (Center + 1) + 1 + Extent % (6 * Center + 6);
}

void WaterMeshGen::NormalGeneration(Mesh& mesh) {
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const auto corner = [&](int n) -> Mesh::Vertex& { return mesh.vertices[mesh.indices[i + n]]; };
    const Vec3 normal =
        Normalized(Cross(corner(1).position - corner(0).position, corner(2).position - corner(0).position));
    // Shared vertices keep the normal of the last triangle written, which makes no difference as
    // the mesh is flat.
    corner(0).normal = corner(1).normal = corner(2).normal = normal;
  }
}

void WaterMeshGen::ClearMeshData() {
  m_triangles.clear();
  m_vertices.clear();
  m_uvs.clear();
}

}  // namespace df
