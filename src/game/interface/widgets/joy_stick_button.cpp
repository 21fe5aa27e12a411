/*
 * Turns a held finger into a call to OnHold each frame and one OnUp at the end. Lifting the finger
 * and disabling the object both lead to Release.
 */
#include "game/interface/widgets/joy_stick_button.h"

#include "game/interface/ui_manager.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(JoyStickButton);

void JoyStickButton::Describe(Type<JoyStickButton>& type) {
  type.Field("defaultColor", &JoyStickButton::defaultColor);
  type.Field("pressedColor", &JoyStickButton::pressedColor);
}

void JoyStickButton::OnPointerDown(const Finger&) {
  hold = true;
  buttonImage->SetColor(pressedColor);
}

void JoyStickButton::OnStart() {
  buttonImage = Get<Picture>();
  buttonImage->SetColor(defaultColor);
}

void JoyStickButton::OnDisable() {
  PointerHandler::OnDisable();
  Release();
}

void JoyStickButton::Update() {
  if (hold) UIManager::Instance->OnHold();
}

void JoyStickButton::Release() {
  // Lets only the first release through, so a disable after the finger has lifted does not send
  // OnUp twice.
  if (!std::exchange(hold, false)) return;
  if (UIManager::Instance) UIManager::Instance->OnUp();
  if (buttonImage) buttonImage->SetColor(defaultColor);
}

}  // namespace df
