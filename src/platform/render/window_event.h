#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace df {

enum class MouseButton { left, right, middle };

/// Something that the player or the system did to the window. Places are pixels of `Window::Size`, from the bottom
/// left corner with y up.
struct WindowEvent {
  enum class Kind {
    fingerDown,  ///< `finger`, `position`
    fingerMove,  ///< also `delta`
    fingerUp,
    mouseDown,  ///< `button`, `position`
    mouseMove,  ///< `position`, `delta`; only `delta` means anything while the pointer is captured
    mouseUp,
    wheel,    ///< `delta` in notches, up positive; `position`
    keyDown,  ///< `key`, `repeat`, `control`
    keyUp,
    text,  ///< `text`, while text input is on
    focusGained,
    focusLost,
    resized,
    closeRequested,
  };

  Kind kind = Kind::resized;
  Vec2 position;
  Vec2 delta;
  std::int64_t finger = 0;
  MouseButton button = MouseButton::left;

  /// The key by its place on a US keyboard: "W", "1", "Space", "Escape", "Return", "Backspace", "Delete", "Tab",
  /// "Left", "Home", "Left Shift", "Left Ctrl", "F11". A phone's back button is "Escape".
  std::string key;
  bool repeat = false;
  bool control = false;  ///< a control key is held
  std::string text;      ///< UTF-8
};

}  // namespace df
