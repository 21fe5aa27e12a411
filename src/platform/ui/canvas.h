#pragma once

#include <functional>

#include "platform/scene/component.h"

namespace df {

class Painter;

/// The top of a tree of widgets that is drawn over the screen, parents and earlier children first. Its object stays at
/// the world's origin. Each object's triangles are kept until it changes or is drawn with another pose, opacity or cut.
class Canvas final : public Component {
 public:
  /// The layer of the rectangles that dragging and the wheels look for.
  static constexpr int kTargetLayer = 16;

  static void Describe(Type<Canvas>& type) { type.Field("order", &Canvas::order); }

  /// The lasting canvas above all others, for popups and open lists.
  static Object& Top();

  /// The frontmost object that would take a finger at that point.
  static Ref<Object> ObjectAt(Vec2 point);

  /// The frontmost shown rectangle on that layer that holds the point, whatever covers it.
  static Ref<Object> ObjectAt(Vec2 point, int layer);

  /// The frontmost shown object that `wanted` accepts.
  static Ref<Object> Frontmost(const std::function<bool(const Object&)>& wanted);

  /// Draws the canvases again at the next frame, with the triangles of what has not changed.
  static void Repaint();

  /// Paints an object's widgets anew at the next frame.
  static void Repaint(const Object& object);

  /// Paints an object's widgets and all below them, in the space that the painter stands in.
  static void PaintTree(const Object& object, Painter& painter);

  int order = 0;  ///< higher is in front

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace df
