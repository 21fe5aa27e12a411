#pragma once

#include <map>

#include "platform/ui/pointer_handler.h"

namespace df {

/// Brings fingers and the mouse to the `PointerHandler`s under them, and the back key to its button.
class PointerRouter : public Referable {
 public:
  PointerRouter();

 private:
  using Handlers = std::vector<Ref<PointerHandler>>;

  struct Track {
    Finger finger;
    Ref<Object> object;
    Handlers pressed;
    Handlers dragged;
    bool dragging = false;
    bool mayClick = true;
  };

  void OnFinger(const Finger& finger, Finger::Phase phase);
  void OnMouse(Vec2 point, float notches);
  void OnFrame();
  void Begin(const Finger& finger);
  void Move(Track& track);
  void End(std::int64_t finger, bool lifted);
  void Hover(const Ref<Object>& object);

  std::map<std::int64_t, Track> tracks;
  Ref<Object> hovered;
};

}  // namespace df
