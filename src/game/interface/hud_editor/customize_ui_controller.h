#pragma once

#include <vector>

#include "game/interface/hud_editor/customize_ui_obj.h"

namespace df {

class Button;
class Slider;

/// The editor of the HUD's layout. It shows a copy of each control that has a `CustomizeUIObj`; applying hands the
/// copies' layout to the controls and saves it under their names.
class CustomizeUIController final : public Component {
 public:
  static inline PeerLocal<Ref<CustomizeUIController>> Instance;

  static void Describe(Type<CustomizeUIController>& type);

  /// Makes the copies and loads the saved layout, once. A damaged one is replaced with the defaults.
  void Init();

  /// From either copy of the settings, to which `Close` returns.
  void Open();
  void Apply();
  void SetDefaults();
  void RollBack();

  /// Asks first if there are changes.
  void Close();

  void SetChanges() { SetHasChanges(true); }
  void LinkSliders(CustomizeUIObj& control);
  void DisableSliders();

 private:
  struct ObjectsPair {
    Ref<CustomizeUIObj> setupObj;
    Ref<CustomizeUIObj> gameObj;
    CustomUIParameters defaultValues;
  };

  void OnWake() override;
  void LateUpdate() override;
  void MakeCopies();
  void Load();
  void SetHasChanges(bool on);

  Ref<Object> hud;
  Ref<Object> copies;  // inactive until they have been stripped of what they do
  Ref<Button> applyButton;
  Ref<Slider> sliderScale, sliderTrans;
  float slidersOffset = 40;  // from the control's edge

  std::vector<ObjectsPair> allUIObjects;
  Ref<CustomizeUIObj> selected;
  int slidersPlace = 0;  // of those tried, first the size above and the opacity below
  std::string backPortalName;
  bool inited = false;
  bool hasChanges = false;
};

}  // namespace df
