#pragma once

#include "game/services/shop/held_icon.h"

namespace df {

class Button;
class Label;
class Picture;
class RentLogic;

/// The card of one track in the rent popup, with the button for its advertisements.
class RentUI final : public Component {
 public:
  static void Describe(Type<RentUI>& type);

  void Setup(RentLogic& track);

 private:
  void OnDestroy() override { icon.Release(); }

  void Refresh();
  void SetupButton();
  void SetupSprite();
  void OnCurTimerTick(double seconds);
  void OnTotalTimerTick(double seconds);
  void Watch();

  RentLogic* rentLogic = nullptr;  // lasts as long as the peer
  Ref<Object> loading;
  Ref<Object> skull;
  Ref<Label> deathsCount;
  Ref<Picture> objectImage;
  Ref<Object> goEmpty;
  Ref<Label> tName;
  Ref<Label> watchCount;
  Ref<Label> timer;
  Ref<Button> bWatch;
  Ref<Label> tWatch;
  HeldIcon icon;
};

}  // namespace df
