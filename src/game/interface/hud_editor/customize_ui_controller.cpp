/*
 * Lets the player move, resize and fade the HUD's controls on copies of them, so that the real
 * ones change only when a layout is loaded or applied. Init makes the copies once and loads the
 * saved layout into both sides. Edits then touch the copies and set hasChanges; Apply carries them
 * to the HUD and the save file, and RollBack takes the HUD's values back. Close leaves at once if
 * nothing is pending and asks otherwise. While a control is selected, LateUpdate keeps its two
 * sliders where they hide the least.
 */
#include "game/interface/hud_editor/customize_ui_controller.h"

#include "game/records/singleton.h"
#include "platform/localization/localization.h"
#include "platform/storage/save_file.h"
#include "platform/ui/key_hint.h"
#include "platform/ui/layout.h"
#include "platform/ui/picture.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/slider.h"

namespace df {

REGISTER_COMPONENT(CustomizeUIController);

namespace {

template <class... Kinds>
bool IsAnyOf(const Component& component) {
  // The cast of a pointer gives null for another kind instead of throwing, and classes derived
  // from a listed kind count as that kind.
  return (dynamic_cast<const Kinds*>(&component) || ...);
}

/// Leaves a copy that has yet to wake with nothing but its looks.
void Strip(Object& copy) {
  // The hints go with their whole objects, and at once, so that the next search no longer finds
  // their components.
  for (const Ref<KeyHint>& hint : copy.GetAllInTree<KeyHint>()) hint->GetObject().DestroyNow();
  for (const Ref<Component>& component : copy.GetAllInTree<Component>()) {
    if (!IsAnyOf<Rect, Graphic, Group, Layout, CustomizeUIObj>(*component)) component->DestroyNow();
  }
  for (const Ref<Picture>& picture : copy.GetAllInTree<Picture>()) picture->solid = false;
}

}  // namespace

void CustomizeUIController::Describe(Type<CustomizeUIController>& type) {
  type.Field("hud", &CustomizeUIController::hud);
  type.Field("copies", &CustomizeUIController::copies);
  type.Field("applyButton", &CustomizeUIController::applyButton);
  type.Field("sliderScale", &CustomizeUIController::sliderScale);
  type.Field("sliderTrans", &CustomizeUIController::sliderTrans);
  type.Field("slidersOffset", &CustomizeUIController::slidersOffset);
  type.Operation("Open", &CustomizeUIController::Open);
  type.Operation("Apply", &CustomizeUIController::Apply);
  type.Operation("SetDefaults", &CustomizeUIController::SetDefaults);
  type.Operation("Close", &CustomizeUIController::Close);
}

void CustomizeUIController::OnWake() { ClaimInstance(Instance, this); }

void CustomizeUIController::Init() {
  // Later calls do nothing: a second pass would add another set of copies, and would take the
  // player's layout for the defaults.
  if (std::exchange(inited, true)) return;
  MakeCopies();
  try {
    Load();
  } catch (const std::runtime_error& error) {
    Log::Error("Cannot load settings control with error: {}", error.what());
    // Load may have thrown halfway, with some controls already set. SetDefaults puts back every
    // copy and marks a change, without which Apply would return before it reached the HUD and the
    // file.
    SetDefaults();
    Apply();
  }
  SetHasChanges(false);
}

void CustomizeUIController::MakeCopies() {
  Ref<CustomizeUIObj> border, stick;
  for (const Ref<CustomizeUIObj>& control : hud->GetAllInTree<CustomizeUIObj>()) {
    // The parent is activated at the end of this method. If it is inactive until then, no copy
    // wakes before Strip has removed its behaviour.
    Object& copy = control->GetObject().Instantiate(copies.Get());
    Strip(copy);
    copy.Add<CustomizeUIDrag>();
    copy.SetActive(true);
    // The defaults are read from the HUD's control here, before Load puts a saved layout on it.
    const ObjectsPair& pair = allUIObjects.emplace_back(copy.Get<CustomizeUIObj>(), control, control->GetRectValues());
    pair.setupObj->DetachZones();
    pair.setupObj->SetupObject(pair.defaultValues);
    if (control->saveType == CustomizeUIObj::SaveType::LeftZone) border = pair.setupObj;
    if (control->limitMoveZone) stick = pair.setupObj;
  }
  // Both are used unchecked, so the HUD needs a control saved as LeftZone and one with
  // limitMoveZone. If several match, the last one found counts.
  border->moveJoystick = stick;
  stick->limitLine = border->GetObject();
  copies->SetActive(true);
}

void CustomizeUIController::Load() {
  for (const ObjectsPair& pair : allUIObjects) {
    // The copy's object name is the key here and in Apply, so controls need distinct names, and
    // renaming one loses its saved place. The defaults stand in where there is no record.
    const auto record = SaveFile::Default().Load(pair.setupObj->GetObject().Name(), pair.defaultValues);
    pair.setupObj->SetupObject(record);
    pair.gameObj->SetupObject(record);
  }
}

// What was left unapplied when a death took the editor away is dropped.
void CustomizeUIController::Open() {
  Init();
  RollBack();
  DisableSliders();
  // Has to be read before the Send below changes the current screen. Close goes back by this
  // event.
  backPortalName = ScreenGraph::Current() == "PauseSettings" ? "OpenPauseSettings" : "OpenMainMenuSettings";
  ScreenGraph::Send("ButtonCustomize");
}

void CustomizeUIController::Apply() {
  if (!hasChanges) return;
  for (const ObjectsPair& pair : allUIObjects) {
    const CustomUIParameters record = pair.setupObj->GetRectValues();
    pair.gameObj->SetupObject(record);
    SaveFile::Default().Save(pair.setupObj->GetObject().Name(), record);
  }
  try {
    SaveFile::Default().Flush();
  } catch (const std::runtime_error& error) {
    // A failed write is only logged: the HUD already has the new layout, and the changes count as
    // applied.
    Log::Error("Saving CustomUi Error: {}", error.what());
  }
  SetHasChanges(false);
}

void CustomizeUIController::SetDefaults() {
  // Touches the copies alone, so the defaults can still be rolled back until Apply.
  for (const ObjectsPair& pair : allUIObjects) pair.setupObj->SetupObject(pair.defaultValues);
  DisableSliders();
  SetChanges();
}

void CustomizeUIController::RollBack() {
  for (const ObjectsPair& pair : allUIObjects) pair.setupObj->SetupObject(pair.gameObj->GetRectValues());
  SetHasChanges(false);
}

void CustomizeUIController::Close() {
  if (!hasChanges) return ScreenGraph::Send(backPortalName);
  // Either answer clears hasChanges before it calls Close again, so the second call leaves instead
  // of asking once more.
  const auto leaveAfter = [this](void (CustomizeUIController::*settle)()) {
    return [this, settle] {
      (this->*settle)();
      Close();
    };
  };
  Popup::Fetch("QuestionPopup")
      ->SetLabels(
          {Localization::Get("UI/Main/Confirmation"), Localization::Get("UI/Main/ConfirmationQuestion"), "", ""})
      .SetCallbacks({leaveAfter(&CustomizeUIController::Apply), leaveAfter(&CustomizeUIController::RollBack)})
      .Show();
}

void CustomizeUIController::SetHasChanges(bool on) {
  hasChanges = on;
  applyButton->SetInteractable(on);
}

void CustomizeUIController::LinkSliders(CustomizeUIObj& control) {
  // Drops the listeners of the control selected before, which would otherwise follow the sliders
  // too.
  DisableSliders();
  selected = control;
  slidersPlace = 0;
  sliderScale->GetObject().SetActive(control.haveScale);
  sliderScale->SetRange(control.SizeRange().x, control.SizeRange().y);
  // Set quietly, after the range, so that showing the current size does not count as a change.
  sliderScale->SetValueQuietly(control.Size());
  sliderScale->changed.Add(&control, &CustomizeUIObj::SetSize);
  sliderTrans->GetObject().SetActive(control.haveTransparent);
  sliderTrans->SetValueQuietly(control.Get<Group>()->Alpha());
  sliderTrans->changed.Add(&control, &CustomizeUIObj::SetTrans);
  for (const Ref<Slider>& slider : {sliderScale, sliderTrans})
    slider->changed.Add(this, [this](float) { SetChanges(); });
}

void CustomizeUIController::DisableSliders() {
  selected = nullptr;
  for (const Ref<Slider>& slider : {sliderScale, sliderTrans}) {
    slider->changed.Clear();
    slider->GetObject().SetActive(false);
  }
}

// The size's slider is above the control and the opacity's below. Where the screen ends, they share a side. Where that
// would hide another control or the editor's buttons, they go together above, below or beside the control,
// wherever they hide the least, and above all no control's middle.
void CustomizeUIController::LateUpdate() {
  if (!selected) return;
  // How far a slider's centre may lie from the middle of the screen: with an area of 1920 by 1080
  // and a slider of 400 by 60, 760 across and 510 up or down.
  const Vec2 size = sliderScale->GetRect().Size(), reach = (copies->Get<Rect>()->Size() - size) / 2.f;
  const Area control = selected->Get<Rect>()->ScreenArea();
  const auto onScreen = [&](Vec2 at) { return glm::clamp(at, -reach, reach); };

  float above = control.max.y + slidersOffset, below = control.min.y - slidersOffset;
  // The slider without room goes to the other's place, and the other moves on by one height. Say
  // the control spans 400 to 500 in height, the offset is 50, a slider is 60 high and reach.y is
  // 480: above would be 550, so it becomes 350 and below becomes 290.
  if (above > reach.y) above = std::exchange(below, below - size.y);
  if (below < -reach.y) below = std::exchange(above, above + size.y);
  // The offset runs to a slider's centre, so half the height comes off to get the gap, and half
  // the width is added for the centre beside the control: 50 - 30 + 200 = 220.
  const float x = control.Center().x, side = slidersOffset - size.y / 2 + size.x / 2;
  // There are nine places in a fixed order, which must not vary between frames because
  // slidersPlace keeps an index into them.
  std::vector<std::pair<Vec2, Vec2>> places{
      {{x, above}, {x, below}},
      {{x, control.max.y + slidersOffset + size.y}, {x, control.max.y + slidersOffset}},
      {{x, control.min.y - slidersOffset}, {x, control.min.y - slidersOffset - size.y}},
  };
  for (const float beside : {control.min.x - side, control.max.x + side}) {
    for (const float lift : {0.f, size.y, -size.y}) {
      const Vec2 middle(beside, control.Center().y + lift);
      places.emplace_back(middle + Vec2(0, size.y / 2), middle - Vec2(0, size.y / 2));
    }
  }

  std::vector<Area> others{applyButton->GetObject().Parent()->Get<Rect>()->ScreenArea()};
  for (const ObjectsPair& pair : allUIObjects) {
    const Object& copy = pair.setupObj->GetObject();
    if (pair.setupObj != selected && copy.Active() && pair.setupObj->saveType != CustomizeUIObj::SaveType::LeftZone)
      others.push_back(pair.setupObj->Get<Rect>()->ScreenArea());
  }
  // How many middles of other controls a slider hides, and then how much of them.
  using Hidden = std::pair<int, float>;
  const auto hidden = [&](const Slider& slider, Vec2 at) {
    Hidden sum{0, 0.f};
    if (!slider.GetObject().ActiveSelf()) return sum;
    for (const Area& other : others) {
      const Area slid = Area::Around(at, size), both = slid.Within(other);
      if (both.Empty()) continue;
      // Pairs compare by their first part, so one hidden middle outweighs any area: {0, 5000}
      // costs less than {1, 10}.
      sum.first += slid.Contains(other.Center());
      sum.second += both.Size().x * both.Size().y;
    }
    return sum;
  };
  const auto cost = [&](const std::pair<Vec2, Vec2>& place) {
    // Measured at the clamped positions, the same ones that the sliders are given below.
    const Hidden scale = hidden(*sliderScale, onScreen(place.first)),
                 trans = hidden(*sliderTrans, onScreen(place.second));
    return Hidden{scale.first + trans.first, scale.second + trans.second};
  };
  // While a control is dragged they stay where they are unless another place hides less, so that they do not flicker.
  const auto best = std::ranges::min_element(places, {}, cost);
  // Strictly less, so a tie keeps the present place. Among new places that tie, min_element takes
  // the earliest in the list.
  if (cost(*best) < cost(places.at(slidersPlace))) slidersPlace = static_cast<int>(best - places.begin());
  const auto& [scaleAt, transAt] = places[slidersPlace];
  sliderScale->GetObject().SetPosition(Vec3(onScreen(scaleAt), 0));
  sliderTrans->GetObject().SetPosition(Vec3(onScreen(transAt), 0));
}

}  // namespace df
