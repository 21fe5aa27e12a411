/*
 * Holds the state of one on-off row, reports clicks through method and leaves it to SetToggle to
 * move the switch.
 */
#include "game/interface/settings/toggle_control.h"

#include "platform/ui/progress.h"

namespace df {

REGISTER_COMPONENT(ToggleControl);

void ToggleControl::Describe(Type<ToggleControl>& type) {
  type.Field("prog", &ToggleControl::prog);
  type.Field("delay", &ToggleControl::delay);
  type.Operation("Click", &ToggleControl::Click);
}

void ToggleControl::Click() {
  // A click within the delay after an accepted one is dropped, so the owner hears at most one
  // change per delay.
  if (!std::exchange(canClick, false)) return;
  CallAfter("ResetDelay", delay, &ToggleControl::ResetDelay);
  curState = !curState;
  if (method) method(curState);
}

void ToggleControl::SetToggle(bool what, bool instant) {
  curState = what;
  instant ? prog->SetProgressAtOnce(what) : prog->SetProgress(what);
}

void ToggleControl::OnEnable() {
  ResetDelay();  // hiding the row has cancelled the call
  SetToggle(curState, true);
}

}  // namespace df
