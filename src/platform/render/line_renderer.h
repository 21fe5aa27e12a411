#pragma once

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace df {

/// A band through points that always faces the camera: a wire, a laser's beam, a tracer. Its colour is the `tint`, or
/// that of the `material`.
class LineRenderer final : public Renderer {
 public:
  static void Describe(Type<LineRenderer>& type);

  LineRenderer() { shadows = Shadows::off; }

  const std::vector<Vec3>& Points() const { return points; }
  void SetPoints(std::vector<Vec3> newPoints);

  /// Adds points up to that one if there are too few.
  void SetPoint(std::size_t index, Vec3 point);

  float width = 0.02f;
  bool glows = false;  ///< adds its own light instead of being lit

 private:
  Bounds ComputeBounds() override;
  void Submit(DrawList& list) override;
  Vec3 WorldPoint(std::size_t index) const { return worldSpace ? points[index] : GetObject().ToWorld(points[index]); }

  std::vector<Vec3> points;
  bool worldSpace = true;
};

}  // namespace df
