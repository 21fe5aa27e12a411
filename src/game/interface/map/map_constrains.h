#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace df {

class Rect;

/// Keeps the map, which a `PinchZoom` moves, within its zoom and its edges, and shrinks the names of places as it
/// grows. A name whose place is in view slides back inside the frame rather than being cut off at its edge.
class MapConstrains final : public Component {
 public:
  static void Describe(Type<MapConstrains>& type);

  void SetEditorLabelsScale() { ScaleLabels(debugScale); }

 private:
  void LateUpdate() override;
  void ScaleLabels(float scale) const;
  void KeepLabelsInFrame();

  /// How far it may be moved at a share `t` of the way from the smallest scale to the largest, as [least, most].
  Vec2 HorizontalRange(float t) const;
  Vec2 VerticalRange(float t) const;
  Rect& CachedRectTransform();

  // How far it may be moved at the smallest scale and at the largest.
  bool horizontal = false;
  float horizontalPixelMin_minScale = -100, horizontalPixelMax_minScale = 100;
  bool vertical = false;
  float verticalPixelMin_minScale = -100, verticalPixelMax_minScale = 100;
  float horizontalPixelMin_maxScale = -100, horizontalPixelMax_maxScale = 100;
  float verticalPixelMin_maxScale = -100, verticalPixelMax_maxScale = 100;

  float minScale = 0.2f;
  float maxScale = 1;
  std::vector<Ref<Object>> labelsObjects;
  float minZoomLabelsScale = 1;
  float maxZoomLabelsScale = 0.5f;
  float debugScale = 0;
  float labelsMargin = 6;      // kept between a name and the frame, on screen
  std::vector<Vec2> labelsAt;  // where the names stand when nothing moves them
  Ref<Rect> cachedRectTransform;
  bool cachedRectTransformSet = false;
};

}  // namespace df
