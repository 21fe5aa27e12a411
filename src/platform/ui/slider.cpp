/*
 * Keeps a number within a range and passes it to the `Progress` on the same object. Dragging and
 * `SetRange` go through `SetValue`, which raises the events; `SetValueQuietly` does the clamping
 * and the display without them.
 */
#include "platform/ui/slider.h"

namespace df {

REGISTER_COMPONENT(Slider);

void Slider::Describe(Type<Slider>& type) {
  type.Base<Selectable>();
  type.Field("value", &Slider::value);
  type.Field("min", &Slider::min);
  type.Field("max", &Slider::max);
  type.Field("wholeNumbers", &Slider::wholeNumbers);
  type.Field("track", &Slider::track);
  type.Field("onChanged", &Slider::onChanged);
}

void Slider::SetValue(float wanted) {
  const float before = value;
  SetValueQuietly(wanted);
  // Compared after rounding and clamping, so a drag within one whole number raises nothing.
  if (value == before) return;
  onChanged(value);
  changed(value);
}

void Slider::SetValueQuietly(float wanted) {
  // NaN leaves the value as it was.
  if (!std::isnan(wanted)) value = std::max(min, std::min(wholeNumbers ? std::nearbyint(wanted) : wanted, max));
  Get<Progress>()->SetProgressAtOnce(InverseLerp(min, max, value));
}

void Slider::SetRange(float lowest, float highest) {
  min = lowest;
  max = highest;
  SetValue(value);
}

void Slider::OnDrag(const Finger& finger) {
  const Area area = track->LocalArea();
  // With a track from -100 to 100 and a range of 0 to 10, a finger at 50 asks for 7.5.
  if (Interactable()) SetValue(Lerp(min, max, InverseLerp(area.min.x, area.max.x, track->ToLocal(finger.position).x)));
}

}  // namespace df
