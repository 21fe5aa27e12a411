/*
 * Builds window events and puts them in at `Window`, so that `Input` handles them like real ones.
 * Places are turned into pixels here because `Input` turns each event's position back into units.
 */
#include "platform/input/inject.h"

#include "platform/input/viewport.h"
#include "platform/render/window.h"

namespace df {
namespace {

using Kind = WindowEvent::Kind;

void SendFinger(Kind kind, std::int64_t finger, Vec2 point) {
  Window::Inject({.kind = kind, .position = Viewport::ToPixels(point), .finger = finger});
}

void SendButton(Kind kind, MouseButton button, Vec2 point) {
  Window::Inject({.kind = kind, .position = Viewport::ToPixels(point), .button = button});
}

}  // namespace

void Inject::FingerDown(std::int64_t finger, Vec2 point) { SendFinger(Kind::fingerDown, finger, point); }
void Inject::FingerMove(std::int64_t finger, Vec2 point) { SendFinger(Kind::fingerMove, finger, point); }
void Inject::FingerUp(std::int64_t finger, Vec2 point) { SendFinger(Kind::fingerUp, finger, point); }
void Inject::KeyDown(std::string key, bool control) {
  Window::Inject({.kind = Kind::keyDown, .key = std::move(key), .control = control});
}
void Inject::KeyUp(std::string key) { Window::Inject({.kind = Kind::keyUp, .key = std::move(key)}); }
// `Input` passes text on only while typing is on, and drops it otherwise.
void Inject::Text(std::string text) { Window::Inject({.kind = Kind::text, .text = std::move(text)}); }
void Inject::MouseDown(MouseButton button, Vec2 point) { SendButton(Kind::mouseDown, button, point); }
void Inject::MouseUp(MouseButton button, Vec2 point) { SendButton(Kind::mouseUp, button, point); }

// A free mouse goes by `point` and a captured one by `counts`, which stay unscaled, so the capture
// decides which of the two matters.
void Inject::MouseMove(Vec2 point, Vec2 counts) {
  Window::Inject({.kind = Kind::mouseMove, .position = Viewport::ToPixels(point), .delta = counts});
}

}  // namespace df
