#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/event.h"
#include "platform/render/texture.h"

namespace df {

/// A rectangle of the window in pixels, from the bottom left corner with y up.
struct ScreenRect {
  Vec2 min;
  Vec2 max;

  bool operator==(const ScreenRect&) const = default;
};

/// The flat triangles drawn over a frame's cameras, in the order they are added, whichever way they are wound.
/// Neighbours with the same texture and scissor share a draw call.
class Overlay {
 public:
  struct Vertex {
    Vec2 position;  ///< pixels, from the bottom left corner with y up
    Vec2 uv;        ///< (0, 0) is the texture's top left corner
    ColorBytes color;

    bool operator==(const Vertex&) const = default;
  };

  struct Batch {
    std::shared_ptr<Texture> texture;
    std::optional<ScreenRect> scissor;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;

    bool operator==(const Batch&) const = default;
  };

  /// Raised with an empty overlay for each frame that is really drawn.
  static Event<Overlay&>& Wanted();

  /// Cuts what is added from now on to a rectangle.
  void SetScissor(std::optional<ScreenRect> rect) { scissor = rect; }

  /// `corners` count from the first of `points`. A null texture is plain white.
  void AddTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex> points,
                    std::span<const std::uint32_t> corners);

  /// Four corners in order around the edge.
  void AddQuad(const std::shared_ptr<Texture>& texture, const std::array<Vertex, 4>& points);

  /// An upright rectangle that shows the texture from `uvTopLeft` to `uvBottomRight`.
  void AddRect(const std::shared_ptr<Texture>& texture, ScreenRect rect, ColorBytes color, Vec2 uvTopLeft = {0, 0},
               Vec2 uvBottomRight = {1, 1});

  /// Adds all of another overlay, with its own scissors. Its first batch joins the last one here if they match.
  void Append(const Overlay& other);

  /// Writes over the vertices from `first` on, keeping the triangles that join them.
  void Overwrite(std::size_t first, std::span<const Vertex> points);

  /// Whether another overlay joins as many vertices into the same triangles, batches and scissors, whatever they hold.
  bool SameTriangles(const Overlay& other) const;

  /// Makes room for that many more vertices and indices.
  void Reserve(std::size_t moreVertices, std::size_t moreIndices);

  void Clear();

  const std::vector<Vertex>& Vertices() const { return vertices; }
  const std::vector<std::uint32_t>& Indices() const { return indices; }
  const std::vector<Batch>& Batches() const { return batches; }

 private:
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Batch> batches;
  std::optional<ScreenRect> scissor;
};

}  // namespace df
