#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

/// Keeps the map, which a `PinchZoom` moves, within its zoom and its edges, and shrinks the names of places as it
/// grows.
class MapConstrains final : public Component {
 public:
  static void Describe(Type<MapConstrains>& type);

  void SetEditorLabelsScale() { ScaleLabels(debugScale); }

 private:
  void LateUpdate() override;
  void ScaleLabels(float scale) const;

  // How far it may be moved, as [least, most], at the smallest scale and at the largest.
  bool horizontal = false;
  bool vertical = false;
  Vec2 horizontalPixel_minScale{-100, 100}, horizontalPixel_maxScale{-100, 100};
  Vec2 verticalPixel_minScale{-100, 100}, verticalPixel_maxScale{-100, 100};

  float minScale = 0.2f;
  float maxScale = 1;
  std::vector<Ref<Object>> labelsObjects;
  float minZoomLabelsScale = 1;
  float maxZoomLabelsScale = 0.5f;
  float debugScale = 0;
};

}  // namespace df
