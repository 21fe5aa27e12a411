/*
 * Flips a stored state on a click, and passes a real change on to the Progress and then to the
 * listeners.
 */
#include "platform/ui/toggle.h"

namespace df {

REGISTER_COMPONENT(Toggle);

void Toggle::Describe(Type<Toggle>& type) {
  type.Base<Selectable>();
  type.Field("on", &Toggle::on);
  type.Field("onChanged", &Toggle::onChanged);
}

void Toggle::SetOn(bool value) {
  // Stored before the events, so a handler that sets the same value again stops here.
  if (std::exchange(on, value) == value) return;
  Get<Progress>()->SetProgress(on);
  onChanged(on);
  changed(on);
}

void Toggle::OnPointerClick(const Finger&) {
  if (Interactable()) SetOn(!on);
}

}  // namespace df
