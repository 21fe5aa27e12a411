#pragma once

#include <string>
#include <vector>

#include "platform/scene/scene_event.h"
#include "platform/ui/pointer_handler.h"

namespace df {

class Dropdown;
class Label;

/// The choice of language, beside its dropdown. Each name finds its own font, as all text does.
class SelectLanguage final : public PointerHandler {
 public:
  static void Describe(Type<SelectLanguage>& type);

  /// Takes up the language that the player chose; at the first launch the system's, if the game has it.
  static void RestoreLanguage();

  /// Fills `testText` with every translation, to judge the fonts by.
  void SetupTestTests();

  void OnPointerClick(const Finger&) override { StartRoutine(Show()); }

 private:
  void OnWake() override;
  void AddLanguages();
  void DropdownChanged(int index);
  Routine Show();
  void OnClose();

  std::vector<std::string> languages;
  Ref<Dropdown> dropdown;
  Ref<Rect> dropdownFix;  // the shadow of the open list
  Ref<Label> testText;
};

/// Tells when the open list of a dropdown, which it sits on, has gone.
class DropdownEvents final : public Component {
 public:
  Event<> closeEvent;

 private:
  void OnDestroy() override {
    if (GetObject().Name() == "Dropdown List") closeEvent();
  }
};

}  // namespace df
