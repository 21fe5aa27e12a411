#pragma once

#include "platform/input/input.h"
#include "platform/ui/widget.h"

namespace df {

/// A panel that slides in from the left or right edge, by a call or by a swipe from that edge; a swipe back closes it.
class Drawer final : public Component {
 public:
  static void Describe(Type<Drawer>& type);

  bool IsOpen() const { return open; }
  void Open() { Slide(true); }
  void Close() { Slide(false); }
  void Toggle() { Slide(!open); }

  bool swipeEnabled = true;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnFinger(const Finger& finger, Finger::Phase phase);
  void Slide(bool in);
  float Openness() const { return openness; }
  void SetOpenness(float share);

  Ref<Rect> panel;   // anchored to its edge
  Ref<Group> shade;  // over the rest of the screen
  bool open = false;
  float openness = 0;
};

}  // namespace df
