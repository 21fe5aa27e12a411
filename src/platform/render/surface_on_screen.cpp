/*
 * Opens an SDL window with an OpenGL ES 3.0 context and turns SDL's events into `WindowEvent`s.
 * SDL's video starts first and ends last, around the window and the context. `Poll` empties SDL's
 * queue through `Translate`, which hands each kind of event to a helper and drops those it does
 * not know. Positions leave here in pixels of the drawable, counted from the bottom left with y
 * upwards, whereas SDL counts from the top left.
 */
#include <SDL.h>

#include "platform/render/surface.h"

namespace df {
namespace {

using Kind = WindowEvent::Kind;

const IVec2 kSmallestSize{640, 360};

/// SDL's video, for as long as this lives.
class Video {
 public:
  Video() {
    // The hints are set before the video starts, so that they already hold while it does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without these two, SDL would make mouse events out of touches and touches out of mouse
    // events, and one tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw GraphicsError(NoDisplay(SDL_GetError()));

    // Finding no display, SDL quietly settles for a driver that shows nothing.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    // A driver named in the environment was asked for, so it is kept even if it shows nothing.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
      // The destructor does not run for a constructor that throws, so the video is ended here.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw GraphicsError(NoDisplay("none could be opened"));
    }
  }

  // A copy would end the video a second time.
  Video(const Video&) = delete;
  ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

