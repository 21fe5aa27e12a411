/*
 * Asks the canvas to draw again when a widget changes, appears or goes, and applies group opacity
 * and mask clipping to the painter. Fades are tweens that run through the ordinary setters, so
 * each step asks for its own repaint.
 */
#include "platform/ui/widget.h"

#include "platform/ui/canvas.h"
#include "platform/ui/painter.h"

namespace df {

REGISTER_COMPONENT(Group);
REGISTER_COMPONENT(Mask);

void Widget::Repaint() const {
  if (Running()) Canvas::Repaint(GetObject());
}

void Widget::OnEnable() {
  WatchPose();
  Canvas::Repaint(GetObject());
}

void Widget::OnDisable() { Canvas::Repaint(GetObject()); }

Tween Graphic::FadeTo(float alpha, float seconds) {
  return Tweens::To(*this, &Graphic::Alpha, &Graphic::SetAlpha, alpha, seconds);
}

Tween Graphic::TintTo(Color target, float seconds) {
  return Tweens::To(*this, &Graphic::GetColor, &Graphic::SetColor, target, seconds);
}

void Group::Describe(Type<Group>& type) {
  type.Field("alpha", &Group::alpha);
  type.Field("touchable", &Group::touchable);
}

Tween Group::FadeTo(float target, float seconds) {
  // Two fades at once would both write alpha.
  Tweens::Kill(*this);
  return Tweens::To(*this, &Group::Alpha, &Group::SetAlpha, target, seconds);
}

// Multiplied, not set, so nested groups combine: 0.5 within 0.5 draws at 0.25.
void Group::Restyle(Painter& painter) const { painter.style.alpha *= alpha; }

void Mask::Restyle(Painter& painter) const { painter.ClipTo(GetRect().LocalArea()); }

}  // namespace df
