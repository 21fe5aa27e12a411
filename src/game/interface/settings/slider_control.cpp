/*
 * Ties a slider and a text field to one number, curValue, and passes it to the owner through
 * method. Dragged and typed numbers both go through Rounded and ShowValue, so the field shows what
 * the owner receives. ForceSetup clamps for itself, while a dragged value relies on the range set
 * in OnWake.
 */
#include "game/interface/settings/slider_control.h"

#include "platform/core/strings.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_field.h"

namespace df {

REGISTER_COMPONENT(SliderControl);

void SliderControl::Describe(Type<SliderControl>& type) {
  type.Field("inputField", &SliderControl::inputField);
  type.Field("slider", &SliderControl::slider);
  type.Field("wholeNumbers", &SliderControl::wholeNumbers);
  type.Field("minClamp", &SliderControl::minClamp);
  type.Field("maxClamp", &SliderControl::maxClamp);
}

void SliderControl::OnWake() {
  slider->SetRange(minClamp, maxClamp);
  inputField->changed.Add(this, &SliderControl::OnTextChanged);
  inputField->editingEnded.Add(this, &SliderControl::OnInputEndEdit);
  slider->changed.Add(this, &SliderControl::OnSliderChanged);
}

void SliderControl::ForceSetup(float val) {
  curValue = Rounded(std::clamp(val, minClamp, maxClamp));
  slider->SetValue(curValue);
  ShowValue();
}

void SliderControl::OnSliderChanged(float value) {
  curValue = Rounded(value);
  ShowValue();
  if (method) method(curValue);
}

void SliderControl::OnTextChanged(const std::string& text) {
  const std::string_view allowed = wholeNumbers ? "0123456789 " : "0123456789,. ";
  std::string kept = text;
  std::erase_if(kept, [allowed](char letter) { return allowed.find(letter) == allowed.npos; });
  inputField->SetText(kept);
}

void SliderControl::OnInputEndEdit(const std::string& text) {
  Log::Message("change ended");
  if (text.empty()) return;
  const std::optional<float> typed = ParseFloat(ReplaceAll(text, ",", "."));
  // Text that is no number, such as a lone comma, gives way to the last value.
  if (!typed) return ShowValue();
  ForceSetup(*typed);
  // ForceSetup reports only a value that moves the slider, so the owner is told here in any case.
  if (method) method(curValue);
}

float SliderControl::Rounded(float value) const {
  // Rounds to whole numbers or to hundredths: 0.456 * 100 is 45.6, which becomes 46 and gives
  // 0.46.
  const float steps = wholeNumbers ? 1 : 100;
  return std::nearbyint(value * steps) / steps;
}

void SliderControl::ShowValue() { inputField->SetText(fmt::to_string(curValue)); }

}  // namespace df
