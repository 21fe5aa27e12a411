/*
 * Drives one on-screen panel of controls with simulated fingers, keys and mouse, and reads the
 * outcome by action and axis name through Controls. Input is injected first and a frame stepped
 * after it, which Next does before it reads, so an expected string such as dhc describes a single
 * frame. The panel captures the pointer while it is shown; the chat field, hidden at first, frees
 * it.
 */
#include "platform/input/controls.h"

#include "platform/input/inject.h"
#include "platform/render/window.h"
#include "platform/ui/key_hint.h"
#include "platform/ui/painter.h"
#include "platform/ui/touch_controls.h"
#include "ui_test.h"

namespace df {
namespace {

struct ControlsTest : UiTest {
  ControlsTest() {
    Show(R"({"name": "Hud", "rect": "fill", "components": {"CapturePointer": {}}, "children": [
              {"name": "Pad", "rect": "fill", "components": {"TouchPad": {"axis": "Touchpad", "sensitivity": 0.5}}},
              {"name": "Stick", "template": "ui/joystick", "rect": {"at": "bottomLeft"}},
              {"name": "Fire", "template": "ui/hud_button", "rect": {"at": "right"}, "action": "bShot"},
              {"name": "Build", "template": "ui/hud_button", "rect": {"at": "top"}, "action": "bBuild", "active": false}]},
            {"name": "Chat", "template": "ui/field", "active": false, "components": {"FreePointer": {}}})");
  }

  /// The action's state in the next frame, as the initials of down, held, up and clicked.
  std::string Next(std::string_view action) {
    bed.Step();
    // Each bool becomes a repeat count of 0 or 1, so a letter is present exactly when its state is
    // true, and an idle action gives an empty string.
    return std::string(Controls::Down(action), 'd') + std::string(Controls::Held(action), 'h') +
           std::string(Controls::Up(action), 'u') + std::string(Controls::Clicked(action), 'c');
  }
};

TEST_F(ControlsTest, SeveralFingersWorkSeveralControlsAtOnce) {
  const int thumb = screen.Press("Stick"), trigger = screen.Press("Fire"), look = screen.PressAt({0, 0});
  screen.MoveBy(thumb, {0, 500});
  Inject::FingerMove(look, {40, 0});
  EXPECT_EQ(Next("bShot"), "h");
  EXPECT_NEAR(Distance(Controls::Axis("Joystick"), Vec2(0, 1)), 0, 1e-4);
  // The finger went 40 across and the pad's sensitivity is 0.5, hence 20.
  EXPECT_EQ(Controls::Axis("Touchpad"), Vec2(20, 0));

  screen.Lift(trigger);
  EXPECT_TRUE(Controls::Clicked("bShot"));
  EXPECT_GT(Controls::Axis("Joystick").y, 0.99f);
  // The pad reports movement within the frame, so a resting finger gives zero, while the stick
  // keeps its tilt.
  EXPECT_EQ(Controls::Axis("Touchpad"), Vec2(0));
}

TEST_F(ControlsTest, ATapWithinOneFrameIsSeenAndSlidingOffGivesNoClick) {
  Inject::FingerDown(1, screen.CenterOf("Fire"));
  Inject::FingerUp(1, screen.CenterOf("Fire"));
  EXPECT_EQ(Next("bShot"), "dhuc");
  EXPECT_EQ(Next("bShot"), "");
  Inject::FingerUp(screen.Press("Fire"), {0, 0});
  EXPECT_EQ(Next("bShot"), "u");
}

TEST_F(ControlsTest, HidingAHeldControlReleasesIt) {
  screen.MoveBy(screen.Press("Stick"), {50, 0});
  const int trigger = screen.Press("Fire");
  Named("Hud").SetActive(false);
  EXPECT_EQ(Next("bShot"), "u");
  EXPECT_EQ(Controls::Axis("Joystick"), Vec2(0));
  Named("Hud").SetActive(true);
  // This finger went down before the panel was hidden, so lifting it once the button is back must
  // not count as a click.
  screen.Lift(trigger);
  EXPECT_FALSE(Controls::Clicked("bShot"));
}

