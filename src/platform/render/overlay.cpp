/*
 * Collects flat triangles in one vertex list and one index list, cut into batches that each cover
 * an unbroken run of indices with one texture and scissor. Rectangles pass down to quads and quads
 * to AddTriangles, while Append joins finished lists and shifts their numbers.
 */
#include "platform/render/overlay.h"

#include "platform/core/peer.h"

namespace df {
namespace {

PeerLocal<Event<Overlay&>> wanted;

}  // namespace

Event<Overlay&>& Overlay::Wanted() { return wanted; }

void Overlay::AddTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex> points,
                           std::span<const std::uint32_t> corners) {
  // Only the last batch can grow, as its run ends where the new indices go. Returning to an
  // earlier texture starts another batch, which also keeps the drawing order.
  if (batches.empty() || batches.back().texture != texture || batches.back().scissor != scissor) {
    batches.push_back({texture, scissor, static_cast<std::uint32_t>(indices.size())});
  }
  // Indices go in before the vertices, while the vertex count is still that of the first new
  // point: with 8 vertices present, corner 2 becomes 10.
  for (const std::uint32_t corner : corners) indices.push_back(static_cast<std::uint32_t>(vertices.size()) + corner);
  vertices.insert(vertices.end(), points.begin(), points.end());
  batches.back().indexCount += static_cast<std::uint32_t>(corners.size());
}

void Overlay::AddQuad(const std::shared_ptr<Texture>& texture, const std::array<Vertex, 4>& points) {
  static constexpr std::array<std::uint32_t, 6> kCorners{0, 1, 2, 0, 2, 3};
  AddTriangles(texture, points, kCorners);
}

void Overlay::AddRect(const std::shared_ptr<Texture>& texture, ScreenRect rect, ColorBytes color, Vec2 uvTopLeft,
                      Vec2 uvBottomRight) {
  // Goes bottom left, top left, top right, bottom right. Screen y runs up but texture y runs down,
  // so the bottom corners take their v from `uvBottomRight`.
  AddQuad(texture, {{{rect.min, {uvTopLeft.x, uvBottomRight.y}, color},
                     {{rect.min.x, rect.max.y}, uvTopLeft, color},
                     {rect.max, {uvBottomRight.x, uvTopLeft.y}, color},
                     {{rect.max.x, rect.min.y}, uvBottomRight, color}}});
}

void Overlay::Append(const Overlay& other) {
  const auto firstVertex = static_cast<std::uint32_t>(vertices.size());
  const auto firstIndex = static_cast<std::uint32_t>(indices.size());
  for (const Batch& batch : other.batches) {
    // The last test asks whether the two runs touch: a batch of 6 indices from 0 ends at 6, where
    // the other's first batch will land.
    if (!batches.empty() && batches.back().texture == batch.texture && batches.back().scissor == batch.scissor &&
        batches.back().firstIndex + batches.back().indexCount == firstIndex + batch.firstIndex) {
      batches.back().indexCount += batch.indexCount;
    } else {
      batches.emplace_back(batch).firstIndex += firstIndex;
    }
  }
  indices.insert(indices.end(), other.indices.begin(), other.indices.end());
  if (firstVertex > 0) {
    for (auto index = indices.begin() + firstIndex; index != indices.end(); ++index) *index += firstVertex;
  }
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
}

void Overlay::Overwrite(std::size_t first, std::span<const Vertex> points) {
  if (first + points.size() > vertices.size()) throw std::out_of_range("Overwriting vertices past the last");
  std::ranges::copy(points, vertices.begin() + static_cast<std::ptrdiff_t>(first));
}

bool Overlay::SameTriangles(const Overlay& other) const {
  // Vertices are compared by number alone. When this holds, passing all the other's vertices to
  // Overwrite makes this overlay draw the same.
  return vertices.size() == other.vertices.size() && indices == other.indices && batches == other.batches;
}

void Overlay::Reserve(std::size_t moreVertices, std::size_t moreIndices) {
  vertices.reserve(vertices.size() + moreVertices);
  indices.reserve(indices.size() + moreIndices);
}

void Overlay::Clear() {
  vertices.clear();
  indices.clear();
  batches.clear();
  scissor.reset();
}

}  // namespace df
