#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/model/material.h"

namespace df {

/// Triangles in memory, in game space. The front of a triangle (a, b, c) is where `Cross(b - a, c - a)` points, from
/// where its corners are seen clockwise. Share a finished mesh as `std::shared_ptr<const Mesh>`.
struct Mesh {
  struct Vertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    ColorBytes color;  ///< sRGB, as every colour in the game
    Vec2 uv;           ///< (0, 0) is the texture's top left corner
  };

  /// The joints of the skin that move a vertex.
  struct Influence {
    std::array<std::uint8_t, 4> joints{};
    Vec4 weights;
  };

  /// A run of indices with one material.
  struct Section {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Material material;
  };

  std::vector<Vertex> vertices;
  std::vector<Influence> influences;  ///< one for each vertex, or none
  std::vector<std::uint32_t> indices;
  std::vector<Section> sections;  ///< none stands for the whole mesh in the default material
  Bounds bounds;

  std::size_t TriangleCount() const { return indices.size() / 3; }

  /// `sections`, with the one that stands for none written out.
  std::vector<Section> AllSections() const;

  /// Adds a flat-shaded triangle, to the last section if there is one.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, ColorBytes color = {});
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, ColorBytes color = {});

  /// Adds a moved copy of another mesh, without its influences. Sections of equal materials are joined.
  void Append(const Mesh& other, const Mat4& matrix);

  /// For after `vertices` was written directly.
  void RecomputeBounds();
};

}  // namespace df