TEST_F(ControlsTest, KeysAndTheCapturedMouseWorkTheFirstControlThatIsShown) {
  ASSERT_TRUE(Window::PointerCaptured());
  for (const char* key : {"W", "Left Shift"}) Inject::KeyDown(key);
  Inject::MouseMove({}, {10, 0});
  Inject::MouseDown(MouseButton::left);
  // A captured mouse button clicks on the way down, unlike a finger, which clicks when lifted. The
  // release below therefore gives only u.
  EXPECT_EQ(Next("bShot"), "dhc");
  EXPECT_EQ(Controls::Axis("Joystick"), Vec2(0, 0.45f));
  EXPECT_EQ(Controls::Axis("Touchpad"), Vec2(2, 0));

  Inject::MouseUp(MouseButton::left);
  EXPECT_EQ(Next("bShot"), "u");
  Named("Build").SetActive(true);
  Inject::MouseDown(MouseButton::left);
  EXPECT_EQ(Next("bBuild"), "dhc");
  EXPECT_FALSE(Controls::Held("bShot"));

  // W is still down at this point, so the axis falls to zero because the stick is hidden, not
  // because a key was released.
  Named("Hud").SetActive(false);
  EXPECT_EQ(Next("bBuild"), "u");
  EXPECT_EQ(Controls::Axis("Joystick"), Vec2(0));
  EXPECT_FALSE(Window::PointerCaptured());
}

TEST_F(ControlsTest, APanelOrAltFreesTheMouseAndTypingMovesNobody) {
  Inject::KeyDown("Left Alt");
  bed.Step();
  Inject::MouseDown(MouseButton::left, screen.CenterOf("Fire"));
  // With Alt held the mouse acts on the button as a finger does, so the click waits for the
  // release. Letting go of Alt first ends the press without one.
  EXPECT_EQ(Next("bShot"), "dh");
  Inject::KeyUp("Left Alt");
  EXPECT_EQ(Next("bShot"), "u");

  Named("Chat").SetActive(true);
  bed.Step();
  EXPECT_FALSE(Window::PointerCaptured());
  screen.Tap("Chat");
  Inject::KeyDown("W");
  bed.Step();
  EXPECT_EQ(Controls::Axis("Joystick"), Vec2(0));
}

TEST_F(ControlsTest, AButtonNamesItsKeyOnlyWhileTheKeyWorksIt) {
  Object& hint = *Named("Fire").FindInTree("Key");
  const auto shown = [&] {
    Overlay overlay;
    Painter painter(overlay);
    hint.Get<KeyHint>()->Restyle(painter);
    return painter.style.alpha > 0;
  };
  EXPECT_EQ(screen.Text("Fire"), "LMB");
  EXPECT_TRUE(shown());

  // Greyed out, the button takes no key, so it names none.
  The<Button>("Fire").SetInteractable(false);
  EXPECT_FALSE(shown());

  The<Button>("Fire").SetInteractable(true);
  EXPECT_TRUE(shown());

  // The build button comes first for the left button, which then no longer fires.
  Named("Build").SetActive(true);
  bed.Step();
  EXPECT_FALSE(shown());
  Named("Build").SetActive(false);
  bed.Step();
  EXPECT_TRUE(shown());
}

TEST_F(ControlsTest, TwoFingersZoomAroundThePointBetweenThem) {
  Object& map = Object::Create("Map", root.Get());
  map.Add<Rect>();
  map.Add<PinchZoom>();
  const int left = screen.PressAt({100, 0}), right = screen.PressAt({200, 0});
  screen.MoveBy(left, {-50, 0});
  screen.MoveBy(right, {50, 0});
  // The gap grows from 100 to 200, so the scale doubles. The middle is 150 before and after, and
  // the map has to shift by -150 to keep its own point 150 there: 150 * 2 - 150 = 150.
  EXPECT_NEAR(map.LocalScale().x, 2, 1e-3);
  EXPECT_NEAR(map.ToWorld({150, 0, 0}).x, 150, 0.1);
}

}  // namespace
}  // namespace df
