/*
 * Draws a list of points as bands, one between each two neighbours, so that fewer than two points
 * draw nothing, while a change to the points marks the bounds as changed.
 */
#include "platform/render/line_renderer.h"

namespace df {

REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Describe(Type<LineRenderer>& type) {
  type.Base<Renderer>();
  type.Field("points", &LineRenderer::points);
  type.Field("worldSpace", &LineRenderer::worldSpace);
  type.Field("width", &LineRenderer::width);
  type.Field("glows", &LineRenderer::glows);
}

void LineRenderer::SetPoints(std::vector<Vec3> newPoints) {
  points = std::move(newPoints);
  BoundsChanged();
}

void LineRenderer::SetPoint(std::size_t index, Vec3 point) {
  // The new slots are filled with the point itself: index 4 in a list of 2 puts points 2, 3 and 4
  // in one place.
  if (index >= points.size()) points.resize(index + 1, point);
  points[index] = point;
  BoundsChanged();
}

Bounds LineRenderer::ComputeBounds() {
  Bounds bounds;
  for (std::size_t i = 0; i < points.size(); ++i) bounds.Add(Bounds::Around(WorldPoint(i), Vec3(width)));
  return bounds;
}

void LineRenderer::Submit(DrawList& list) {
  const QuadStyle style{.shape = QuadStyle::Shape::disc, .glows = glows || material};
  for (std::size_t i = 1; i < points.size(); ++i) {
    list.AddBand(WorldPoint(i - 1), WorldPoint(i), width, material ? material->color : tint, style);
  }
}

}  // namespace df