 private:
  static std::string NoDisplay(std::string_view why) { return fmt::format("There is no display to play on: {}.", why); }
};

class OnScreenSurface final : public Surface {
 public:
  explicit OnScreenSurface(const WindowOptions& options) {
    // SDL reads these attributes as it creates the window and the context, so they have to come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
      SDL_GL_SetAttribute(channel, 8);
    }
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                                  options.size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window) context.reset(SDL_GL_CreateContext(window.get()));
    // A failed window leaves the context null too, so this one check covers both. The members made
    // so far are released as the error leaves.
    if (!context) throw GraphicsError(fmt::format("OpenGL ES 3.0 is not available: {}.", SDL_GetError()));
    SDL_SetWindowMinimumSize(window.get(), kSmallestSize.x, kSmallestSize.y);
    // This applies to the current context, which SDL has just made this one. `Present` then waits
    // for the display's refresh.
    SDL_GL_SetSwapInterval(1);
    // SDL can begin with text input on; from here it is on only while `SetTextInput` asks for it.
    SDL_StopTextInput();
  }

  void MakeCurrent() override { SDL_GL_MakeCurrent(window.get(), context.get()); }

  IVec2 Size() const override {
    IVec2 size;
    SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
    // Each side is at least 1, even where SDL reports 0.
    return glm::max(size, 1);
  }

  void Resize(IVec2 size) override { SDL_SetWindowSize(window.get(), size.x, size.y); }
  void Present() override { SDL_GL_SwapWindow(window.get()); }

  void Poll(std::vector<WindowEvent>& events) override {
    for (SDL_Event event; SDL_PollEvent(&event);) {
      if (std::optional<WindowEvent> known = Translate(event)) events.push_back(std::move(*known));
    }
  }

  void SetFullScreen(bool on) override {
    // The desktop kind of full screen keeps the display's own mode and 0 goes back to a window.
    SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  void SetPointerCaptured(bool captured) override { SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE); }
  void SetTextInput(bool on) override { on ? SDL_StartTextInput() : SDL_StopTextInput(); }
  void SetClipboard(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

  std::string Clipboard() const override {
    // SDL allocates this text and expects it back through `SDL_free`; the callers get a copy.
    const std::unique_ptr<char, void (*)(void*)> text(SDL_GetClipboardText(), SDL_free);
    return text ? text.get() : "";
  }

 private:
  /// The mouse counts in the desktop's units, which a dense display divides into several pixels.
  Vec2 MouseDelta(int x, int y) const {
    // In a window of 800 by 600 units with 1600 by 1200 pixels, a motion of (10, 5) becomes (20,
    // -10). The lower limit of 1 avoids dividing by 0.
    IVec2 units;
    SDL_GetWindowSize(window.get(), &units.x, &units.y);
    return Vec2(x, -y) * Vec2(Size()) / Vec2(glm::max(units, 1));
  }

  // The scaled y is negative, so adding the height counts it from the bottom: y 100 in the window
  // above gives -200 + 1200 = 1000.
  Vec2 MousePosition(int x, int y) const { return MouseDelta(x, y) + Vec2(0, Size().y); }

  WindowEvent FromFinger(Kind kind, const SDL_TouchFingerEvent& touch) const {
    // SDL gives fingers as fractions of the window, so they are scaled by pixels directly: y 0.25
    // at a height of 1200 gives 900.
    const Vec2 size = Size();
    return {kind, Vec2(touch.x, 1 - touch.y) * size, Vec2(touch.dx, -touch.dy) * size, touch.fingerId};
  }

  std::optional<WindowEvent> FromButton(Kind kind, const SDL_MouseButtonEvent& click) const {
    // SDL numbers left, middle and right as 1 to 3; the side buttons come after them and are
    // dropped.
    if (click.button > SDL_BUTTON_RIGHT) return std::nullopt;
    const MouseButton button = click.button == SDL_BUTTON_LEFT    ? MouseButton::left
                               : click.button == SDL_BUTTON_RIGHT ? MouseButton::right
                                                                  : MouseButton::middle;
    return WindowEvent{.kind = kind, .position = MousePosition(click.x, click.y), .button = button};
  }

  WindowEvent FromWheel(const SDL_MouseWheelEvent& wheel) const {
    IVec2 at;
    // The position is taken from SDL's present mouse state, not from the wheel event.
    SDL_GetMouseState(&at.x, &at.y);
    return {Kind::wheel, MousePosition(at.x, at.y), {wheel.preciseX, wheel.preciseY}};
  }

  static WindowEvent FromKey(Kind kind, const SDL_KeyboardEvent& key) {
    // The back button of Android counts as Escape. Keys are named by their place on the keyboard,
    // so the names do not follow the user's layout.
    const SDL_Scancode code = key.keysym.scancode == SDL_SCANCODE_AC_BACK ? SDL_SCANCODE_ESCAPE : key.keysym.scancode;
    return {.kind = kind,
            .key = SDL_GetScancodeName(code),
            .repeat = key.repeat != 0,
            .control = (key.keysym.mod & KMOD_CTRL) != 0};
  }

  static std::optional<WindowEvent> FromWindow(const SDL_WindowEvent& change) {
    switch (change.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowEvent{Kind::focusGained};
      case SDL_WINDOWEVENT_FOCUS_LOST: return WindowEvent{Kind::focusLost};
      // SDL sends this for every change of size, also one made by the program, while its `RESIZED`
      // event leaves those out.
      case SDL_WINDOWEVENT_SIZE_CHANGED: return WindowEvent{Kind::resized};
      default: return std::nullopt;
    }
  }

  std::optional<WindowEvent> Translate(const SDL_Event& event) const {
    switch (event.type) {
      case SDL_FINGERDOWN: return FromFinger(Kind::fingerDown, event.tfinger);
      case SDL_FINGERMOTION: return FromFinger(Kind::fingerMove, event.tfinger);
      case SDL_FINGERUP: return FromFinger(Kind::fingerUp, event.tfinger);
      case SDL_MOUSEBUTTONDOWN: return FromButton(Kind::mouseDown, event.button);
      case SDL_MOUSEBUTTONUP: return FromButton(Kind::mouseUp, event.button);
      case SDL_MOUSEMOTION:
        return WindowEvent{Kind::mouseMove, MousePosition(event.motion.x, event.motion.y),
                           MouseDelta(event.motion.xrel, event.motion.yrel)};
      case SDL_MOUSEWHEEL: return FromWheel(event.wheel);
      case SDL_KEYDOWN: return FromKey(Kind::keyDown, event.key);
      case SDL_KEYUP: return FromKey(Kind::keyUp, event.key);
      case SDL_TEXTINPUT: return WindowEvent{.kind = Kind::text, .text = event.text.text};
      case SDL_WINDOWEVENT: return FromWindow(event.window);
      case SDL_QUIT: return WindowEvent{Kind::closeRequested};
      default: return std::nullopt;
    }
  }

  // The order matters: members are destroyed from the last to the first, so the context goes
  // before its window and both before the video.
  Video video;
  std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window{nullptr, SDL_DestroyWindow};
  std::unique_ptr<void, void (*)(void*)> context{nullptr, SDL_GL_DeleteContext};
};

}  // namespace

std::unique_ptr<Surface> Surface::OnScreen(const WindowOptions& options) {
  return std::make_unique<OnScreenSurface>(options);
}

}  // namespace df
