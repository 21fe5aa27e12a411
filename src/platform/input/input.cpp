/*
 * Turns window events into the state of keys, fingers and pointer. `OnEvent` updates held keys and
 * fingers at once and tells listeners, but collects what holds for one frame in `coming`. In the
 * input phase `Publish` settles whether the mouse is captured and then moves `coming` into `now`.
 * A free mouse with its left button down goes the way of a finger, while a captured mouse's
 * buttons go the way of keys.
 */
#include "platform/input/input.h"

#include <set>

#include "platform/core/peer.h"
#include "platform/input/viewport.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

using Kind = WindowEvent::Kind;
using Keys = std::set<std::string, std::less<>>;

// The free mouse's id in `fingers`, which has to differ from that of every real finger.
constexpr std::int64_t kMouse = INT64_MIN;
// Indexed by the value of `MouseButton`, so the order must match that enum.
constexpr std::array kMouseKeys{"Mouse Left", "Mouse Right", "Mouse Middle"};

/// What holds for one frame.
struct Happenings {
  Keys keysDown;
  Vec2 pointerDelta;
  Vec2 mouseMotion;
  float scroll = 0;
  bool pointerDown = false;
  bool pointerUp = false;
  bool secondaryDown = false;
};

struct State : Referable {
  State() {
    Window::Events().Add(this, &State::OnEvent);
    FrameLoop::On(Phase::input).Add(this, &State::Publish);
  }

  void OnEvent(const WindowEvent& event) {
    const Vec2 point = Viewport::FromPixels(event.position);
    if (event.kind == Kind::fingerDown) Press(event.finger, point);
    if (event.kind == Kind::fingerMove) Move(event.finger, point);
    if (event.kind == Kind::fingerUp) Lift(event.finger, point, Finger::Phase::up);
    if (event.kind == Kind::keyDown || event.kind == Kind::text) OnKey(event);
    if (event.kind == Kind::keyUp) keysHeld.erase(event.key);
    if (event.kind == Kind::focusLost) LetGo();
    if (event.kind == Kind::wheel) coming.scroll += event.delta.y;
    if (Window::PointerCaptured()) {
      OnCapturedMouse(event);
    } else {
      OnFreeMouse(event, point);
    }
  }

  void OnKey(const WindowEvent& event) {
    // Returning here keeps a key whose listener ends the typing from being pressed in the game as
    // well.
    if (typing) return typed(event);
    if (event.kind == Kind::keyDown && !event.repeat) PressKey(event.key);
  }

  void PressKey(const std::string& key) {
    keysHeld.insert(key);
    coming.keysDown.insert(key);
    if (key != "Escape") SetUsingTouch(false);
  }

  void SetUsingTouch(bool on) {
    // Listeners hear of a real change only, not of each press.
    if (std::exchange(usingTouch, on) != on) usingTouchChanged();
  }

  void OnCapturedMouse(const WindowEvent& event) {
    if (event.kind == Kind::mouseMove) coming.mouseMotion += event.delta;
    if (event.kind == Kind::mouseDown) PressKey(kMouseKeys[static_cast<int>(event.button)]);
    if (event.kind == Kind::mouseUp) keysHeld.erase(kMouseKeys[static_cast<int>(event.button)]);
  }

  void OnFreeMouse(const WindowEvent& event, Vec2 point) {
    const bool left = event.button == MouseButton::left;
    if (event.kind == Kind::mouseDown && left) Press(kMouse, point);
    if (event.kind == Kind::mouseDown && event.button == MouseButton::right) coming.secondaryDown = true;
    if (event.kind == Kind::mouseUp && left) Lift(kMouse, point, Finger::Phase::up);
    if (event.kind == Kind::wheel) mouseMoved(point, event.delta.y);
    if (event.kind != Kind::mouseMove) return;
    // Without a primary pointer the mouse hovers. With one, only that finger's own moves may shift
    // `pointer`, so the mouse cannot pull it away.
    if (!primary) pointer = point;
    Move(kMouse, point);
    mouseMoved(point, 0);
  }

  // While the primary finger is free for pointing, another one counts as a secondary press. Once a
  // stick has marked it busy, the next finger becomes primary instead, and lifting the stick's
  // finger later gives no `pointerUp`.
  void Press(std::int64_t id, Vec2 point) {
    // If this id is still down, its old press is cancelled first, so that no id is in `fingers`
    // twice.
    Lift(id, point, Finger::Phase::cancel);
    SetUsingTouch(id != kMouse);
    if (primary && !primaryBusy) {
      coming.secondaryDown = true;
    } else {
      primary = id;
      primaryBusy = false;
      pointer = point;
      coming.pointerDown = true;
    }
    // Listeners get a copy, as a press or lift they cause may move the elements of `fingers`. They
    // run after `primary` is set, so they can already call `MarkBusy`.
    fingerChanged(Finger(fingers.emplace_back(Finger{id, point, point})), Finger::Phase::down);
  }

