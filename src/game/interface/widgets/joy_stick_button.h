#pragma once

#include "platform/ui/pointer_handler.h"

namespace df {

class Picture;

/// A fire button that also aims: the finger that holds it works the stick or pad on the same object. However the hold
/// ends, the weapon stops.
class JoyStickButton final : public PointerHandler {
 public:
  static void Describe(Type<JoyStickButton>& type);

  void OnPointerDown(const Finger&) override;
  void OnPointerUp(const Finger&) override { Release(); }

 private:
  void OnStart() override;
  void OnDisable() override;
  void Update() override;
  void Release();

  UiColor defaultColor;
  UiColor pressedColor;
  Ref<Picture> buttonImage;
  bool hold = false;
};

}  // namespace df
