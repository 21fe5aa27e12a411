/*
 * Turns finger events into input for an axis of Controls, or into moving and scaling a rectangle.
 * Stick and pad remember the finger that pressed first and ignore others until it lifts. PinchZoom
 * instead keeps the last position of every finger that is down and works from the change between
 * events.
 */
#include "platform/ui/touch_controls.h"

#include "platform/input/controls.h"

namespace df {

REGISTER_COMPONENT(Joystick);
REGISTER_COMPONENT(TouchPad);
REGISTER_COMPONENT(PinchZoom);

namespace {

constexpr float kDeadZone = 0.08f;
constexpr float kZoomPerNotch = 1.2f;

}  // namespace

void AxisControl::OnEnable() {
  Widget::OnEnable();
  // Each 1 added here is taken back in OnDisable, so the two must stay paired.
  Controls::CountShown(axis, 1);
}

void AxisControl::OnDisable() {
  Widget::OnDisable();
  Controls::CountShown(axis, -1);
  holder.reset();
}

void Joystick::Describe(Type<Joystick>& type) {
  type.Base<AxisControl>();
  type.Field("base", &Joystick::base);
  type.Field("knob", &Joystick::knob);
  type.Field("follows", &Joystick::follows);
}

void Joystick::OnPointerDown(const Finger& finger) {
  if (holder) return;
  holder = finger.id;
  // Saved before the base moves, for OnPointerUp to put it back.
  rest = base->AnchoredPosition();
  if (follows) base->GetObject().SetPosition(base->Position() + Vec3(finger.position - base->ScreenArea().Center(), 0));
  // A base that came to the finger starts with no lean; one that stays put leans at once towards
  // the press.
  OnDrag(finger);
}

void Joystick::OnDrag(const Finger& finger) {
  if (holder != finger.id) return;
  const Area area = base->ScreenArea();
  // Half the base's size is a full lean: on a base 200 wide, 50 to the right of its centre gives
  // 0.5. Beyond that the length stays 1.
  const Vec2 lean = ClampLength(Vec3((finger.position - area.Center()) / (area.Size() / 2.f), 0), 1);
  Lean(Length(lean) < kDeadZone ? Vec2() : lean);
}

void Joystick::OnPointerUp(const Finger& finger) {
  if (holder != finger.id) return;
  holder.reset();
  base->SetAnchoredPosition(rest);
  Lean({});
}

void Joystick::OnDisable() {
  // Released while the holder is still known, since AxisControl::OnDisable forgets it; otherwise
  // the lean and the moved base would remain. OnPointerUp reads only the id.
  if (holder) OnPointerUp({*holder});
  AxisControl::OnDisable();
}

void Joystick::Lean(Vec2 lean) {
  Controls::SetLean(axis, lean);
  if (knob) knob->SetAnchoredPosition(lean * base->Size() / 2.f);
}

void TouchPad::Describe(Type<TouchPad>& type) {
  type.Base<AxisControl>();
  type.Field("sensitivity", &TouchPad::sensitivity);
}

void TouchPad::SetSensitivity(float value) { Controls::SetSensitivity(axis, sensitivity = value); }
Vec2 TouchPad::Axis() const { return Controls::Axis(axis); }

void TouchPad::OnPointerDown(const Finger& finger) {
  if (!holder) holder = finger.id;
}

void TouchPad::OnDrag(const Finger& finger) {
  if (holder == finger.id) Controls::AddMovement(axis, finger.delta);
}

void TouchPad::OnPointerUp(const Finger& finger) {
  if (holder == finger.id) holder.reset();
}

void TouchPad::OnWake() {
  if (sensitivity > 0) SetSensitivity(sensitivity);
}

void PinchZoom::Describe(Type<PinchZoom>& type) {
  type.Field("minScale", &PinchZoom::minScale);
  type.Field("maxScale", &PinchZoom::maxScale);
}

void PinchZoom::OnDrag(const Finger& finger) {
  const Vec2 from = std::exchange(fingers[finger.id], finger.position);
  const auto other = std::ranges::find_if(fingers, [&](const auto& entry) { return entry.first != finger.id; });
  // Each finger moves it by its share, so two that both go 10 to the right move it by 10, not 20.
  GetObject().SetPosition(Position() + Vec3(finger.position - from, 0) / static_cast<float>(fingers.size()));
  if (other == fingers.end()) return;
  // Fingers going from 100 to 150 apart scale by 1.5 around their midpoint. The minimum of 1
  // prevents division by zero where they meet.
  Zoom(std::max(Distance(finger.position, other->second), 1.f) / std::max(Distance(from, other->second), 1.f),
       (finger.position + other->second) / 2.f);
}

bool PinchZoom::OnScroll(float notches) {
  Zoom(std::pow(kZoomPerNotch, notches), Input::PointerPosition());
  return true;
}

// Keeps the point `around` in place. The position uses the scale really reached, not the factor:
// from 2 by 1.5 with a maximum of 2.5 the ratio is 1.25, and at the limit nothing drifts. The
// current scale must not be 0.
void PinchZoom::Zoom(float factor, Vec2 around) {
  const float before = GetObject().LocalScale().x, after = std::clamp(before * factor, minScale, maxScale);
  GetObject().SetLocalScale(Vec3(after));
  GetObject().SetPosition(Vec3(around + (Vec2(Position()) - around) * after / before, Position().z));
}

}  // namespace df
