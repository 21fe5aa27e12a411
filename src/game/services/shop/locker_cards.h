#pragma once

#include "game/services/shop/held_icon.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/theme.h"

namespace df {

class Label;
class Picture;
struct CosmeticObject;

/// A card of the locker. A tap on a skin's card chooses the skin.
class SelectCharacter : public PointerHandler {
 public:
  static void Describe(Type<SelectCharacter>& type);

  /// Only a gesture has a `gameIcon`. The pictures follow when they have loaded, and then it is `setupped`.
  void SetupCharacter(const CosmeticObject& cosmetic, const std::string& title, bool isRented,
                      const ImageRef& gameIcon);
  void Select(bool displayOnly);
  void Deselect() { Mark(false, rented ? defaultRentColor : defaultColor); }
  void Clear();

  const std::string& BaseName() const { return baseName; }
  const Sprite& GameSprite() const { return gameSprite; }
  bool Rented() const { return rented; }
  std::string CharacterName() const;

  bool setupped = false;

 private:
  void Mark(bool selected, Color color);

  bool isCharacter = true;
  std::string baseName;
  Sprite gameSprite;
  Ref<Picture> mainImage;
  Ref<Picture> selectArrow;
  Ref<Picture> selectFrame;
  UiColor selectedColor, selectedRentColor, defaultColor, defaultRentColor;
  Ref<Label> characterName;
  HeldIcon spriteReference, gameSpriteReference;
  bool rented = false;
};

/// A gesture's card: a tap previews it, and it can be dragged onto the wheel.
class InventoryGesture final : public SelectCharacter {
 public:
  static void Describe(Type<InventoryGesture>& type);

  void PreviewGesture();

  Drag Drags() const override { return Drag::afterThreshold; }
  void OnBeginDrag(const Finger&) override;
};

/// One slot of the locker's wheel. Its siblings are the others, in order.
class InventoryWheelGesture final : public Component {
 public:
  static void Describe(Type<InventoryWheelGesture>& type);

  /// Numbers this slot and its siblings, and turns each to its place.
  void InitAll();

  /// Stores the gesture here, and takes it out of any other slot.
  void SetGesture(InventoryGesture& card);
  void SetGestureVisual(InventoryGesture& card);
  void SetEmptyVisual();
  void Clear();

  Ref<InventoryGesture> ig;

 private:
  void Init(int slot, float angle);

  int id = 0;
  Ref<Picture> mainImage;
  Ref<Object> emptyFrame;
  Ref<Label> emptyText;
  Ref<Picture> bg;
  UiColor selectedColor, rentColor;
};

}  // namespace df
