#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/template.h"
#include "platform/tween/tween.h"
#include "platform/ui/theme.h"

namespace df {

class Label;
class Picture;
class ScrollView;
struct ConstructionBase;
struct ItemBase;

/// Scrolls the costs panel of the construction wheel from one set of tools to the next, on the secondary button.
class ContrWheelScroller final : public Component {
 public:
  static void Describe(Type<ContrWheelScroller>& type);

  /// Shows that row at once, as soon as the rows are laid out.
  void SetMoveContent(int val);

  std::vector<float> positions;
  float distance = 0;
  Ref<ScrollView> scrollbar;
  float snapGravity = 0.3f;
  int curElement = 0;
  int lastChildCount = 0;

 private:
  void OnWake() override;
  void Update() override;
  void MoveContent();
  void Calculate();
  Routine SetMoveContentCor(int val);

  Tween tween;
  RoutineHandle moving;
};

/// The radial menu of the constructions: a sector for each, coloured by whether the player has what it takes, a
/// cancel zone in the middle and the costs of the sector under the finger. Letting go starts placing it.
class ConstructionWheelController final : public Component {
 public:
  static void Describe(Type<ConstructionWheelController>& type);

  static inline PeerLocal<Ref<ConstructionWheelController>> Instance;

  /// Whole degrees of a sector for that many constructions.
  static int SectorDegrees(int count) { return count > 0 ? 360 / count : 0; }

  /// The sector that holds an angle, in degrees clockwise from the top, given the sectors' upper bounds.
  static int SectorAt(const std::vector<float>& bounds, float angle);

  /// The tool rows of the costs panel: row k takes from each group its k-th tool, or its last.
  static std::vector<std::vector<const ItemBase*>> ToolSets(const ConstructionBase& construction);

  void ResetAll();
  void ResetCan();
  void SetCanBeConstructed(int i, bool val);
  void StartBuild();
  void SetupWheel();

  /// Shows the wheel, nothing selected, and hides it without a choice.
  void Show();
  void Hide();

  Ref<ContrWheelScroller> CWS;
  std::vector<const ConstructionBase*> constructions;
  UiColor defaultCanColor, defaultCantColor;
  UiColor selectedCanColor, selectedCantColor;
  Ref<Picture> selection;
  Ref<Object> elementsParent;
  std::vector<Ref<Picture>> elements;
  std::vector<bool> elementsCan;
  int wheelsCount = 0;
  Template wheelElement;
  std::vector<float> maxWheelValues;
  Ref<Label> centerText;
  Ref<Object> arrow;
  Template toolPanelPrefab, elementPrefab;
  Ref<Object> matsPanel, spliLine, toolsPanel, toolsContent, changeText;
  UiColor resHaveColor, resHaventColor;
  int curSelected = -1;
  Vec2 cursorPos;
  bool isCancel = false;
  int selectedConstruction = 0;

 private:
  void OnWake() override;
  void OnEnable() override;
  void Update() override;
  void CheckCover();
  void SelectCover();
  void PaintAll();
  void DisableResources();
  Routine SetupResources(const ConstructionBase* construction);
  Object& AddElement(Object& parent, const ItemBase& item, bool held, const std::string& count);

  RoutineHandle resources;
  bool pressed = false;  // the release of the button that opened the wheel does not count
};

}  // namespace df
