#pragma once

#include "platform/ui/rect.h"

namespace df {

/// Lines up the active children of its object. A child keeps its own size unless it is stretched or grows; where it has
/// none, it gets that of its content.
class Layout final : public Component {
 public:
  enum class Kind { column, row, grid };

  static void Describe(Type<Layout>& type);

  /// Notes that the object's size or content has changed.
  static void Invalidate(Object& object);

  /// Carries out every noted change now. It also runs before drawing and before looking for a widget under a point.
  static void Settle();

  Kind kind = Kind::column;
  Vec2 spacing;
  Insets padding;
  Align align = Align::topLeft;
  bool stretch = true;  ///< children fill a column's width or a row's height
  Vec2 cell{100};       ///< the size of a grid's children
  int columns = 0;      ///< of a grid; 0 for as many as fit

 private:
  void OnEnable() override { Invalidate(GetObject()); }

  static void Arrange(Rect& rect);
  void ArrangeLine(Rect& rect, const std::vector<Rect*>& children) const;
  void ArrangeGrid(Rect& rect, const std::vector<Rect*>& children) const;
};

}  // namespace df
