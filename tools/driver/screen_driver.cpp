/*
 * Finds widgets by name in a peer's visible tree and acts on them by injected input. A press looks
 * up the widget, picks a point that a touch would really reach, and records the finger there;
 * moving and lifting go on from that recorded point. Input is injected on the peer and followed by
 * a step of the bed, so that the game handles one event before the next arrives. The same walk
 * over visible widgets serves the reading of texts and the search for flawed ones.
 */
#include "driver/screen_driver.h"

#include "platform/core/strings.h"
#include "platform/input/inject.h"
#include "platform/input/viewport.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_field.h"

namespace df {
namespace {

constexpr int kMoveSteps = 6;

/// So that the game sees the finger at its place in a physics step.
constexpr double kSettleTime = 0.05;

/// Adds what is visible of a tree, parents first.
void CollectVisible(Object& object, std::vector<Object*>& visible) {
  // A hidden or wholly transparent object takes its whole subtree with it, so children need not
  // look at their parents.
  const Group* group = object.Peek<Group>();
  if (!object.Active() || object.AwaitsDestruction() || (group && group->Alpha() <= 0)) return;
  visible.push_back(&object);
  for (int i = 0; i < object.ChildCount(); ++i) CollectVisible(object.Child(i), visible);
}

std::vector<Object*> VisibleWidgets() {
  // Positions and overflow are read from the layout, so it must be up to date before anyone looks
  // at the widgets.
  Layout::Settle();
  std::vector<Object*> visible;
  for (const Ref<Object>& root : Scenes::Roots()) CollectVisible(*root, visible);
  // Removed only after the walk, since an object without a `Rect` may still have widgets beneath
  // it.
  std::erase_if(visible, [](const Object* object) { return !object->Peek<Rect>(); });
  return visible;
}

bool Matches(const Object& object, std::vector<std::string> names) {
  // The widget itself must bear the last name. Without this, an "Icon" inside "Pause/Leave" would
  // match too, as the climb below skips names that do not fit: from "Leave" through a "Panel" to
  // "Pause", it drops "Leave", passes "Panel" and drops "Pause".
  if (object.Name() != names.back()) return false;
  for (const Object* above = &object; above && !names.empty(); above = above->Parent()) {
    if (above->Name() == names.back()) names.pop_back();
  }
  return names.empty();
}

/// A point at which a finger reaches the widget: its centre, if that is not covered.
std::optional<Vec2> Reach(const Object& object) {
  const Area area = object.Peek<Rect>()->ScreenArea();
  // After the centre come four points nearer the corners, so that a widget with only its middle
  // covered can still be pressed. A hit on one of its children counts as well.
  for (const Vec2& share : {Vec2(0.5f), Vec2(0.7f, 0.7f), Vec2(0.3f, 0.7f), Vec2(0.7f, 0.3f), Vec2(0.3f, 0.3f)}) {
    const Ref<Object> hit = Canvas::ObjectAt(area.At(share));
    const bool onScreen = Area::Around({}, Viewport::Size()).Contains(area.At(share));
    if (hit && hit->IsWithin(object) && onScreen) return area.At(share);
  }
  return std::nullopt;
}

// Names the first flaw that applies, or gives an empty text. Text fields are left out altogether,
// and labels under a `Mask` only from the test against the screen's edges.
std::string_view FlawOf(const Label& label) {
  const Object& object = label.GetObject();
  const std::string text = label.PlainText();
  if (text.empty() || object.GetInParents<TextField>()) return {};
  if (text.find("UI/") != text.npos) return "shows a key";
  if (label.Overflows()) return "is cut off";
  if (!object.GetInParents<Canvas>() || object.GetInParents<Mask>()) return {};
  const Area area = label.GetRect().ScreenArea();
  // The part within the screen equals the whole area only if nothing sticks out. The extra unit
  // leaves half a unit of tolerance on each side.
  return area.Within(Area::Around({}, Viewport::Size() + 1.f)) == area ? "" : "leaves the screen";
}

}  // namespace

void ScreenDriver::Tap(std::string_view widget) { Lift(Press(widget)); }

void ScreenDriver::Hold(std::string_view widget, double seconds) {
  const int finger = Press(widget);
  bed.Run(seconds);
  Lift(finger);
}

void ScreenDriver::Drag(std::string_view widget, Vec2 way, double seconds) {
  const int finger = Press(widget);
  MoveBy(finger, way);
  bed.Run(seconds);
  Lift(finger);
}

void ScreenDriver::DragOnto(std::string_view widget, std::string_view target) {
  const int finger = Press(widget);
  // The target is looked up after the press, so it may be something that the press brings up. Only
  // its centre counts, and it may be covered.
  MoveTo(finger, CenterOf(target));
  Lift(finger);
}

void ScreenDriver::Type(std::string_view widget, const std::string& text) {
  Tap(widget);
  peer.Do([&] {
    const std::size_t length = CharacterCount(Require(widget).GetInTree<TextField>()->Text());
    // Backspace deletes before the cursor, which therefore goes to the end first. The count is of
    // characters, not bytes, as one key press removes a whole character.
    Inject::KeyDown("End");
    for (std::size_t i = 0; i < length; ++i) Inject::KeyDown("Backspace");
    Inject::Text(text);
  });
  bed.Step();
}

void ScreenDriver::Key(const std::string& key, double seconds) {
  peer.Do([&] { Inject::KeyDown(key); });
  bed.Step();
  bed.Run(seconds);
  peer.Do([&] { Inject::KeyUp(key); });
  bed.Step();
}

int ScreenDriver::Press(std::string_view widget) { return PressAt(PointFor(widget)); }

int ScreenDriver::MousePress(std::string_view widget) {
  // The mouse is kept among the fingers under 0, which touches never get because `nextFinger`
  // starts at 1.
  const Vec2 point = fingers[kMouse] = PointFor(widget);
  peer.Do([&] { Inject::MouseMove(point); });
  bed.Step();
  peer.Do([&] { Inject::MouseDown(MouseButton::left, point); });
  bed.Step();
  return kMouse;
}

void ScreenDriver::RightClick() {
  // Throws `std::out_of_range` unless the left button is still down from `MousePress`, since
  // `Lift` forgets the position.
  const Vec2 point = fingers.at(kMouse);
  peer.Do([&] { Inject::MouseDown(MouseButton::right, point); });
  bed.Step();
  peer.Do([&] { Inject::MouseUp(MouseButton::right, point); });
  bed.Step();
}

Vec2 ScreenDriver::PointFor(std::string_view widget) {
  return peer.Do([&] {
    const Object& object = Require(widget);
    const Selectable* control = object.Peek<Selectable>();
    if (control && !control->Interactable()) throw std::runtime_error(object.Path() + " is greyed out");
    if (const std::optional<Vec2> point = Reach(object)) return *point;
    // No point could be reached, so the error names what lies over the centre, if anything does.
    const Ref<Object> cover = Canvas::ObjectAt(CenterOf(widget));
    throw std::runtime_error(object.Path() + (cover ? " is covered by " + cover->Path() : " cannot be touched"));
  });
}

int ScreenDriver::PressAt(Vec2 point) {
  const int finger = nextFinger++;
  peer.Do([&] { Inject::FingerDown(finger, fingers[finger] = point); });
  bed.Step();
  return finger;
}

void ScreenDriver::MoveTo(int finger, Vec2 point) {
  // A copy, because the loop overwrites the entry. From x 0 to 60 the finger visits 10, 20 and so
  // on to 60, with a step of the bed at each, so the game sees a movement and not a jump.
  const Vec2 start = fingers.at(finger);
  for (int step = 1; step <= kMoveSteps; ++step) {
    fingers[finger] = Lerp(start, point, static_cast<float>(step) / kMoveSteps);
    peer.Do(
        [&] { finger == kMouse ? Inject::MouseMove(fingers[finger]) : Inject::FingerMove(finger, fingers[finger]); });
    bed.Step();
  }
  bed.Run(kSettleTime);
}

void ScreenDriver::Lift(int finger) {
  peer.Do([&] {
    finger == kMouse ? Inject::MouseUp(MouseButton::left, fingers.at(finger))
                     : Inject::FingerUp(finger, fingers.at(finger));
  });
  fingers.erase(finger);
  bed.Step();
}

Ref<Object> ScreenDriver::Find(std::string_view widget) {
  const Peer::Scope scope = peer.Enter();
  const std::vector<std::string> names = Split(widget, '/');
  // Parents and earlier siblings come first in this list, which decides between widgets of the
  // same name.
  for (Object* object : VisibleWidgets()) {
    if (Matches(*object, names)) return object;
  }
  return nullptr;
}

Vec2 ScreenDriver::CenterOf(std::string_view widget) {
  return peer.Do([&] { return Require(widget).Peek<Rect>()->ScreenArea().Center(); });
}

std::string ScreenDriver::Text(std::string_view widget) {
  const Peer::Scope scope = peer.Enter();
  const Object* within = widget.empty() ? nullptr : &Require(widget);
  std::vector<std::string> lines;
  for (const Object* object : VisibleWidgets()) {
    const Label* label = object->Peek<Label>();
    if (!label || !label->Running() || label->Alpha() <= 0 || (within && !object->IsWithin(*within))) continue;
    if (!label->Text().empty()) lines.push_back(label->PlainText());
  }
  return Join(lines, "\n");
}

std::vector<std::string> ScreenDriver::TextFlaws() {
  std::vector<std::string> flaws;
  // Enters no peer, unlike the other readers, so the caller must already be in the scope of one.
  for (const Object* object : VisibleWidgets()) {
    const Label* label = object->Peek<Label>();
    const std::string_view flaw = label && label->Running() ? FlawOf(*label) : "";
    if (!flaw.empty()) flaws.push_back(fmt::format("{} {}: \"{}\"", object->Path(), flaw, label->PlainText()));
  }
  return flaws;
}

Object& ScreenDriver::Require(std::string_view widget) {
  const Ref<Object> found = Find(widget);
  if (!found) throw std::runtime_error(fmt::format("\"{}\" is not on the screen", widget));
  // The reference does not keep the widget alive, so use it before the bed steps on.
  return *found;
}

}  // namespace df
