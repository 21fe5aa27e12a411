/*
 * Gathers what widgets, keys and the captured mouse do to named actions and axes, and hands it out
 * once a frame. Widgets' calls go straight into a control's `coming`, while `State::Publish` polls
 * `Input` for the bound keys, presses before releases. It then turns each control's `coming` into
 * `now`, which the readers at the end see unchanged until the next frame. `Input` must have
 * published first, as its key presses and mouse motion are read here.
 */
#include "platform/input/controls.h"

#include "platform/core/content.h"
#include "platform/core/peer.h"
#include "platform/core/type.h"
#include "platform/input/input.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

struct StickKeys {
  static void Describe(Type<StickKeys>& type) {
    type.Field("left", &StickKeys::left);
    type.Field("right", &StickKeys::right);
    type.Field("down", &StickKeys::down);
    type.Field("up", &StickKeys::up);
    type.Field("slow", &StickKeys::slow);
    type.Field("slowLean", &StickKeys::slowLean);
  }

  // Opposite keys cancel out, and a diagonal is no longer than a straight lean: right and up give
  // (1, 1), normalized to about (0.71, 0.71), or (0.35, 0.35) with `slow` held at the default 0.5.
  Vec2 Lean() const {
    const Vec2 way(Input::KeyHeld(right) - Input::KeyHeld(left), Input::KeyHeld(up) - Input::KeyHeld(down));
    return Normalized(way) * (Input::KeyHeld(slow) ? slowLean : 1);
  }

  std::string left, right, down, up, slow;
  float slowLean = 0.5f;
};

struct Control {
  struct Reading {
    bool down = false, held = false, up = false, clicked = false;
    Vec2 axis;
  };

  // Only the first holder sets `down` and only the last to let go sets `up`, so a key and a finger
  // on one button make a single press. A release without a holder is ignored.
  void Press() { coming.down |= holders++ == 0; }
  void Release() { coming.up |= holders > 0 && --holders == 0; }

  // The mouse counts and the pad's movement are scaled by the sensitivity, the lean is not: 10
  // counts at 0.1 units each and sensitivity 2 give 2. The stick's keys count only while the
  // widget itself does not lean.
  void Publish() {
    now = std::exchange(coming, {});
    // After a press and release within one frame `holders` is 0 again, so `down` keeps the tap
    // held for this frame.
    now.held = holders > 0 || now.down;
    if (shown > 0) now.axis += Input::MouseMotion() * unitsPerMouseCount;
    now.axis = now.axis * sensitivity + (shown > 0 && stick && lean == Vec2() ? stick->Lean() : lean);
  }

  Reading now, coming;
  // How many widgets show this control; at 0 its keys and the mouse do nothing.
  int shown = 0;
  int holders = 0;
  Vec2 lean;
  float sensitivity = 1;

  std::vector<std::string> keys;
  // The key that counts as one of the `holders`, or empty. However many keys are down, they hold
  // the control once.
  std::string heldByKey;
  std::optional<StickKeys> stick;
  float unitsPerMouseCount = 0;
  Event<bool> keyChanged;
};

struct State : Referable {
  State() {
    Input::Fingers();  // so that `Input` comes first in the frame
    FrameLoop::On(Phase::input).Add(this, &State::Publish);
    Guarded([this] { ReadBindings(); });
  }

  void ReadBindings() {
    constexpr std::string_view kFile = "interface/bindings.json";
    const Json json = Content::ReadJson(kFile);
    const DataReader file(json, kFile);
    file.AllowOnly({"actions", "sticks", "mouse"});
    const DataReader actions = file["actions"], sticks = file["sticks"], mouse = file["mouse"];
    // `bound` may keep these pointers because a `std::map` never moves its elements when others
    // are added.
    for (const Json::Member& entry : actions.Members()) actions[entry].Read(bound.emplace_back(&Find(entry.key))->keys);
    for (const Json::Member& entry : sticks.Members()) sticks[entry].Read(Find(entry.key).stick);
    for (const Json::Member& entry : mouse.Members()) mouse[entry].Read(Find(entry.key).unitsPerMouseCount);
  }

