/*
 * Works the widgets as a player would, with taps, drags and keys on a simulated screen, and checks
 * what they show and report. All but the popup test build their canvas with Show, then steer it
 * through `screen`; direct calls to a widget add listeners, set a value or read one. A tap that
 * can't land throws, and two tests rely on that to prove that something is out of reach.
 */
#include "platform/input/inject.h"
#include "platform/render/window.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toggle.h"
#include "ui_test.h"

namespace df {
namespace {

using testing::ElementsAre;
using WidgetsTest = UiTest;

TEST_F(WidgetsTest, TheSampleScreenAnswersToFingersAndReportsOnlyChanges) {
  Show(R"({"template": "ui/sample"})");
  bed.Run(0.2);
  EXPECT_THAT(ScreenDriver::TextFlaws(), testing::IsEmpty());
  std::vector<float> values;
  The<Slider>("Slider").changed.Add([&](float value) { values.push_back(value); });
  // A value set from code must not reach the listener; only the drag below may fill the list.
  The<Slider>("Slider").SetValue(0.6f);
  EXPECT_TRUE(values.empty());
  screen.Drag("Slider", {400, 0});
  EXPECT_EQ(values.back(), 1);

  screen.Tap("Switch");
  EXPECT_FALSE(The<Toggle>("Switch").On());
  screen.Tap("Language");
  // With the list of languages open, a tap on the button outside it has to fail instead of going
  // through.
  EXPECT_THROW(screen.Tap("Apply"), std::runtime_error);
  screen.Tap("Option4");
  EXPECT_EQ(screen.Text("Language"), "中文");
  screen.Tap("Language");
  // Escape closes the list without choosing, so the value stays at 4 from the tap on Option4.
  screen.Key("Escape");
  EXPECT_FALSE(screen.Shows("Dropdown List"));
  EXPECT_EQ(The<Dropdown>("Language").Value(), 4);
}

TEST_F(WidgetsTest, AFieldEditsWholeCharactersWithinItsLimit) {
  Show(R"({"name": "Name", "template": "ui/field", "components": {"TextField": {"limit": 6}}})");
  TextField& field = The<TextField>("Name");
  std::vector<std::string> ended;
  field.editingEnded.Add([&](const std::string& text) { ended.push_back(text); });
  // The line break is dropped and doesn't count towards the limit of 6, so the field holds
  // "<b>я中文" and the seventh character is refused. The tag stays as plain text.
  screen.Type("Name", "<b>я\n中文字");
  // Left and Backspace remove 中, one whole character of several bytes. Backspace at the start does
  // nothing, Return ends the editing, and Delete then no longer reaches the text, or it would take
  // the "<".
  for (const char* key : {"Left", "Backspace", "Home", "Backspace", "Return", "Delete"}) screen.Key(key);
  EXPECT_EQ(screen.Text("Name"), "<b>я文");
  EXPECT_THAT(ended, ElementsAre("<b>я文"));
}

TEST_F(WidgetsTest, AFieldSelectsAllAndCopiesCutsAndReplacesTheSelection) {
  Show(R"({"name": "Name", "template": "ui/field"})");
  const auto control = [&](const char* key) {
    peer.Do([&] { Inject::KeyDown(key, true); });
    bed.Step();
  };
  const auto clipboard = [&] { return peer.Do([] { return Window::Clipboard(); }); };
  screen.Type("Name", "снег");
  control("C");
  EXPECT_EQ(clipboard(), "") << "nothing is selected, so nothing is copied";
  control("A");
  EXPECT_TRUE(screen.Shows("Name/Selection"));
  control("C");
  // Right drops the selection first, so the paste adds to the text and four letters become eight.
  screen.Key("Right");
  EXPECT_FALSE(screen.Shows("Name/Selection"));
  control("V");
  EXPECT_EQ(screen.Text("Name"), "снегснег");

  control("A");
  control("X");
  EXPECT_EQ(screen.Text("Name"), "");
  EXPECT_EQ(clipboard(), "снегснег");
  screen.Type("Name", "лёд");
  control("A");
  // The clipboard still holds the eight letters from the cut, and they take the place of the three
  // just typed.
  control("V");
  EXPECT_EQ(screen.Text("Name"), "снегснег") << "a paste replaces the selection";
  control("A");
  peer.Do([] { Inject::Text("x"); });
  bed.Step();
  EXPECT_EQ(screen.Text("Name"), "x") << "so does typing";
  control("A");
  screen.Key("Backspace");
  EXPECT_EQ(screen.Text("Name"), "");
}

TEST_F(WidgetsTest, DraggingAListScrollsItInsteadOfClickingItsRow) {
  Show(R"({"name": "List", "template": "ui/list", "rect": [300, 100], "edit": {"Content": {"children": [
            {"name": "First", "template": "ui/button"}, {"template": "ui/button"}, {"name": "Last", "template": "ui/button"}]}}})");
  int clicks = 0;
  Button::AnyClicked().Add([&](Button&) { ++clicks; });
  // The list is 100 high and its last row begins out of view, so it can't be tapped before
  // scrolling.
  EXPECT_THROW(screen.Tap("Last"), std::runtime_error);
  // The finger goes down on a button, yet a drag this long must count as scrolling. It ends at
  // value 0, the end where the last row can be tapped.
  screen.Drag("First", {0, 200});
  EXPECT_EQ(The<ScrollView>("List").Value(), 0);
  EXPECT_EQ(clicks, 0);
  screen.Tap("Last");
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, PopupsAnswerByPositionAndQueuedOnesWaitTheirTurn) {
  AddContent("templates/popups/Note.json",
             R"({"template": "popups/InfoPopup", "components": {"Popup": {"queued": true}}})");
  EXPECT_FALSE(Popup::Fetch("Missing"));
  // Both notes are queued: the second must stay hidden until the first is answered.
  for (const char* title : {"first", "second"}) Popup::Fetch("Note")->SetLabels({title, "", ""}).Show();
  std::vector<int> answers;
  Popup::Fetch("QuestionPopup")->SetCallbacks({[&] { answers.push_back(0); }, [&] { answers.push_back(1); }}).Show();
  // Escape answers the question with its second callback, at position 1, and leaves the first note
  // open beneath.
  screen.Key("Escape");
  EXPECT_THAT(answers, ElementsAre(1));
  EXPECT_EQ(screen.Text(), "first\nOK");
  screen.Tap("Ok");
  EXPECT_EQ(screen.Text(), "second\nOK");
  screen.Tap("Ok");
  EXPECT_FALSE(Popup::IsVisible("Note"));
}

