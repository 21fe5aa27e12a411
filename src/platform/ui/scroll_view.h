#pragma once

#include "platform/ui/pointer_handler.h"

namespace df {

/// Moves a content rectangle that is larger than its own, by dragging with a glide and by the wheel. The content is
/// anchored by its top, or by its left edge in a horizontal view; a `Mask` on the same object cuts it.
class ScrollView final : public PointerHandler {
 public:
  static void Describe(Type<ScrollView>& type);

  Object& Content() const { return content->GetObject(); }

  /// 1 shows the top and 0 the bottom; in a horizontal view 0 shows the left end.
  float Value() const;
  void SetValue(float value);

  Drag Drags() const override { return Drag::afterThreshold; }
  void OnPointerDown(const Finger&) override { glide.Stop(); }
  void OnBeginDrag(const Finger&) override;
  void OnDrag(const Finger& finger) override;
  void OnEndDrag(const Finger&) override { held = false; }
  bool OnScroll(float notches) override;

 private:
  void OnWake() override;
  float Range() const;
  float Scrolled() const;
  void ScrollTo(float distance);
  Routine Glide();

  Ref<Rect> content;
  Ref<Rect> thumb;  // of the bar; optional
  bool horizontal = false;
  bool held = false;
  RoutineHandle glide;
};

}  // namespace df
