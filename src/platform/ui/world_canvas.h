#pragma once

#include "platform/scene/component.h"

namespace df {

class Overlay;

/// Widgets that hang at a place in the world, such as a nameplate. They face the viewer, shrink with the distance, lie
/// under every `Canvas` and take no touches. Nothing in the world hides them, but a screen whose dark backdrop covers
/// the whole window does. Its own object has no `Rect`; the children are anchored at the centre.
class WorldCanvas final : public Component {
 public:
  static void Describe(Type<WorldCanvas>& type);

  static void PaintAll(Overlay& overlay);

 private:
  void OnEnable() override;
  void OnDisable() override;

  float fullSizeWithin = 5;  // metres
  float smallestScale = 0.55f;
  float range = 40;  // it fades over the last fifth
};

}  // namespace df
