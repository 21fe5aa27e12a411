#pragma once

#include "platform/input/input.h"
#include "platform/ui/widget.h"

namespace df {

/// The base of a component that fingers can work. A finger belongs to the frontmost object under it until it lifts, and
/// every handler on that object hears of it. A drag or a turn of the wheel that none of them wants goes to the nearest
/// object above that does, which ends the press without a click.
class PointerHandler : public Widget {
 public:
  enum class Drag {
    never,
    afterThreshold,  ///< and then there is no click
    atOnce,
  };

  virtual Drag Drags() const { return Drag::never; }
  bool CatchesPointer() const override { return true; }

  virtual void OnPointerDown(const Finger&) {}

  /// Follows every `OnPointerDown`, also when the object has been hidden.
  virtual void OnPointerUp(const Finger&) {}

  /// After `OnPointerUp`, if the finger was lifted on the object.
  virtual void OnPointerClick(const Finger&) {}

  virtual void OnBeginDrag(const Finger&) {}
  virtual void OnDrag(const Finger&) {}
  virtual void OnEndDrag(const Finger&) {}

  /// The free mouse came or went.
  virtual void OnHover(bool) {}

  /// Tells whether it used the notches.
  virtual bool OnScroll(float) { return false; }
};

}  // namespace df
