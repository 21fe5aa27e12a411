/*
 * Holds each peer's window state and ties it to the frame loop: the input phase delivers events
 * and the draw phase plans, paints and presents a frame. The static methods of `Window` act on
 * that state and pass changes on to the surface if there is one. Without a surface, size and
 * clipboard are kept here and injected events are still delivered, but nothing is drawn.
 */
#include "platform/render/window.h"

#include "platform/core/clock.h"
#include "platform/core/peer.h"
#include "platform/render/gl/frame_painter.h"
#include "platform/render/render_world.h"
#include "platform/render/surface.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

struct WindowState : Referable {
  WindowState() {
    FrameLoop::On(Phase::input).Add(this, &WindowState::DeliverEvents);
    FrameLoop::On(Phase::draw).Add(this, &WindowState::EndFrame);
  }

  ~WindowState() override {
    // The painter is destroyed after this body runs, and its context has to be current by then.
    if (surface) surface->MakeCurrent();
  }

  void EndFrame() {
    if (!surface) return;
    RenderWorld::Current().ReportVisibility();
    // On demand, visibility is still reported above, but pictures are drawn only by `Capture`.
    if (onDemand) return;
    Draw(!offScreen);
    surface->Present();
  }

  void Draw(bool toWindow) {
    using Timer = std::chrono::steady_clock;
    // Planning is measured in this thread's own time, but painting below in elapsed time, which
    // includes waiting.
    const double threadStart = Clock::ThreadSeconds();
    const FramePlan plan = FramePlan::Make();
    const double threadPlanned = Clock::ThreadSeconds();
    const auto planned = Timer::now();
    surface->MakeCurrent();
    FrameStatistics& statistics = Graphics::LastFrame() = painter->Paint(plan, surface->Size(), toWindow);
    statistics.prepareSeconds = threadPlanned - threadStart;
    statistics.overlaySeconds = plan.overlaySeconds;
    statistics.shadowSeconds = plan.shadowSeconds;
    statistics.driverSeconds = std::chrono::duration<double>(Timer::now() - planned).count();
  }

  void DeliverEvents() {
    if (surface) surface->Poll(waiting);
    // The list is taken out before the loop, so an event injected by a handler waits for the next
    // delivery instead of changing the list being walked.
    for (const WindowEvent& event : std::exchange(waiting, {})) {
      // The state changes before the handlers run, so they already see the new `Focused`.
      if (event.kind == WindowEvent::Kind::focusGained) focused = true;
      if (event.kind == WindowEvent::Kind::focusLost) focused = false;
      if (event.kind == WindowEvent::Kind::closeRequested) FrameLoop::RequestQuit();
      events(event);
    }
  }

  // The surface is declared before the painter so that it outlives it.
  std::unique_ptr<Surface> surface;
  std::unique_ptr<FramePainter> painter;
  Event<const WindowEvent&> events;
  std::vector<WindowEvent> waiting;
  IVec2 size = WindowOptions().size;  // without a surface
  std::string clipboard;              // likewise
  bool offScreen = false;
  bool onDemand = false;
  bool fullScreen = false;
  bool focused = true;
  bool pointerCaptured = false;
};

PeerLocal<WindowState> state;

}  // namespace

void Window::Open(const WindowOptions& options) {
  if (IsOpen()) throw std::logic_error("The window is open already");
  state->surface = options.offScreen ? Surface::OffScreen(options.size) : Surface::OnScreen(options);
  // The context has to be current before the painter is made.
  state->surface->MakeCurrent();
  state->painter = std::make_unique<FramePainter>();
  state->offScreen = state->onDemand = options.offScreen;
  SetFullScreen(options.fullScreen);
  // Listeners learn the first size the same way as later ones, at the next delivery.
  Inject({WindowEvent::Kind::resized});
}

bool Window::IsOpen() { return state->surface != nullptr; }
IVec2 Window::Size() { return IsOpen() ? state->surface->Size() : state->size; }

void Window::Resize(IVec2 size) {
  // The size is remembered even with a surface, but `Size` asks the surface while there is one.
  state->size = size;
  if (IsOpen()) state->surface->Resize(size);
  Inject({WindowEvent::Kind::resized});
}

bool Window::FullScreen() { return state->fullScreen; }

void Window::SetFullScreen(bool on) {
  state->fullScreen = on;
  if (IsOpen()) state->surface->SetFullScreen(on);
}

bool Window::Focused() { return state->focused; }

void Window::SetPointerCaptured(bool captured) {
  // Repeated calls stop here, so the surface hears only of changes.
  if (std::exchange(state->pointerCaptured, captured) == captured) return;
  if (IsOpen()) state->surface->SetPointerCaptured(captured);
}

bool Window::PointerCaptured() { return state->pointerCaptured; }

void Window::SetTextInput(bool on) {
  if (IsOpen()) state->surface->SetTextInput(on);
}

std::string Window::Clipboard() { return IsOpen() ? state->surface->Clipboard() : state->clipboard; }

void Window::SetClipboard(const std::string& text) {
  state->clipboard = text;
  if (IsOpen()) state->surface->SetClipboard(text);
}

Event<const WindowEvent&>& Window::Events() { return state->events; }
void Window::Inject(WindowEvent event) { state->waiting.push_back(std::move(event)); }
void Window::SetOnDemand(bool on) { state->onDemand = on; }

Image Window::Capture() {
  if (!IsOpen()) throw std::logic_error("There is no window to capture");
  // This plans and paints a new frame away from the window, so it also works on demand and does
  // not present anything.
  state->Draw(false);
  return state->painter->ReadPicture();
}

std::string Window::DeviceName() { return IsOpen() ? state->painter->DeviceName() : std::string(); }

}  // namespace df
