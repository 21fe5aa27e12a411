#pragma once

#include "platform/ui/pointer_handler.h"

namespace df {

/// A widget that works an axis of `Controls`, under one finger at a time.
class AxisControl : public PointerHandler {
 public:
  static void Describe(Type<AxisControl>& type) { type.Field("axis", &AxisControl::axis); }

  Drag Drags() const override { return Drag::atOnce; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

  std::string axis;
  std::optional<std::int64_t> holder;
};

/// A stick. Its rectangle is where it can be grabbed: if it `follows`, its base comes to the finger.
class Joystick final : public AxisControl {
 public:
  static void Describe(Type<Joystick>& type);

  void OnPointerDown(const Finger& finger) override;
  void OnDrag(const Finger& finger) override;
  void OnPointerUp(const Finger& finger) override;

 private:
  void OnDisable() override;
  void Lean(Vec2 lean);

  Ref<Rect> base;
  Ref<Rect> knob;  // within the base
  bool follows = true;
  Vec2 rest;
};

/// A surface to stroke, as for looking around. Pads of one axis share its sensitivity.
class TouchPad final : public AxisControl {
 public:
  static void Describe(Type<TouchPad>& type);

  float Sensitivity() const { return sensitivity; }
  void SetSensitivity(float value);

  /// This frame's movement times the sensitivity.
  Vec2 Axis() const;

  void OnPointerDown(const Finger& finger) override;
  void OnDrag(const Finger& finger) override;
  void OnPointerUp(const Finger& finger) override;

 private:
  void OnWake() override;

  float sensitivity = 0;  // 0 leaves that of the axis
};

/// Lets a rectangle be dragged about, and scaled with two fingers or the wheel.
class PinchZoom final : public PointerHandler {
 public:
  static void Describe(Type<PinchZoom>& type);

  Drag Drags() const override { return Drag::atOnce; }
  void OnPointerDown(const Finger& finger) override { fingers[finger.id] = finger.position; }
  void OnDrag(const Finger& finger) override;
  void OnPointerUp(const Finger& finger) override { fingers.erase(finger.id); }
  bool OnScroll(float notches) override;

  float minScale = 0.1f;
  float maxScale = 10;

 private:
  void Zoom(float factor, Vec2 around);

  std::map<std::int64_t, Vec2> fingers;
};

}  // namespace df
