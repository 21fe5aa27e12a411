#pragma once

#include <optional>

#include "platform/scene/component.h"
#include "platform/ui/area.h"

namespace df {

/// The rectangle of an interface object. Its anchors are shares of the nearest rectangle above it (or of the screen),
/// its size is the span of the anchors plus `SizeDelta`, and its pivot is the object's position: so the object's own
/// position, scale and roll work as anywhere else, and on a screen canvas world space is the screen (see `Viewport`).
class Rect final : public Component {
 public:
  /// The directions in which it takes the size of its `Label` or `Layout`.
  enum class Fit { none, width, height, both };

  static void Describe(Type<Rect>& type);

  /// Reads the short form of the "rect" key over this.
  void Read(const DataReader& reader);

  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  Vec2 Pivot() const { return pivot; }
  Vec2 SizeDelta() const { return sizeDelta; }

  /// From the anchors to the pivot.
  Vec2 AnchoredPosition() const;

  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 share) { Change(pivot, share); }
  void SetSizeDelta(Vec2 delta) { Change(sizeDelta, delta); }
  void SetAnchoredPosition(Vec2 position) { Change(anchoredPosition, position); }

  /// Layouts settle once a frame: call `Layout::Settle` to read a size that one of them has yet to change.
  Vec2 Size() const;
  float Width() const { return Size().x; }
  float Height() const { return Size().y; }
  void SetSize(Vec2 wanted) { SetSizeDelta(sizeDelta + wanted - Size()); }
  void SetWidth(float width) { SetSize({width, Height()}); }
  void SetHeight(float height) { SetSize({Width(), height}); }

  /// Around the pivot, before the object's scale and roll.
  Area LocalArea() const { return {-pivot * Size(), (1.f - pivot) * Size()}; }

  /// The upright box around it on the screen.
  Area ScreenArea() const;
  Vec2 ToLocal(Vec2 screenPoint) const;

  /// Works its place out anew, as after a change of the screen's size.
  void Place();

  Event<> resized;

  Fit fit = Fit::none;
  float grow = 0;         ///< its share of the room left in a row or column
  bool floating = false;  ///< left out of its parent's layout

 private:
  void OnEnable() override;
  void OnAncestryChanged() override { Place(); }
  void OnChildrenChanged() override;

  void Change(Vec2& field, Vec2 value);
  Area ParentArea() const;
  Vec2 AnchorPoint(const Area& parent) const { return parent.At(glm::mix(anchorMin, anchorMax, pivot)); }

  Vec2 anchorMin{0};
  Vec2 anchorMax{1};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta;

  std::optional<Vec2> placedAt;  // where the object was last put, to notice that someone else moved it
  Ref<Object> placedUnder;
  Area placedArea;
  Vec2 size;
};

}  // namespace df
