#pragma once

#include <span>
#include <string_view>

#include "platform/core/event.h"
#include "platform/render/window_event.h"

namespace df {

/// A finger on the screen, or the free mouse with its left button held. Places are `Viewport` units.
struct Finger {
  enum class Phase { down, move, up, cancel };

  std::int64_t id = 0;
  Vec2 position;
  Vec2 start;
  Vec2 delta;  ///< of its last move
};

/// The current peer's fingers, mouse and keys. "Down" and "up" hold for the one frame in which it happened. The game's
/// actions and axes are in `Controls`.
namespace Input {

/// Keys have the names of `WindowEvent::key`; the buttons of the captured mouse are "Mouse Left", "Mouse Right" and
/// "Mouse Middle". No key counts while the player is typing.
bool KeyDown(std::string_view key);
bool KeyHeld(std::string_view key);

std::span<const Finger> Fingers();

// The primary pointer: the free mouse, or the first finger that is not busy with a control.

bool PointerDown();
bool PointerHeld();
bool PointerUp();
Vec2 PointerPosition();
Vec2 PointerDelta();

/// The free mouse's right button, or another finger beside the primary one.
bool SecondaryDown();

/// Notches of the wheel in this frame, up positive.
float Scroll();

/// How far the captured mouse has moved in this frame, in its own counts.
Vec2 MouseMotion();

/// Whether the last press came from a touch screen.
bool UsingTouch();
Event<>& UsingTouchChanged();

// For the interface.

Event<const Finger&, Finger::Phase>& FingerChanged();

/// The free mouse moved, or its wheel turned by that many notches.
Event<Vec2, float>& MouseMoved();

/// The `keyDown` and `text` events that arrive while typing.
Event<const WindowEvent&>& Typed();
void SetTyping(bool on);

/// The finger works a stick or a pad, so the next one becomes the primary pointer.
void MarkBusy(std::int64_t finger);

/// The mouse is captured while something counts for that and nothing against it, unless an Alt key is held.
void CountForCapture(int change);
void CountAgainstCapture(int change);

}  // namespace Input
}  // namespace df