TEST_F(WidgetsTest, EventsLeadThroughTheScreenGraph) {
  AddContent("flow.json", R"({"start": "Play", "on": {"Death": "Dead"}, "states": {"Dead": {},
      "Play": {"show": ["Hud"], "on": {"Pause": "Paused"}}, "Paused": {"show": ["Hud", "Menu"], "on": {"Back": "Play"}}}})");
  Show(
      R"({"name": "Hud", "template": "ui/button", "send": "Pause", "back": true}, {"name": "Menu", "template": "ui/screen"})",
      R"(, "ScreenGraph": {"map": "flow"})");
  EXPECT_FALSE(screen.Shows("Menu"));
  // Hud is marked as the back button, so Escape presses it; its Pause event leads from Play to
  // Paused, which adds Menu.
  screen.Key("Escape");
  EXPECT_TRUE(screen.Shows("Menu"));
  screen.Key("Escape");
  ScreenGraph::Send("Back");
  EXPECT_EQ(ScreenGraph::Current(), "Play");
  // Play itself has no entry for Death; the graph's outermost "on" catches it. Dead shows nothing,
  // so Hud goes too.
  ScreenGraph::Send("Death");
  EXPECT_FALSE(screen.Shows("Hud"));
}

TEST_F(WidgetsTest, TheDrawerOpensOnASwipeFromItsEdge) {
  Show(R"({"template": "ui/drawer"})");
  // The same swipe is made twice, first from the middle, where it must do nothing, then from x =
  // -630 by the edge, where it opens the drawer.
  for (const float x : {0.f, -630.f}) {
    const int finger = screen.PressAt({x, 0});
    screen.MoveBy(finger, {200, 0});
    screen.Lift(finger);
    EXPECT_EQ(screen.Shows("Panel"), x < 0);
  }
  screen.Tap("Shade");
  bed.Run(0.5);
  EXPECT_FALSE(screen.Shows("Panel"));
}

}  // namespace
}  // namespace df
