#pragma once

#include <functional>

#include "platform/scene/component.h"

namespace df {

class Progress;

/// A row of the settings that is on or off. A click tells the owner, and the switch moves when the owner answers.
class ToggleControl final : public Component {
 public:
  static void Describe(Type<ToggleControl>& type);

  void Click();
  void SetToggle(bool what, bool instant);

  std::function<void(bool)> method;
  bool curState = false;

 private:
  void OnEnable() override;
  void ResetDelay() { canClick = true; }

  Ref<Progress> prog;
  bool canClick = true;
  float delay = 0.5f;  // between clicks
};

}  // namespace df
