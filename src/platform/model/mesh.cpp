/*
 * Builds triangle meshes and joins them while keeping indices, sections and bounds in step.
 * `Append` moves the vertices over first, then hands each section's shifted indices to
 * `InsertIndices`, which files them by material.
 */
#include "platform/model/mesh.h"

namespace df {
namespace {

/// Puts indices at the end of the section with that material, which is added if need be.
void InsertIndices(Mesh& mesh, const Material& material, const std::vector<std::uint32_t>& indices) {
  const auto count = static_cast<std::uint32_t>(indices.size());
  auto section = std::ranges::find(mesh.sections, material, &Mesh::Section::material);
  if (section == mesh.sections.end()) {
    section = mesh.sections.insert(section, {static_cast<std::uint32_t>(mesh.indices.size()), 0, material});
  }
  // Sections lie end to end in `indices`, so growing one pushes the later ones back: adding 6 to a
  // section at 0 moves the next from 12 to 18.
  mesh.indices.insert(mesh.indices.begin() + section->firstIndex + section->indexCount, indices.begin(), indices.end());
  section->indexCount += count;
  while (++section != mesh.sections.end()) section->firstIndex += count;
}

}  // namespace

std::vector<Mesh::Section> Mesh::AllSections() const {
  if (!sections.empty() || indices.empty()) return sections;
  return {{0, static_cast<std::uint32_t>(indices.size()), {}}};
}

void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, ColorBytes color) {
  const Vec3 normal = Normalized(Cross(Normalized(b - a), Normalized(c - a)));
  for (const Vec3& corner : {a, b, c}) {
    indices.push_back(static_cast<std::uint32_t>(vertices.size()));
    vertices.push_back({corner, normal, color});
    bounds.Add(corner);
  }
  // Without sections the implied one covers the new indices by itself.
  if (!sections.empty()) sections.back().indexCount += 3;
}

void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, ColorBytes color) {
  AddTriangle(a, b, c, color);
  AddTriangle(a, c, d, color);
}

void Mesh::Append(const Mesh& other, const Mat4& matrix) {
  // Writes out the implied section, or the indices already here would belong to none once another
  // is added.
  sections = AllSections();
  const auto firstVertex = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals upright on their surfaces under uneven scale.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  for (Vertex vertex : other.vertices) {
    vertex.position = matrix * Vec4(vertex.position, 1);
    vertex.normal = Normalized(normalMatrix * vertex.normal);
    bounds.Add(vertex.position);
    vertices.push_back(vertex);
  }

  const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0;
  for (const Section& section : other.AllSections()) {
    const auto first = other.indices.begin() + section.firstIndex;
    std::vector<std::uint32_t> moved(first, first + section.indexCount);
    for (std::uint32_t& index : moved) index += firstVertex;
    // Reversing the whole run flips every triangle: 0, 1, 2, 3, 4, 5 becomes 5, 4, 3, 2, 1, 0.
    if (mirrored) std::ranges::reverse(moved);
    InsertIndices(*this, section.material, moved);
  }
}

void Mesh::RecomputeBounds() {
  bounds = {};
  for (const Vertex& vertex : vertices) bounds.Add(vertex.position);
}

}  // namespace df
