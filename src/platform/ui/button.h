#pragma once

#include "platform/scene/scene_event.h"
#include "platform/ui/selectable.h"

namespace df {

/// A button. With an `action` it is also a touch control of that name (see `Controls`), and that action's keys work it.
class Button : public Selectable {
 public:
  static void Describe(Type<Button>& type);

  /// The button, shown or not, whose `id` is "category/name".
  static Ref<Button> Find(std::string_view category, std::string_view name);

  /// Raised for every click of any button, as for a sound.
  static Event<Button&>& AnyClicked();

  /// Does what a click does, unless it is greyed out.
  void Click();

  void SetInteractable(bool on) override;
  void OnPointerDown(const Finger&) override;
  void OnPointerUp(const Finger&) override;
  void OnPointerClick(const Finger&) override { Click(); }

  Event<> clicked;
  SceneEvent onClick;
  SceneEvent onPress;
  std::string send;  ///< an event for the `ScreenGraph`
  std::string action;
  bool back = false;  ///< the back key clicks it while it is the frontmost such button

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnKey(bool down);
  void Offer(bool on);

  std::string id;
  int fingers = 0;
  bool offered = false;
};

/// Escape, and a phone's back button.
namespace BackButton {
void SetEnabled(bool on);
void Press();
}  // namespace BackButton

}  // namespace df
