/*
 * Follows each finger from its landing to its end in a `Track`, kept by finger id. `Begin` picks
 * the object and its handlers, `Move` settles who gets the drag, and `End` removes the track and
 * sends the last calls. The mouse's hover is kept apart, in `hovered`. `OnFrame` ends whatever
 * belongs to objects that have gone or been hidden without a finger event.
 */
#include "platform/ui/pointer_router.h"

#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace df {
namespace {

using Drag = PointerHandler::Drag;
using Handlers = std::vector<Ref<PointerHandler>>;

// How far a finger may stray from its start before `afterThreshold` handlers get a drag. From (0,
// 0), a move to (6, 8) is exactly 10 and not yet enough.
constexpr float kDragThreshold = 10;

Handlers HandlersOf(const Object* object, std::optional<Drag> drag = {}) {
  Handlers handlers = object ? object->GetAll<PointerHandler>() : Handlers();
  // Leaves the running handlers and, if a kind of drag is given, those that want just that kind.
  std::erase_if(handlers,
                [&](const auto& handler) { return !handler->Running() || (drag && handler->Drags() != drag); });
  return handlers;
}

void Tell(const Handlers& handlers, void (PointerHandler::*hook)(const Finger&), const Finger& finger) {
  for (const Ref<PointerHandler>& handler : handlers) {
    // Checked right before each call, since the hook of an earlier handler may have destroyed this
    // one.
    if (handler) Guarded([&] { ((*handler).*hook)(finger); });
  }
}

}  // namespace

PointerRouter::PointerRouter() {
  Input::FingerChanged().Add(this, &PointerRouter::OnFinger);
  Input::MouseMoved().Add(this, &PointerRouter::OnMouse);
  FrameLoop::On(Phase::input).Add(this, &PointerRouter::OnFrame);
}

void PointerRouter::OnFinger(const Finger& finger, Finger::Phase phase) {
  if (phase == Finger::Phase::down) return Begin(finger);
  const auto track = tracks.find(finger.id);
  // A finger that landed on nothing, or whose track has already ended, is ignored until it lands
  // again.
  if (track == tracks.end()) return;
  track->second.finger = finger;
  if (phase == Finger::Phase::move && track->second.object && track->second.object->Active())
    return Move(track->second);
  // Also reached by a move over a hidden object, which then counts as not lifted and gives no
  // click.
  End(finger.id, phase == Finger::Phase::up);
}

void PointerRouter::OnMouse(Vec2 point, float notches) {
  // Hovering is brought up to date first, so that the wheel goes to what is under the mouse now.
  Hover(Canvas::ObjectAt(point));
  for (const Object* object = hovered.Get(); object && notches != 0; object = object->Parent()) {
    for (const Ref<PointerHandler>& handler : HandlersOf(object)) {
      if (handler->OnScroll(notches)) return;
    }
  }
}

void PointerRouter::OnFrame() {
  for (auto next = tracks.begin(); next != tracks.end();) {
    // Steps on before `End`, which takes the current entry out of the map.
    const auto& [finger, track] = *next++;
    if (!track.object || !track.object->Active()) End(finger, false);
  }
  if (hovered && (!hovered->Active() || Window::PointerCaptured())) Hover(nullptr);
  if (Input::KeyDown("Escape")) BackButton::Press();
}

void PointerRouter::Begin(const Finger& finger) {
  const Ref<Object> object = Canvas::ObjectAt(finger.position);
  if (!object) return;
  Track& track = tracks[finger.id] = {finger, object, HandlersOf(object.Get()), HandlersOf(object.Get(), Drag::atOnce)};
  track.dragging = !track.dragged.empty();
  if (track.dragging) Input::MarkBusy(finger.id);
  Tell(track.pressed, &PointerHandler::OnPointerDown, finger);
  Tell(track.dragged, &PointerHandler::OnBeginDrag, finger);
}

void PointerRouter::Move(Track& track) {
  if (!track.dragging && Distance(track.finger.position, track.finger.start) > kDragThreshold) {
    // Set even if no handler turns up, so the search runs once per touch.
    track.dragging = true;
    for (Object* object = track.object.Get(); object && track.dragged.empty(); object = object->Parent()) {
      track.dragged = HandlersOf(object, Drag::afterThreshold);
      if (track.dragged.empty()) continue;
      track.mayClick = false;
      // If the object takes its own drag, its press goes on until `End`. If one above takes it,
      // the pressed handlers hear `OnPointerUp` now, and their list is emptied so that `End` does
      // not tell them again.
      if (std::exchange(track.object, object) == object) continue;
      Tell(std::exchange(track.pressed, {}), &PointerHandler::OnPointerUp, track.finger);
    }
    Tell(track.dragged, &PointerHandler::OnBeginDrag, track.finger);
  }
  Tell(track.dragged, &PointerHandler::OnDrag, track.finger);
}

void PointerRouter::End(std::int64_t finger, bool lifted) {
  // Taken out before any hook runs, so a hook that leads back here does not find it. The finger
  // must have a track.
  const Track track = std::move(tracks.extract(finger).mapped());
  // Decided before `OnPointerUp`, whose handlers may hide or move the object.
  const bool click = lifted && track.mayClick && Canvas::ObjectAt(track.finger.position) == track.object;
  Tell(track.pressed, &PointerHandler::OnPointerUp, track.finger);
  if (click) Tell(track.pressed, &PointerHandler::OnPointerClick, track.finger);
  Tell(track.dragged, &PointerHandler::OnEndDrag, track.finger);
}

void PointerRouter::Hover(const Ref<Object>& object) {
  if (hovered == object) return;
  // Handlers that have stopped running are told as well, or one disabled under the mouse would not
  // hear that it left.
  if (hovered) std::ranges::for_each(hovered->GetAll<PointerHandler>(), [](const auto& left) { left->OnHover(false); });
  hovered = object;
  for (const Ref<PointerHandler>& entered : HandlersOf(object.Get())) entered->OnHover(true);
}

}  // namespace df
