/*
 * Turns finger and key input into presses and clicks, and ties the button to `Controls` under its
 * action. `Offer` is the gate: it is on while the button is both enabled and interactable, and
 * `offered`, with the finger count, keeps presses and releases in pairs.
 */
#include "platform/ui/button.h"

#include "platform/input/controls.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen_graph.h"

namespace df {

REGISTER_COMPONENT(Button);

namespace {

PeerLocal<Event<Button&>> anyClicked;
PeerLocal<bool> backEnabled{true};

}  // namespace

void Button::Describe(Type<Button>& type) {
  type.Base<Selectable>();
  type.Field("onClick", &Button::onClick);
  type.Field("onPress", &Button::onPress);
  type.Field("send", &Button::send);
  type.Field("action", &Button::action);
  type.Field("back", &Button::back);
  type.Field("id", &Button::id);
  type.Operation("Click", &Button::Click);
}

Ref<Button> Button::Find(std::string_view category, std::string_view name) {
  const std::string wanted = fmt::format("{}/{}", category, name);
  Ref<Button> hidden;
  for (const Ref<Object>& root : Scenes::Roots()) {
    for (const Ref<Button>& button : root->GetAllInTree<Button>()) {
      // A running match wins at once; otherwise the first hidden one found is returned, or an
      // empty reference.
      if (button->id == wanted && button->Running()) return button;
      if (button->id == wanted && !hidden) hidden = button;
    }
  }
  return hidden;
}

Event<Button&>& Button::AnyClicked() { return *anyClicked; }

void Button::Click() {
  if (!Interactable()) return;
  if (!action.empty()) Controls::Click(action);
  AnyClicked()(*this);
  onClick();
  clicked();
  if (!send.empty()) ScreenGraph::Send(send);
}

void Button::SetInteractable(bool on) {
  Selectable::SetInteractable(on);
  Offer(on && Running());
}

void Button::OnPointerDown(const Finger&) {
  // Only the first finger presses and only the last one lifted releases; a finger that lands while
  // not offered is not counted.
  if (!offered || fingers++ > 0) return;
  SetPressed(true);
  if (!action.empty()) Controls::Press(action);
  onPress();
}

void Button::OnPointerUp(const Finger&) {
  if (fingers == 0 || --fingers > 0) return;
  SetPressed(false);
  if (!action.empty()) Controls::Release(action);
}

void Button::OnEnable() {
  Selectable::OnEnable();
  Offer(Interactable());
}

void Button::OnDisable() {
  Selectable::OnDisable();
  Offer(false);
}

void Button::OnKey(bool down) {
  SetPressed(down);
  if (!down) return;
  onPress();
  Click();
}

void Button::Offer(bool on) {
  // Repeats stop here, so the shown count never gets two +1 in a row. Fingers still down are then
  // let go, or the action would stay held.
  if (std::exchange(offered, on) == on) return;
  while (fingers > 0) Button::OnPointerUp({});
  SetPressed(false);
  if (action.empty()) return;
  Controls::CountShown(action, on ? 1 : -1);
  Controls::KeyChanged(action).Remove(this);
  if (on) Controls::KeyChanged(action).Add(this, &Button::OnKey);
}

void BackButton::SetEnabled(bool on) { backEnabled = on; }

void BackButton::Press() {
  if (!*backEnabled) return;
  const Ref<Object> front = Canvas::Frontmost([](const Object& object) {
    const Button* button = object.Peek<Button>();
    return button && button->back && button->Running();
  });
  // A greyed-out button can be the front one; `Click` then does nothing, and none behind it is
  // tried.
  if (front) front->Peek<Button>()->Click();
}

}  // namespace df
