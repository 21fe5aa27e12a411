/*
 * Runs the radial construction menu and the costs panel beside it. While the wheel is open, Update
 * follows the pointer: CheckCover decides between cancelling and pointing at a sector, SelectCover
 * highlights that sector, and a change of sector starts the SetupResources routine, which fills
 * the costs and tells the scroller which tool row to show. Letting go ends in StartBuild, which
 * acts on the last state CheckCover left. The vectors constructions, elements, elementsCan and
 * maxWheelValues share one index, the sector, and SetupWheel rebuilds them together.
 */
#include "game/interface/construction_wheel.h"

#include <algorithm>

#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/interface/ui_manager.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/records/layers.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/scroll_view.h"

namespace df {
namespace {

// Side of a material tile when the construction needs no tools and the materials have the panel to
// themselves.
constexpr float kMaterialsOnlySize = 200;

Ref<PlayerCraft> LocalPlayer() { return UIManager::Instance ? UIManager::Instance->PC : nullptr; }

// Without a local player nothing counts as held, so costs appear in the colour for missing items.
bool Held(const ItemBase& item, int count) {
  const Ref<PlayerCraft> player = LocalPlayer();
  return player && player->PlayerHasItems(item, count);
}

}  // namespace

REGISTER_COMPONENT(ContrWheelScroller);
REGISTER_COMPONENT(ConstructionWheelController);

void ContrWheelScroller::Describe(Type<ContrWheelScroller>& type) {
  type.Field("scrollbar", &ContrWheelScroller::scrollbar);
  type.Field("snapGravity", &ContrWheelScroller::snapGravity);
}

void ContrWheelScroller::OnWake() {
  positions.clear();
  curElement = 0;
  distance = 0;
  if (scrollbar) scrollbar->SetValue(0);
}

void ContrWheelScroller::Update() {
  if (Input::SecondaryDown()) MoveContent();
  // Positions depend on the number of rows alone, so rows replaced by as many others need no new
  // calculation.
  if (scrollbar && scrollbar->Content().ChildCount() != lastChildCount) Calculate();
}

void ContrWheelScroller::MoveContent() {
  // Positions are filled only by Calculate, which Update calls once there is a scrollbar, so this
  // check covers a missing scrollbar as well.
  if (positions.empty()) return;
  // Wraps from the last row to the first.
  curElement = (curElement + 1) % static_cast<int>(positions.size());
  tween.Kill();
  const float from = scrollbar->Value(), to = positions[curElement];
  // Starts from wherever a killed tween left the scrollbar. The outBack ease takes share a little
  // past 1 before it settles, so the value overshoots its target for a moment.
  tween = Tweens::Run(*scrollbar, snapGravity, [this, from, to](float share) {
            scrollbar->SetValue(from + (to - from) * share);
          }).SetEase(Ease::outBack);
}

// Spreads the rows evenly from 1 for the first down to 0 for the last. Five rows give a distance
// of 0.25 and the positions 1, 0.75, 0.5, 0.25, 0. A single row gets 0, and no rows leave the list
// empty.
void ContrWheelScroller::Calculate() {
  const int rows = scrollbar->Content().ChildCount();
  positions.clear();
  distance = rows > 1 ? 1.f / static_cast<float>(rows - 1) : 0;
  for (int i = 0; i < rows; ++i) positions.push_back(static_cast<float>(rows - 1 - i) * distance);
  scrollbar->SetValue(0);
  lastChildCount = rows;
}

// The latest request wins: a running tween or an earlier waiting routine would otherwise move the
// scrollbar again afterwards.
void ContrWheelScroller::SetMoveContent(int val) {
  tween.Kill();
  moving.Stop();
  moving = StartRoutine(SetMoveContentCor(val));
}

// Waits until Update has calculated positions for the present rows, which may have been added this
// very frame. With no rows it goes on waiting until some appear or another request stops it.
Routine ContrWheelScroller::SetMoveContentCor(int val) {
  while (positions.empty() || scrollbar->Content().ChildCount() != lastChildCount) co_await NextFrame();
  // The wait above ensures at least one position; with none the upper limit would be -1, below the
  // lower one.
  curElement = std::clamp(val, 0, static_cast<int>(positions.size()) - 1);
  scrollbar->SetValue(positions[curElement]);
}

void ConstructionWheelController::Describe(Type<ConstructionWheelController>& type) {
  type.Field("CWS", &ConstructionWheelController::CWS);
  type.Field("defaultCanColor", &ConstructionWheelController::defaultCanColor);
  type.Field("defaultCantColor", &ConstructionWheelController::defaultCantColor);
  type.Field("selectedCanColor", &ConstructionWheelController::selectedCanColor);
  type.Field("selectedCantColor", &ConstructionWheelController::selectedCantColor);
  type.Field("selection", &ConstructionWheelController::selection);
  type.Field("elementsParent", &ConstructionWheelController::elementsParent);
  type.Field("wheelElement", &ConstructionWheelController::wheelElement);
  type.Field("centerText", &ConstructionWheelController::centerText);
  type.Field("arrow", &ConstructionWheelController::arrow);
  type.Field("toolPanelPrefab", &ConstructionWheelController::toolPanelPrefab);
  type.Field("elementPrefab", &ConstructionWheelController::elementPrefab);
  type.Field("matsPanel", &ConstructionWheelController::matsPanel);
  type.Field("spliLine", &ConstructionWheelController::spliLine);
  type.Field("toolsPanel", &ConstructionWheelController::toolsPanel);
  type.Field("toolsContent", &ConstructionWheelController::toolsContent);
  type.Field("changeText", &ConstructionWheelController::changeText);
  type.Field("resHaveColor", &ConstructionWheelController::resHaveColor);
  type.Field("resHaventColor", &ConstructionWheelController::resHaventColor);
  type.Operation("StartBuild", &ConstructionWheelController::StartBuild);
  type.Operation("Hide", &ConstructionWheelController::Hide);
}

// Bounds must ascend. With 8 constructions they are 22.5, 67.5 and so on up to 337.5: an angle of
// 30 falls in sector 1, and exactly 22.5 does too, because a bound belongs to the next sector. An
// angle of 350 is above them all and comes round to sector 0, which straddles the top.
int ConstructionWheelController::SectorAt(const std::vector<float>& bounds, float angle) {
  const auto above = std::ranges::find_if(bounds, [angle](float bound) { return bound > angle; });
  return above == bounds.end() ? 0 : static_cast<int>(above - bounds.begin());
}

void ConstructionWheelController::OnWake() {
  // The first wheel stays the instance; a later one destroys itself before it lays anything out.
  if (Instance) return Destroy();
  Instance = this;
  selection->GetObject().SetActive(false);
  SetupWheel();
}

// The catalogue is the same on every peer and fixed while the game runs, so the sectors are laid out once.
void ConstructionWheelController::SetupWheel() {
  // Without a database the wheel has no sectors, and CheckCover treats that as cancelling. Show
  // lays it out again once the database has a different list.
  constructions =
      ItemsDatabase::_instance ? ItemsDatabase::_instance->constructions : std::vector<const ConstructionBase*>{};
  elementsParent->DestroyChildren();
  elements.clear();
  maxWheelValues.clear();
  wheelsCount = static_cast<int>(constructions.size());
  // A new layout forgets what could be built, so SetCanBeConstructed has to be called again after
  // it.
  elementsCan.assign(wheelsCount, false);
  // Whole degrees leave a remainder for some counts: 7 constructions get 51 each, and the 3
  // degrees left over go to sector 0 through SectorAt.
  const int sector = SectorDegrees(wheelsCount);
  selection->SetFillAmount(static_cast<float>(sector) / 360);
  for (int i = 0; i < wheelsCount; ++i) {
    Object& element = wheelElement.Instantiate(&*elementsParent);
    element.SetName("Sector" + std::to_string(i));
    element.SetLocalPosition({});
    element.SetLocalEuler({0, 0, static_cast<float>(-i * sector)});
    Object& icon = element.Child(0);
    // Undoes the turn of the sector, so that the icon stands upright.
    icon.SetLocalEuler({0, 0, static_cast<float>(i * sector)});
    const Ref<Picture> picture = icon.Find("Icon")->Get<Picture>();
    picture->SetSprite(constructions[i]->sprite);
    picture->SetColor(defaultCantColor);
    elements.push_back(picture);
    // A sector is centred on its multiple of the angle, so its upper bound lies half a sector
    // further: for 45 degrees, sector 2 ends at 112.5.
    maxWheelValues.push_back(static_cast<float>(i * sector) + static_cast<float>(sector) / 2);
  }
}

// Touches the colours alone; the flags in elementsCan stay and come back with the next PaintAll.
void ConstructionWheelController::ResetAll() {
  for (const Ref<Picture>& element : elements) element->SetColor(defaultCantColor);
}

void ConstructionWheelController::ResetCan() { elementsCan.assign(elementsCan.size(), false); }

void ConstructionWheelController::SetCanBeConstructed(int i, bool val) {
  // Indices outside the present layout are ignored.
  if (i >= 0 && i < std::ssize(elementsCan)) elementsCan[i] = val;
}

void ConstructionWheelController::Show() {
  if (ItemsDatabase::_instance && ItemsDatabase::_instance->constructions != constructions) SetupWheel();
  // Makes the next SelectCover see a change of sector and fill the costs anew, even for the sector
  // shown last time.
  curSelected = -1;
  ScreenGraph::Send("OpenConstructions");
}

void ConstructionWheelController::Hide() { ScreenGraph::Send("CloseConstructions"); }

void ConstructionWheelController::OnEnable() {
  pressed = false;
  curSelected = -1;
  // Until CheckCover has looked at the pointer, StartBuild closes the wheel without placing
  // anything.
  isCancel = true;
  DisableResources();
}

// The release chooses what the finger was on, wherever the pointer is reported once it has gone. A click or a tap
// that comes and goes within one frame chooses where it was.
void ConstructionWheelController::Update() {
  const bool tapped = !pressed && Input::PointerDown();
  pressed = pressed || Input::PointerDown();
  const bool released = pressed && Input::PointerUp();
  // A press in one frame and a release in a later one keep the sector found in the frame before
  // the release. With both in one frame nothing has been looked up for this press yet, so
  // CheckCover runs first and StartBuild uses its result.
  if (!released || tapped) CheckCover();
  if (released) StartBuild();
}

void ConstructionWheelController::PaintAll() {
  for (int i = 0; i < std::ssize(elements); ++i) {
    elements[i]->SetColor(elementsCan[i] ? defaultCanColor : defaultCantColor);
  }
}

void ConstructionWheelController::CheckCover() {
  cursorPos = Input::PointerPosition();
  // Takes the highlight off the sector of the frame before; SelectCover then paints the current
  // one over it.
  PaintAll();
  const Ref<Object> hit = Canvas::ObjectAt(cursorPos, Layer::kInterfaceTarget);
  // A finger that has not touched the wheel yet points nowhere, and one on the close button chooses nothing.
  const bool idleFinger = !pressed && !Input::PointerHeld() && Input::UsingTouch();
  const Ref<Object> front = Canvas::ObjectAt(cursorPos);
  const bool onButton = front && front->GetInParents<Button>();
  bool inMiddle = false;
  // The tag may sit on a parent of the object that was hit, so the whole chain upwards is
  // searched.
  for (const Object* zone = hit.Get(); zone && !inMiddle; zone = zone->Parent()) {
    inMiddle = zone->Tag() == Tag::kActivateSphere;
  }
  // An empty wheel has to end here, because SelectCover indexes the sector vectors without
  // checking.
  if (inMiddle || idleFinger || onButton || wheelsCount == 0) {
    isCancel = true;
    arrow->SetActive(false);
    selection->GetObject().SetActive(false);
    selectedConstruction = -1;
    // The costs are cleared once, on leaving a sector, and not again in each frame spent on the
    // cancel zone.
    if (curSelected != -1) DisableResources();
    curSelected = -1;
    centerText->SetKey("UI/Main/Cancel");
    return;
  }
  arrow->SetActive(true);
  isCancel = false;
  SelectCover();
}

// Takes cursorPos as an offset from the middle of the wheel, with y pointing up.
void ConstructionWheelController::SelectCover() {
  const Vec2 direction = Length(cursorPos) < 0.00001f ? Vec2() : cursorPos / Length(cursorPos);
  // With x passed first, the angle runs clockwise from the top: a pointer to the right gives 90,
  // and one to the left gives -90, which becomes 270 below.
  float angle = glm::degrees(std::atan2(direction.x, direction.y));
  if (angle < 0) angle += 360;
  arrow->SetLocalEuler({0, 0, -angle});
  selectedConstruction = SectorAt(maxWheelValues, angle);

  const int sector = SectorDegrees(wheelsCount), halfSector = sector / 2;
  // Half a sector is added because sectors are centred on their angles. For sector 2 of 8 this is
  // 22 - 90 = -68, the half being cut to whole degrees.
  selection->GetObject().SetLocalEuler({0, 0, static_cast<float>(halfSector - sector * selectedConstruction)});
  selection->GetObject().SetActive(true);
  const bool can = elementsCan[selectedConstruction];
  elements[selectedConstruction]->SetColor(can ? selectedCanColor : selectedCantColor);
  centerText->SetText(constructions[selectedConstruction]->name);
  // Highlight and name are set in each frame, but the costs are rebuilt only for a new sector.
  if (selectedConstruction == curSelected) return;
  curSelected = selectedConstruction;
  // Two routines running at once would both add elements to the same panels.
  resources.Stop();
  resources = StartRoutine(SetupResources(constructions[curSelected]));
}

// The choice is not held to what the player has: the server asks for the material when the mark is built.
void ConstructionWheelController::StartBuild() {
  ScreenGraph::Send("CloseConstructions");
  // The close message has already gone out, so cancelling closes the wheel too. The range check
  // guards the index used below.
  if (isCancel || selectedConstruction < 0 || selectedConstruction >= wheelsCount) return;
  if (ConstructManager::Instance) {
    ConstructManager::Instance->WannaMarkup(selectedConstruction, constructions[selectedConstruction]);
  }
}

void ConstructionWheelController::DisableResources() {
  for (const Ref<Object>& panel : {matsPanel, spliLine, toolsPanel, changeText}) panel->SetActive(false);
  toolsContent->DestroyChildren();
  matsPanel->DestroyChildren();
}

Object& ConstructionWheelController::AddElement(Object& parent, const ItemBase& item, bool held,
                                                const std::string& count) {
  Object& element = elementPrefab.Instantiate(&parent);
  const Ref<Picture> icon = element.Find("Icon")->Get<Picture>();
  icon->SetSprite(item.pIcon);
  icon->SetColor(held ? resHaveColor : resHaventColor);
  const Ref<Object> countText = element.Find("Count");
  // Tools pass an empty count, which hides the label.
  countText->SetActive(!count.empty());
  countText->Get<Label>()->SetText(count);
  return element;
}

Routine ConstructionWheelController::SetupResources(const ConstructionBase* construction) {
  DisableResources();
  // Clearing and filling fall in different frames. The ChildCount checks below rely on the panel
  // holding just the new elements.
  co_await NextFrame();

  for (const auto& [material, count] : construction->materials) {
    if (!material) continue;
    Object& element = AddElement(*matsPanel, *material, Held(*material, count), "x" + std::to_string(count));
    if (construction->tools.empty()) element.Get<Rect>()->SetSize({kMaterialsOnlySize, kMaterialsOnlySize});
  }
  matsPanel->SetActive(matsPanel->ChildCount() > 0);
  if (construction->tools.empty()) co_return;

  const std::vector<std::vector<const ItemBase*>> sets = ToolSets(*construction);
  int shown = -1;
  for (int k = 0; k < std::ssize(sets); ++k) {
    Object& row = toolPanelPrefab.Instantiate(&*toolsContent);
    bool all = true;
    for (const ItemBase* tool : sets[k]) {
      const bool held = Held(*tool, 1);
      all = all && held;
      AddElement(row, *tool, held, "");
    }
    // Keeps the first row whose tools are all held. If there is none, shown stays -1 and the panel
    // opens at row 0.
    if (all && shown == -1) shown = k;
  }
  changeText->SetActive(sets.size() > 1);
  toolsPanel->SetActive(true);
  // The rows were added just now; the scroller does the waiting until it has counted them.
  CWS->SetMoveContent(std::max(shown, 0));
  // The line separates materials from tools, so it needs both to be there.
  spliLine->SetActive(matsPanel->ChildCount() > 0);
}

std::vector<std::vector<const ItemBase*>> ConstructionWheelController::ToolSets(const ConstructionBase& construction) {
  std::size_t count = 0;
  // The largest group sets the number of rows. Groups {a, b, c} and {h} give the rows a h, b h and
  // c h, the shorter group repeating its last tool.
  for (const auto& group : construction.tools) count = std::max(count, group.tools.size());
  std::vector<std::vector<const ItemBase*>> sets(count);
  for (std::size_t k = 0; k < count; ++k) {
    for (const auto& group : construction.tools) {
      // An empty group adds nothing to a row; its size less one would wrap round to a huge index.
      if (!group.tools.empty()) sets[k].push_back(group.tools[std::min(k, group.tools.size() - 1)]);
    }
  }
  return sets;
}

}  // namespace df
