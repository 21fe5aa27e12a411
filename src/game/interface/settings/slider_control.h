#pragma once

#include <functional>

#include "platform/scene/component.h"

namespace df {

class Slider;
class TextField;

/// A row of the settings with a number, to drag or to type.
class SliderControl final : public Component {
 public:
  static void Describe(Type<SliderControl>& type);

  /// Shows a value. If that moves the slider, `method` hears of it.
  void ForceSetup(float val);

  std::function<void(float)> method;

 private:
  void OnWake() override;
  void OnSliderChanged(float value);
  void OnTextChanged(const std::string& text);
  void OnInputEndEdit(const std::string& text);
  float Rounded(float value) const;
  void ShowValue();

  Ref<TextField> inputField;
  Ref<Slider> slider;
  bool wholeNumbers = false;
  float curValue = 100;
  float minClamp = 0;
  float maxClamp = 1;
};

}  // namespace df
