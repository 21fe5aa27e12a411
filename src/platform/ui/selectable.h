#pragma once

#include "platform/ui/pointer_handler.h"

namespace df {

/// A control that lights up under the mouse and under a finger, and that can be greyed out.
class Selectable : public PointerHandler {
 public:
  static void Describe(Type<Selectable>& type);

  bool Interactable() const { return interactable; }
  virtual void SetInteractable(bool on) { Show(interactable, on); }

  void Restyle(Painter& painter) const override;
  void OnHover(bool over) override { Show(hovered, over); }

 protected:
  void SetPressed(bool on) { Show(pressed, on); }

 private:
  bool interactable = true;
  float greyedAlpha = 0.4f;
  bool lights = true;
  bool hovered = false;
  bool pressed = false;
};

}  // namespace df
