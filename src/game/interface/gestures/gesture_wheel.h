#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/theme.h"

namespace df {

class Group;
class InventoryGesture;
class Label;
class Picture;

/// Opens and closes the gesture wheel, and slides a hint in and out when it opens.
class ShowGestures final : public Component {
 public:
  static void Describe(Type<ShowGestures>& type);

  /// Ignored while the last hint runs.
  void ShowMeme();
  void HideMeme();

 private:
  Ref<Group> meme;
  Ref<Object> ps;  // sparkles when the hint has arrived
  Vec3 startPos, endPos;
  float moveDuration = 0.2f;
  float waitTime = 0.8f;
  bool isRunning = false;
};

/// One sector of the wheel, which plays the slot of its number. It is turned about the wheel's middle.
class WheelElement final : public Component {
 public:
  void Init(int slot, float angle);
  void Enable(const InventoryGesture& ig);
  void Disable();
  void Play() const;
  void SetSelect(Color tint, float scale);

  bool isActive = false;
  std::string showName;

 private:
  int id = 0;
  Ref<Picture> mainImage;
};

/// The wheel of the twelve gestures in play. A release plays the sector that the pointer is in, or in the middle
/// cancels.
class WheelController final : public Component {
 public:
  static void Describe(Type<WheelController>& type);

  /// For degrees clockwise from straight up.
  static int SectorAt(float angle);

  /// Copies the locker's wheel.
  void SetupWheel();

  /// Empties that sector, unless it is -1.
  void UpdateWheel(int id);

 private:
  static constexpr int cells = 12;
  static constexpr float kSector = 360.f / cells;

  void OnWake() override;
  void OnEnable() override { pressed = false; }
  void Update() override;
  void CheckCover();
  void PlayGesture();

  Ref<ShowGestures> SG;
  Ref<Object> inventorytGestureWheelContent;
  std::vector<Ref<WheelElement>> elements;
  UiColor selectedColor, defaultColor;
  Ref<Object> arrow;
  Ref<Label> gestureName;
  int selectedGesture = -1;  // -1 in the middle
  bool pressed = false;      // the release that opened the wheel does not count
};

}  // namespace df
