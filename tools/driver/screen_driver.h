#pragma once

#include "platform/scene/object.h"
#include "testbed/test_bed.h"

namespace df {

/// Works one peer's screen as a player does, through injected touches and keys, stepping the bed as it goes. A widget
/// is named by its object, or as "Pause/Leave" for a "Leave" anywhere within a "Pause". Touching one that is hidden,
/// covered or greyed out raises `std::runtime_error`.
class ScreenDriver {
 public:
  ScreenDriver(TestBed& bed, BedPeer& peer) : bed(bed), peer(peer) {}

  void Tap(std::string_view widget);
  void Hold(std::string_view widget, double seconds);

  /// Presses, moves by `way` in interface units, stays there for `seconds`, and lifts.
  void Drag(std::string_view widget, Vec2 way, double seconds = 0);
  void DragOnto(std::string_view widget, std::string_view target);

  /// Taps a text field, replaces its text, and leaves it with the keyboard.
  void Type(std::string_view widget, const std::string& text);
  void Key(const std::string& key, double seconds = 0);

  // The single steps, for several fingers at once. `Press` tells the finger.

  int Press(std::string_view widget);
  int PressAt(Vec2 point);

  /// The free mouse, pressed with its left button, moves and lifts as a finger does. Its right button clicks where it
  /// is.
  static constexpr int kMouse = 0;
  int MousePress(std::string_view widget);
  void RightClick();
  void MoveTo(int finger, Vec2 point);
  void MoveBy(int finger, Vec2 way) { MoveTo(finger, fingers.at(finger) + way); }
  void Lift(int finger);

  /// The first such widget that is active and not wholly transparent.
  Ref<Object> Find(std::string_view widget);
  bool Shows(std::string_view widget) { return static_cast<bool>(Find(widget)); }
  Vec2 CenterOf(std::string_view widget);

  /// The visible texts within a widget, or on the whole screen, without tags and one a line.
  std::string Text(std::string_view widget = {});
  bool Reads(std::string_view words) { return Text().find(words) != std::string::npos; }

  /// The current peer's visible texts that are cut off, leave the screen or show a text key.
  static std::vector<std::string> TextFlaws();

 private:
  Object& Require(std::string_view widget);
  Vec2 PointFor(std::string_view widget);

  TestBed& bed;
  BedPeer& peer;
  std::map<int, Vec2> fingers;
  int nextFinger = 1;
};

}  // namespace df
