#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/template.h"
#include "platform/ui/theme.h"

namespace df {

class Button;
class InventoryItemVisual;
class Label;
class PlayerCraft;
class Progress;
class TextField;
class VerticalLine;
struct CraftBase;

/// The crafting screen ("interface/craft/screen"): the recipes, and the chosen one with what it takes. It only asks and
/// shows; a craft runs on the server, also while the screen is closed.
class CraftPanel final : public Component {
 public:
  static void Describe(Type<CraftPanel>& type);

  static inline PeerLocal<Ref<CraftPanel>> Instance;

  /// Shows everything anew from the player's counts.
  void Refresh();
  void CraftAnimation(float seconds);
  void StopCraft();

 private:
  void OnWake() override;
  void OnEnable() override { opening = true; }
  void OnDisable() override;
  void Update() override;

  void OpenCraft();
  void BuildList();
  void InspectItem(int id);
  void SetupResources(const PlayerCraft& player, const CraftBase& craft);
  void SetCraftCount(bool less) { ChooseCount(curCraftCount + (less ? -1 : 1)); }
  void CraftCountChange(const std::string& text);
  void SetMaxCraftCount();
  void ChooseCount(int count);
  void SetRecipe(bool previous);
  void SelectCategory(std::string category);
  void CraftOrStop();

  Ref<VerticalLine> craftCategoriesLine;
  Ref<TextField> searchFilter;
  Ref<Object> tableItems;  // child i is the button of recipe i
  Template recipeButton;
  Ref<Object> inspectView;
  Ref<Label> craftItemName;
  Ref<Label> craftItemDescription;
  Ref<Label> craftItemCraftTime;
  Ref<Label> craftItemCraftCount;
  Ref<InventoryItemVisual> vis;
  Ref<Object> resourcesRows;  // a child for each place of a recipe
  UiColor resHaveColor;
  UiColor resHaventColor;
  Ref<TextField> craftCount;
  Ref<Object> bPrev;
  Ref<Object> bNext;
  Ref<Label> timer;
  Ref<Button> craftButton;
  Ref<Progress> craftButtonProgress;

  bool opening = false;
  std::string curCategory = "all";
  int curInspectId = -1;
  int curCraftRecipe = 0;
  int curCraftCount = 1;

  int curCrafting = -1;  // the recipe that was asked for
  double craftStart = 0;
  float craftTime = 0;
};

}  // namespace df