  // An id that is not down is ignored, as when the mouse moves with no button held. After moves of
  // 3 and 4 units in one frame, the finger's `delta` is 4 but `pointerDelta` is 7.
  void Move(std::int64_t id, Vec2 point) {
    const auto finger = std::ranges::find(fingers, id, &Finger::id);
    if (finger == fingers.end() || finger->position == point) return;
    finger->delta = point - finger->position;
    finger->position = point;
    if (primary == id) {
      pointer = point;
      coming.pointerDelta += finger->delta;
    }
    fingerChanged(Finger(*finger), Finger::Phase::move);
  }

  // A finger going up first moves to its last place, so listeners get that move before the `up`. A
  // cancelled one stays where it was, and `point` is not used.
  void Lift(std::int64_t id, Vec2 point, Finger::Phase phase) {
    if (phase == Finger::Phase::up) Move(id, point);
    const auto found = std::ranges::find(fingers, id, &Finger::id);
    if (found == fingers.end()) return;
    const Finger finger = *found;
    fingers.erase(found);
    if (primary == id) {
      // No other finger that is down takes over; the next press becomes primary.
      primary.reset();
      coming.pointerUp = true;
    }
    fingerChanged(finger, phase);
  }

  // Without the focus, the key releases may never arrive, and the keys would stay held.
  void LetGo() {
    keysHeld.clear();
    while (!fingers.empty()) Lift(fingers.back().id, {}, Finger::Phase::cancel);
  }

  void Publish() {
    const bool alt = keysHeld.contains("Left Alt") || keysHeld.contains("Right Alt");
    const bool capture = forCapture > 0 && againstCapture == 0 && !alt && !typing && Window::Focused();
    // The two modes handle mouse buttons differently, so a button pressed in one would miss its
    // release in the other. Both kinds of hold are therefore dropped at the switch.
    if (capture != Window::PointerCaptured()) {
      Window::SetPointerCaptured(capture);
      Lift(kMouse, {}, Finger::Phase::cancel);
      for (const char* key : kMouseKeys) keysHeld.erase(key);
    }
    // Comes last so that a `pointerUp` from the cancelled mouse still belongs to this frame.
    now = std::exchange(coming, {});
  }

  Happenings now, coming;
  Keys keysHeld;
  std::vector<Finger> fingers;
  std::optional<std::int64_t> primary;
  Vec2 pointer;
  int forCapture = 0;
  int againstCapture = 0;
  bool primaryBusy = false;
  bool usingTouch = false;
  bool typing = false;
  Event<const Finger&, Finger::Phase> fingerChanged;
  Event<> usingTouchChanged;
  Event<Vec2, float> mouseMoved;
  Event<const WindowEvent&> typed;
};

PeerLocal<State> state;

}  // namespace

bool Input::KeyDown(std::string_view key) { return state->now.keysDown.contains(key); }
// Read live, not from `now`: after a tap between two frames `KeyDown` is true while this is
// already false.
bool Input::KeyHeld(std::string_view key) { return state->keysHeld.contains(key); }
std::span<const Finger> Input::Fingers() { return state->fingers; }
bool Input::PointerDown() { return state->now.pointerDown; }
bool Input::PointerHeld() { return state->primary.has_value(); }
bool Input::PointerUp() { return state->now.pointerUp; }
Vec2 Input::PointerPosition() { return state->pointer; }
Vec2 Input::PointerDelta() { return state->now.pointerDelta; }
bool Input::SecondaryDown() { return state->now.secondaryDown; }
float Input::Scroll() { return state->now.scroll; }
Vec2 Input::MouseMotion() { return state->now.mouseMotion; }
bool Input::UsingTouch() { return state->usingTouch; }
Event<>& Input::UsingTouchChanged() { return state->usingTouchChanged; }
Event<const Finger&, Finger::Phase>& Input::FingerChanged() { return state->fingerChanged; }
Event<Vec2, float>& Input::MouseMoved() { return state->mouseMoved; }
Event<const WindowEvent&>& Input::Typed() { return state->typed; }

void Input::SetTyping(bool on) {
  state->typing = on;
  // Keys held when typing starts stop counting at once, without waiting for their release.
  if (on) state->keysHeld.clear();
  Window::SetTextInput(on);
}

// Does nothing for a finger that is not primary. The mark lasts until the next primary press.
void Input::MarkBusy(std::int64_t finger) { state->primaryBusy |= state->primary == finger; }
void Input::CountForCapture(int change) { state->forCapture += change; }
void Input::CountAgainstCapture(int change) { state->againstCapture += change; }

}  // namespace df
