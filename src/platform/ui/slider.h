#pragma once

#include "platform/scene/scene_event.h"
#include "platform/ui/progress.h"
#include "platform/ui/selectable.h"

namespace df {

/// A value in a range, set by dragging along a track and shown by the `Progress` on its object.
class Slider final : public Selectable {
 public:
  static void Describe(Type<Slider>& type);

  float Value() const { return value; }

  /// Brings the value into the range, and raises the events if it then differs.
  void SetValue(float wanted);
  void SetValueQuietly(float wanted);
  void SetRange(float lowest, float highest);

  Drag Drags() const override { return Drag::atOnce; }
  void OnPointerDown(const Finger& finger) override { OnDrag(finger); }
  void OnDrag(const Finger& finger) override;

  Event<float> changed;
  SceneEvent onChanged;

 private:
  void OnWake() override { SetValueQuietly(value); }

  float value = 0;
  float min = 0;
  float max = 1;
  bool wholeNumbers = false;
  Ref<Rect> track;
};

}  // namespace df
