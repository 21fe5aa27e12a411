#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/event.h"
#include "platform/model/image.h"
#include "platform/render/window_event.h"

namespace df {

/// There is no display, or no OpenGL ES 3.0. The message is one line for the player.
class GraphicsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "Deadfall";
  IVec2 size{1280, 720};
  bool fullScreen = false;

  /// Needs no display, and at first draws only on demand. The scene and the interface carry on regardless.
  bool offScreen = false;
};

/// The current peer's window. A peer without one has no graphics: everything here can still be called, and keeps its
/// state, so input and the interface also work in tests.
namespace Window {

/// Raises `GraphicsError`. From then on the frame loop reads events in `Phase::input` and draws in `Phase::draw`. The
/// window closes with the peer.
void Open(const WindowOptions& options);
bool IsOpen();

/// In pixels; 1280 x 720 until it is opened or resized.
IVec2 Size();
void Resize(IVec2 size);

bool FullScreen();
void SetFullScreen(bool on);
bool Focused();

/// Hides the pointer and keeps it in the window, as for looking around with the mouse.
void SetPointerCaptured(bool captured);
bool PointerCaptured();

/// Turns `text` events, and a phone's keyboard, on and off.
void SetTextInput(bool on);

std::string Clipboard();
void SetClipboard(const std::string& text);

/// Raised for each event. `closeRequested` also asks the frame loop to quit.
Event<const WindowEvent&>& Events();

/// Delivers an event in the next frame's input phase, as if the system had sent it.
void Inject(WindowEvent event);

/// Draws the cameras and the overlay as they stand, and returns the picture. The window must be open.
Image Capture();

/// Whether it draws only for `Capture` instead of every frame.
void SetOnDemand(bool on);

/// The name of the graphics card; empty without a window.
std::string DeviceName();

}  // namespace Window
}  // namespace df
