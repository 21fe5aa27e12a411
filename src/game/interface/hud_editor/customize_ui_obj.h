#pragma once

#include "platform/ui/pointer_handler.h"

namespace df {

/// The saved layout of one control. A zero size or scale leaves that as it is.
struct CustomUIParameters {
  static void Describe(Type<CustomUIParameters>& type);

  Vec2 anchoredPos, sizeDelta, anchorMin, anchorMax, pivot;
  Vec3 scale;
  float cgAlpha = 1;
};

/// A control of the HUD that the player may rearrange, or its copy in the editor.
class CustomizeUIObj final : public Component {
 public:
  enum class SaveType {
    WidthHeight,  ///< its width changes
    Scale,
    LeftZone  ///< the border between the fire zone and the stick's, which only moves up and down
  };

  static void Describe(Type<CustomizeUIObj>& type);

  CustomUIParameters GetRectValues() const;

  /// A size or scale beyond the limits is left out.
  void SetupObject(const CustomUIParameters& record);

  /// The width or the scale, within its limits.
  float Size() const;
  Vec2 SizeRange() const {
    return saveType == SaveType::WidthHeight ? Vec2(minWidth, maxWidth) : Vec2(minScale, maxScale);
  }
  void SetSize(float value);
  void SetTrans(float alpha) { Get<Group>()->SetAlpha(alpha); }

  /// For a copy, which must not move the real zones.
  void DetachZones() { tpFireZone = moveZone = nullptr; }

  /// Puts it under the finger, as far as it may go.
  void MoveTo(Vec2 point);

  SaveType saveType = SaveType::Scale;
  bool haveScale = true;
  bool haveTransparent = true;
  bool limitMoveZone = false;  ///< stays in the left half, below `limitLine`
  Ref<Object> limitLine;
  Ref<CustomizeUIObj> moveJoystick;  ///< kept below a `LeftZone`

 private:
  Rect& Tr() const { return *Get<Rect>(); }

  float minWidth = 65, maxWidth = 300;
  float minScale = 0.7f, maxScale = 2;

  // What a `LeftZone` divides. It hangs from the screen's top.
  Ref<Rect> tpFireZone;
  Ref<Rect> moveZone;
};

/// On a copy in the editor: a touch selects it, and it follows the finger.
class CustomizeUIDrag final : public PointerHandler {
 public:
  Drag Drags() const override { return Drag::atOnce; }
  void OnPointerDown(const Finger& finger) override;
  void OnDrag(const Finger& finger) override { Get<CustomizeUIObj>()->MoveTo(finger.position); }
};

/// A touch beside the controls puts the sliders away.
class CustomizeUIBackgorund final : public PointerHandler {
 public:
  void OnPointerDown(const Finger&) override;
};

}  // namespace df
