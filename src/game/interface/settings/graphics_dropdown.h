#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace df {

class Dropdown;
class ToggleControl;

/// The quality level and the frame rate, in both copies of the settings. The lowest level runs at 30 frames a second
/// and the others at 60, unless the player chooses for himself.
class GraphicsDropdown final : public Component {
 public:
  struct GraphicLevel {
    static void Describe(Type<GraphicLevel>& type) { type.Field("levelNameLocId", &GraphicLevel::levelNameLocId); }

    void Localize();
    const std::string& GetLevelName() const { return levelName; }

    std::string levelName;
    std::string levelNameLocId;
  };

  static void Describe(Type<GraphicsDropdown>& type);

  void SetGraphics(int newLevel);
  void SetCustomFpsEnable(bool val);
  void SetCustomFpsRate(int option);

 private:
  void OnEnable() override { LanguageChanged(); }
  void OnStart() override;
  void LanguageChanged();
  void ApplyFrameRate() const;

  Ref<Dropdown> dropdownMainMenu;
  Ref<Dropdown> dropdownGame;
  std::vector<GraphicLevel> graphicsLevels;
  Ref<ToggleControl> customFpsControlMainMenu;
  Ref<ToggleControl> customFpsControlGameMenu;
  Ref<Dropdown> dropdownFpsMainMenu;
  Ref<Dropdown> dropdownFpsGameMenu;
  int curSettingsFps = 30;
};

}  // namespace df
