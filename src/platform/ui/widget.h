#pragma once

#include "platform/tween/tween.h"
#include "platform/ui/rect.h"
#include "platform/ui/theme.h"

namespace df {

class Painter;

/// A component that a `Canvas` asks when it draws or looks for what lies under a finger.
class Widget : public Component {
 public:
  /// The rectangle of its object, or the nearest above.
  Rect& GetRect() const { return *GetObject().GetInParents<Rect>(); }

  /// Changes how this object and all below it are drawn.
  virtual void Restyle(Painter&) const {}
  virtual void Paint(Painter&) const {}

  /// Whether a finger on the rectangle stops here.
  virtual bool CatchesPointer() const { return false; }

  /// Whether a finger at that point can reach this object and those below it at all.
  virtual bool AdmitsPointer(Vec2) const { return true; }

 protected:
  /// Stores a value that shows, and asks for a repaint if it differs.
  template <class T>
  bool Show(T& field, const std::type_identity_t<T>& value) {
    if (field == value) return false;
    field = value;
    Repaint();
    return true;
  }

  void Repaint() const;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPoseChanged() override { Repaint(); }
};

/// A widget that is seen, in a colour.
class Graphic : public Widget {
 public:
  static void Describe(Type<Graphic>& type) { type.Field("color", &Graphic::color); }

  Color GetColor() const { return color; }
  void SetColor(Color value) { Show(color, value); }
  float Alpha() const { return color.a; }
  void SetAlpha(float alpha) { SetColor(color.WithAlpha(alpha)); }

  // `Tweens::Kill(graphic)` stops these.
  Tween FadeTo(float alpha, float seconds);
  Tween TintTo(Color target, float seconds);

 private:
  UiColor color;
};

/// The opacity of an object and all below it. What is fully transparent takes no touches.
class Group final : public Widget {
 public:
  static void Describe(Type<Group>& type);

  float Alpha() const { return alpha; }
  void SetAlpha(float value) { Show(alpha, Clamp01(value)); }

  /// Replaces a fade that is under way.
  Tween FadeTo(float target, float seconds);

  void Restyle(Painter& painter) const override;
  bool AdmitsPointer(Vec2) const override { return touchable && alpha > 0; }

  bool touchable = true;

 private:
  float alpha = 1;
};

/// Cuts its object and all below it to its rectangle, for the eye and for fingers.
class Mask final : public Widget {
 public:
  void Restyle(Painter& painter) const override;
  bool AdmitsPointer(Vec2 point) const override { return GetRect().ScreenArea().Contains(point); }
};

}  // namespace df
