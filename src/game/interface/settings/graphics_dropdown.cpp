/*
 * Keeps the main menu's and the in-game copy of the graphics settings alike, and turns them into a
 * quality level and a target frame rate. A change in either copy enters through one of the three
 * public setters. These bring both copies into step before ApplyFrameRate runs, as that reads the
 * in-game controls alone.
 */
#include "game/interface/settings/graphics_dropdown.h"

#include "game/interface/settings/toggle_control.h"
#include "platform/localization/localization.h"
#include "platform/render/graphics.h"
#include "platform/storage/preferences.h"
#include "platform/ui/dropdown.h"

namespace df {

using Self = GraphicsDropdown;

REGISTER_COMPONENT(GraphicsDropdown);

namespace {

// Serves both a quality level and an option of the frame rate lists: 0 gives 30, and 1 or more
// gives 60.
int RateOf(int levelOrOption) { return levelOrOption == 0 ? 30 : 60; }

void Store(std::string_view key, int value) {
  Preferences::SetInt(key, value);
  Preferences::Flush();
}

}  // namespace

void GraphicsDropdown::GraphicLevel::Localize() { levelName = Localization::Get(levelNameLocId); }

void GraphicsDropdown::Describe(Type<GraphicsDropdown>& type) {
  type.Field("dropdownMainMenu", &Self::dropdownMainMenu);
  type.Field("dropdownGame", &Self::dropdownGame);
  type.Field("graphicsLevels", &Self::graphicsLevels);
  type.Field("customFpsControlMainMenu", &Self::customFpsControlMainMenu);
  type.Field("customFpsControlGameMenu", &Self::customFpsControlGameMenu);
  type.Field("dropdownFpsMainMenu", &Self::dropdownFpsMainMenu);
  type.Field("dropdownFpsGameMenu", &Self::dropdownFpsGameMenu);
}

void GraphicsDropdown::OnStart() {
  Localization::LanguageChanged().Add(this, &Self::LanguageChanged);
  for (const auto& list : {dropdownMainMenu, dropdownGame}) list->changed.Add(this, &Self::SetGraphics);
  for (const auto& list : {dropdownFpsMainMenu, dropdownFpsGameMenu}) list->changed.Add(this, &Self::SetCustomFpsRate);
  for (const auto& row : {customFpsControlMainMenu, customFpsControlGameMenu}) {
    row->method = std::bind_front(&Self::SetCustomFpsEnable, this);
  }
  LanguageChanged();
}

void GraphicsDropdown::LanguageChanged() {
  std::vector<std::string> names;
  for (GraphicLevel& level : graphicsLevels) {
    level.Localize();
    names.push_back(level.GetLevelName());
  }
  for (const auto& list : {dropdownMainMenu, dropdownGame}) list->SetOptions(names);
}

void GraphicsDropdown::SetGraphics(int newLevel) {
  newLevel = std::clamp(newLevel, 0, Graphics::kQualityLevelCount - 1);
  // Set quietly, so that the lists do not report the change and call this method again.
  for (const auto& list : {dropdownMainMenu, dropdownGame}) list->SetValueQuietly(newLevel);
  Graphics::SetQuality(newLevel);
  // Remembered even while a custom rate is in force, so that switching the custom rate off falls
  // back to the rate of the current level.
  curSettingsFps = RateOf(newLevel);
  ApplyFrameRate();
  Store("GraphicsSettings", newLevel);
}

void GraphicsDropdown::SetCustomFpsEnable(bool val) {
  // A click flips curState only in its own row, so both rows are set before ApplyFrameRate reads
  // the in-game one.
  for (const auto& row : {customFpsControlMainMenu, customFpsControlGameMenu}) row->SetToggle(val, false);
  for (const auto& list : {dropdownFpsMainMenu, dropdownFpsGameMenu}) list->SetInteractable(val);
  ApplyFrameRate();
  Store("CustomFpsEnable", val);
}

void GraphicsDropdown::SetCustomFpsRate(int option) {
  Log::Message("set custom fps rate: {}", option);
  // While the custom rate is off, an option is neither mirrored to the other list nor stored.
  if (customFpsControlGameMenu->curState) {
    for (const auto& list : {dropdownFpsMainMenu, dropdownFpsGameMenu}) list->SetValueQuietly(option);
    Store("CustomFpsRate", option);
  }
  ApplyFrameRate();
}

void GraphicsDropdown::ApplyFrameRate() const {
  Graphics::Settings().targetFrameRate =
      customFpsControlGameMenu->curState ? RateOf(dropdownFpsGameMenu->Value()) : curSettingsFps;
}

}  // namespace df
