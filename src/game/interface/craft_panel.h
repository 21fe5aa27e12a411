#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"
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

namespace Extensions {

enum class Comparison { exact, ignoreCase };

/// Whether `value` occurs in `text`; ignoring case lowers Latin and Cyrillic capitals on both sides.
bool CaseInsensitiveContains(std::string_view text, std::string_view value,
                             Comparison comparison = Comparison::ignoreCase);

}  // namespace Extensions

/// The crafting screen ("interface/craft/screen"): the recipes, and the chosen one with what it takes. It only asks and
/// shows; a craft runs on the server, also while the screen is closed.
class CraftPanel final : public Component {
 public:
  static void Describe(Type<CraftPanel>& type);

  static inline PeerLocal<Ref<CraftPanel>> Instance;

  /// The server has filled the player's counts: the list is built anew one frame later.
  void OpenCraftCallback();
  /// The counts changed while the screen is open (they travel apart from the answers, and may come after them).
  void CountsChanged();
  void ResetCraft();
  void CraftAnimation(float seconds);
  void StopCraft();

  /// One place of a recipe: what it is, how many it takes and how many are held.
  struct Row {
    Ref<Object> rowGo;
    Ref<Label> amount;
    Ref<Label> name;
    Ref<Label> need;
    Ref<Label> have;
  };

 private:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OpenCraft();
  Routine BuildList();
  void RemoveItems();
  void InspectItem(const CraftBase* recipe, int id);
  void CheckCraft();
  void CheckCraftCount();
  void SetupResources();
  void SetupRow(bool shown, int row, const std::string& name, int need, int have);
  void SetupPrevNextButtons();
  void SetCraftCount(bool less);
  void CraftCountChange(const std::string& text);
  void SetRecipe(bool previous);
  void SetMaxCraftCount();
  void Craft();
  void StopCraftCommand();
  Routine Countdown(float seconds);
  Routine StopRoutine();
  void SelectCategory(std::string category);
  void SearchFilter(const std::string& text, bool reselect);
  void SearchFilter(const std::string& text) { SearchFilter(text, true); }
  void ShowButtonsLike(const PlayerCraft& player);
  void ListenToCraftButton(void (CraftPanel::*listener)());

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
  Ref<Object> ingredients;         // a child for each place of a recipe
  std::vector<Row> resourcesRows;  // made from them
  UiColor resHaveColor;
  UiColor resHaventColor;
  Ref<TextField> craftCount;
  Ref<Object> bPrev;
  Ref<Object> bNext;
  Ref<Label> timer;
  Ref<Button> craftButton;
  Ref<Progress> craftButtonProgress;

  std::vector<const CraftBase*> allcrafts;  // the index is the recipe's id on the server
  const CraftBase* curCrafting = nullptr;
  const CraftBase* curInspect = nullptr;
  int curInspectId = -1;
  int curCraftCount = 1;
  int curCraftRecipe = 0;
  bool crafting = false;
  RoutineHandle craftingCor;
  std::map<const CraftBase*, int> filteredCrafts;
  std::string curCategory = "all";

  double craftEnd = 0;     // when the running countdown reaches 0, to take it up again after the screen was closed
  float craftSeconds = 0;  // the whole of it
};

}  // namespace df