  // An unknown name gets an idle control of its own, so asking for an action that no file binds is
  // no error.
  Control& Find(std::string_view name) {
    const auto found = controls.find(name);
    return found != controls.end() ? found->second : controls[std::string(name)];
  }

  // Goes through the controls in the order of the file, so a key bound to two shown actions is
  // taken by the first.
  void PressKeys() {
    std::vector<std::string_view> taken;
    std::vector<Control*> pressed;
    for (Control* control : bound) {
      for (const std::string& key : control->keys) {
        if (control->shown == 0 || !Input::KeyDown(key) || std::ranges::count(taken, key)) continue;
        taken.push_back(key);
        // A second key of a control already held takes over from the first without another press;
        // from then on the control is held as long as the newer key is.
        if (std::exchange(control->heldByKey, key).empty()) pressed.push_back(control);
      }
    }
    // Only now, as a click may show another control of the same key.
    for (Control* control : pressed) {
      control->Press();
      control->keyChanged(true);
    }
  }

  // Also lets go when the control's last widget is hidden. Running after `PressKeys`, it ends a
  // tap shorter than a frame at once, and that frame reads down, held and up together.
  void ReleaseKeys() {
    for (Control* control : bound) {
      if (control->heldByKey.empty() || (control->shown > 0 && Input::KeyHeld(control->heldByKey))) continue;
      control->heldByKey.clear();
      control->Release();
      control->keyChanged(false);
    }
  }

  void Publish() {
    PressKeys();
    ReleaseKeys();
    for (auto& entry : controls) entry.second.Publish();
  }

  std::map<std::string, Control, std::less<>> controls;
  std::vector<Control*> bound;  // in the order of the file
};

PeerLocal<State> state;

}  // namespace

bool Controls::Down(std::string_view action) { return state->Find(action).now.down; }
bool Controls::Held(std::string_view action) { return state->Find(action).now.held; }
bool Controls::Up(std::string_view action) { return state->Find(action).now.up; }
bool Controls::Clicked(std::string_view action) { return state->Find(action).now.clicked; }
Vec2 Controls::Axis(std::string_view axis) { return state->Find(axis).now.axis; }

std::string Controls::KeyOf(std::string_view action) {
  const std::vector<std::string>& keys = state->Find(action).keys;
  return keys.empty() ? "" : keys.front();
}

// Follows the choice made in `PressKeys`: an earlier shown control takes the key if it has it
// anywhere among its keys, not just as its first.
bool Controls::KeyWorks(std::string_view action) {
  const Control& control = state->Find(action);
  if (control.shown == 0 || control.keys.empty()) return false;
  for (const Control* earlier : state->bound) {
    if (earlier == &control) return true;
    if (earlier->shown > 0 && std::ranges::count(earlier->keys, control.keys.front()) > 0) return false;
  }
  // Only controls in `bound` have keys, so the loop returns before it gets here.
  return false;
}

void Controls::CountShown(std::string_view name, int change) { state->Find(name).shown += change; }
void Controls::Press(std::string_view action) { state->Find(action).Press(); }
void Controls::Release(std::string_view action) { state->Find(action).Release(); }
void Controls::Click(std::string_view action) { state->Find(action).coming.clicked = true; }
// The lean stays until it is set again, while the movement below is added up for one frame and
// then starts from zero.
void Controls::SetLean(std::string_view axis, Vec2 lean) { state->Find(axis).lean = lean; }
void Controls::AddMovement(std::string_view axis, Vec2 units) { state->Find(axis).coming.axis += units; }
void Controls::SetSensitivity(std::string_view axis, float sensitivity) { state->Find(axis).sensitivity = sensitivity; }
Event<bool>& Controls::KeyChanged(std::string_view action) { return state->Find(action).keyChanged; }

}  // namespace df
