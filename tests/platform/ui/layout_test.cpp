/*
 * Shows small interfaces described in JSON and checks what layout, text, hit testing and drawing
 * make of them. Layout positions are in units from the middle of the window, 1280 by 720 at the
 * start, while drawn vertices are in pixels. Tests that watch the drawing run the painter from
 * Overlay::Wanted on an empty Overlay and compare the triangles. Lists of changes run in order on
 * one screen, each on top of the last.
 */
#include "platform/ui/layout.h"

#include "platform/input/viewport.h"
#include "platform/localization/localization.h"
#include "platform/render/camera.h"
#include "platform/render/overlay.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/painter.h"
#include "platform/ui/picture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/spinner.h"
#include "ui_test.h"

namespace df {
namespace {

using LayoutTest = UiTest;

float FirstDrawnX() {
  Overlay overlay;
  Overlay::Wanted()(overlay);
  // An empty overlay gives -1, by which the tests recognise an object that is hidden or out of
  // sight.
  return overlay.Vertices().empty() ? -1 : overlay.Vertices().front().position.x;
}

Overlay Drawn() {
  Overlay overlay;
  Overlay::Wanted()(overlay);
  return overlay;
}

bool Same(const Overlay& one, const Overlay& other) {
  return one.Vertices() == other.Vertices() && one.Indices() == other.Indices() && one.Batches() == other.Batches();
}

TEST_F(LayoutTest, AScreenShowsAfterEachKindOfChangeWhatPaintingItAfreshWould) {
  Show(R"({"template": "ui/sample"})");
  root->GetInTree<Spinner>()->GetObject().SetActive(false);  // so that each change is all that differs
  bed.Run(0.2);
  const auto afresh = [&] {
    Overlay overlay;
    Painter painter(overlay);
    // The root needs the same origin and scale as on the real screen, or every vertex would differ
    // from the kept drawing.
    painter.Transform(Viewport::ToPixels({}), 0, Vec2(Viewport::PixelsPerUnit()));
    Canvas::PaintTree(*root, painter);
    return overlay;
  };
  // Order counts here: the row can be shown again only because the entry before it hid the row.
  const std::pair<std::string_view, std::function<void()>> kChanges[] = {
      {"a value", [&] { The<Slider>("Slider").SetValue(0.2f); }},
      {"words", [&] { The<Label>("Note").SetText("Another note, long enough to take two lines or more of the area"); }},
      {"a colour", [&] { The<Picture>("Apply").SetColor(kBlack); }},
      {"a fade", [&] { Named("Apply").Add<Group>().SetAlpha(0.4f); }},
      {"a roll",
       [&] {
         Named("Language").SetLocalEuler({0, 0, 10});
       }},
      {"a scroll", [&] { The<ScrollView>("Scripts").SetValue(0); }},
      {"a narrower list", [&] { The<Rect>("Scripts").SetSizeDelta(The<Rect>("Scripts").SizeDelta() - Vec2(120, 0)); }},
      {"a hidden row", [&] { Named("Switch").SetActive(false); }},
      {"a row shown again", [&] { Named("Switch").SetActive(true); }},
      {"a language", [] { Localization::SetLanguage(0); }},
      {"a window",
       [] {
         Window::Resize({1000, 700});
       }},
  };
  for (const auto& [name, change] : kChanges) {
    SCOPED_TRACE(name);
    const Overlay before = Drawn();
    change();
    bed.Step();
    const Overlay after = Drawn();
    // If nothing visible changed, the case would prove nothing, since stale triangles would match
    // a fresh painting too.
    EXPECT_FALSE(Same(after, before));
    EXPECT_TRUE(Same(after, afresh()));
  }
}

TEST_F(LayoutTest, AnchorsFollowTheWindowAndAMovedObject) {
  Show(R"({"name": "Bar", "rect": {"at": "fillTop", "size": [0, 40], "margin": [10, 5, 30, 0]}, "children": [
            {"name": "End", "rect": {"at": "right", "size": 20}}]})");
  // The window spans -640 to 640 and -360 to 360. Margins of 10 on the left and 30 on the right
  // give -630 and 610, and 5 from the top gives 355, with the height of 40 below it.
  EXPECT_EQ(The<Rect>("Bar").ScreenArea(), (Area{{-630, 315}, {610, 355}}));
  Named("End").SetPosition({600, 335, 0});
  // End is placed by its right edge, so 600 is 10 inside the bar's edge at 610.
  EXPECT_EQ(The<Rect>("End").AnchoredPosition(), Vec2(-10, 0));
  Window::Resize({3360, 1440});
  bed.Step();
  // There are now 2 pixels to a unit, so the window is 1680 units wide and ends at 840. The bar
  // then ends at 810, and End, still 10 inside it, at 800.
  EXPECT_EQ(The<Rect>("End").ScreenArea(), (Area{{780, 325}, {800, 345}}));
}

TEST_F(LayoutTest, NestedLayoutsGrowWithTheirTextAndCloseGaps) {
  Show(
      R"({"name": "Box", "rect": {"at": "topLeft", "size": [220, 0], "fit": "height"}, "layout": {"padding": 10, "spacing": 5},
           "children": [{"name": "Words", "text": {"text": "one", "size": 20}},
                        {"rect": [0, 30], "layout": "row", "children": [{"name": "Fixed", "rect": [50, 0]}, {"name": "Rest", "rect": {"grow": 1}}]},
                        {"layout": {"kind": "grid", "cell": 90}, "children": [{"rect": 1}, {"rect": 1}, {"name": "Third", "rect": 1}]}]})");
  // Padding above and below, a text line of 25, a gap, the row, a gap, and two grid rows of 90,
  // because the 200 inside the padding fits two cells but not three.
  EXPECT_EQ(The<Rect>("Box").Height(), 20 + 25 + 5 + 30 + 5 + 180);
  EXPECT_EQ(The<Rect>("Rest").Width(), 150);
  The<Label>("Words").SetText("one\ntwo");
  Named("Fixed").SetActive(false);
  Layout::Settle();
  EXPECT_EQ(The<Rect>("Rest").Width(), 200);
  // The second text line adds 25, so the box is 290 tall, and its last grid row ends 10 of padding
  // above the bottom, at 280.
  EXPECT_EQ(The<Rect>("Third").ScreenArea().min, Vec2(-630, 360 - 280));
}

TEST_F(LayoutTest, ATargetIsFoundUnderWhatCoversItButNotOutsideItsMask) {
  Show(R"({"rect": 100, "components": {"Mask": {}}, "children": [
            {"name": "Slot", "layer": 16, "rect": [20, 400], "rotation": [0, 0, 90]}]},
          {"name": "Cover", "picture": {"solid": true}})");
  EXPECT_EQ(Canvas::ObjectAt({40, 0}), &Named("Cover"));
  EXPECT_EQ(Canvas::ObjectAt({40, 0}, Canvas::kTargetLayer), &Named("Slot"));
  // Turned by 90 degrees, the slot is 400 wide and 20 high. It therefore misses (0, 40), and at
  // (60, 0) it is cut away by the mask, which ends at 50.
  EXPECT_FALSE(Canvas::ObjectAt({0, 40}, Canvas::kTargetLayer));
  EXPECT_FALSE(Canvas::ObjectAt({60, 0}, Canvas::kTargetLayer));
  EXPECT_THROW(screen.Tap("Slot"), std::runtime_error);
}

TEST_F(LayoutTest, TextShrinksBeforeItIsCutOffAndAPlayersWordsCarryNoTags) {
  Show(R"({"name": "Words", "rect": [120, 28], "text": "UI/Main/Confirmation"})");
  Label& label = The<Label>("Words");
  Localization::SetLanguage(0);
  EXPECT_EQ(screen.Text(), "Подтверждение");
  // The words want more than the 120 they are given, so the absence of flaws means they were
  // shrunk to fit.
  EXPECT_GT(label.PreferredSize().x, 120);
  EXPECT_THAT(ScreenDriver::TextFlaws(), testing::IsEmpty());

  label.SetText("<color=bad>Bob</color>: " + Label::Literal("</color><size=99>\nServer: <lt>") + "\xff");
  // What Literal wraps is shown as typed, tags included, with its line break turned into a space.
  // The stray 0xff byte becomes the replacement character.
  EXPECT_EQ(screen.Text(), "Bob: </color><size=99> Server: <lt>\uFFFD");
  EXPECT_THAT(ScreenDriver::TextFlaws(), testing::ElementsAre(testing::HasSubstr("cut off")));
}

TEST_F(LayoutTest, LinesBreakBetweenWordsInEveryScript) {
  // A bar marks a character that may start a line: c after all the spaces, d after the hyphen, but
  // not the Chinese comma or full stop. The two Thai words part with no space between them.
  const std::pair<std::u32string_view, std::string> kCases[] = {
      {U"ab  c-d", "....|.|"}, {U"雪，夜。", "..|."}, {U"ภาษาไทย", "....|.."}};
  for (const auto& [text, expected] : kCases) {
    std::string starts;
    for (const bool start : FindLineStarts(text)) starts += start ? '|' : '.';
    EXPECT_EQ(starts, expected);
  }
  const ShapedText mixed(Markup::Parse("aяệไ中", true, 20, false));
  // Glyph 0 is what a font shows for a character it lacks.
  for (const ShapedText::Glyph& glyph : mixed.Glyphs()) EXPECT_NE(glyph.id, 0u);
}

TEST_F(LayoutTest, TheKeptTrianglesFollowEveryChange) {
  Show(R"({"name": "Outer", "rect": 100, "children": [{"name": "Dot", "rect": 10, "picture": "white"}]})");
  for (const float x : {0.f, 10.f, 20.f}) {
    // Only the parent moves and no frame is stepped, so the child's kept triangles must follow at
    // once.
    Named("Outer").SetLocalPosition({x, 0, 0});
    EXPECT_EQ(FirstDrawnX(), 640 + x);
  }
  Named("Dot").SetActive(false);
  EXPECT_EQ(FirstDrawnX(), -1);
}

TEST_F(LayoutTest, AWorldCanvasIsDrawnWhereTheCameraSeesItAndNotBehindIt) {
  AddContent("templates/plate.json",
             R"({"components": {"WorldCanvas": {}}, "children": [{"rect": 10, "picture": "white"}]})");
  const Camera& camera = Object::Create("Camera").Add<Camera>();
  Object& plate = Template("plate").Instantiate({1, 0, 4}, FromEuler(0, 120, 0));
  EXPECT_NEAR(FirstDrawnX(), camera.WorldToScreen(plate.Position()).x, 0.01);
  plate.SetPosition({1, 0, -4});
  EXPECT_EQ(FirstDrawnX(), -1);
}

TEST_F(LayoutTest, AWorldCanvasGoesDownBelowTheButtonsThatWouldCoverIt) {
  AddContent("templates/plate.json",
             R"({"components": {"WorldCanvas": {}}, "children": [{"rect": [80, 20], "picture": "white"}]})");
  Object::Create("Camera").Add<Camera>();
  Template("plate").Instantiate({0, 0, 3}, Quat(1, 0, 0, 0));
  const Overlay alone = Drawn();
  const std::size_t plateVertices = alone.Vertices().size();
  const auto top = [&](const Overlay& overlay) {
    float highest = -INFINITY;
    // The plate's vertices come first in the overlay, so the count taken while it was alone still
    // picks them out once the button is drawn.
    for (std::size_t i = 0; i < plateVertices; ++i) highest = std::max(highest, overlay.Vertices()[i].position.y);
    return highest;
  };
  const float unmoved = top(alone);

  // A button 100 units tall at the middle of the screen, then beside it, then hidden.
  Show(R"({"name": "Button", "rect": [120, 100], "picture": "white", "components": {"Button": {}}})");
  const std::tuple<std::string_view, std::function<void()>, bool> kCases[] = {
      {"over it", [] {}, true},
      {"beside it",
       [&] {
         Named("Button").SetLocalPosition({400, 0, 0});
       },
       false},
      {"hidden", [&] { Named("Button").SetActive(false); }, false}};
  for (const auto& [name, change, moves] : kCases) {
    SCOPED_TRACE(name);
    change();
    const Overlay drawn = Drawn();
    ASSERT_GE(drawn.Vertices().size(), plateVertices);
    if (moves) {
      // Pixel y grows upward here and the button reaches down to -50, so even the plate's highest
      // vertex must lie below that.
      EXPECT_LT(top(drawn), Viewport::ToPixels({0, -50}).y);
    } else {
      EXPECT_EQ(top(drawn), unmoved);
    }
  }
}

TEST_F(LayoutTest, AScreenOverTheWholeWindowHidesTheWorldCanvases) {
  AddContent("templates/plate.json",
             R"({"components": {"WorldCanvas": {}}, "children": [{"rect": [80, 20], "picture": "#ff0000"}]})");
  Object::Create("Camera").Add<Camera>();
  Template("plate").Instantiate({0, 0, 3}, Quat(1, 0, 0, 0));
  const auto plateShown = [] {
    const Overlay drawn = Drawn();
    return std::ranges::any_of(drawn.Vertices(), [](const Overlay::Vertex& vertex) {
      return vertex.color == ColorBytes{255, 0, 0, 255};
    });
  };
  ASSERT_TRUE(plateShown());

  Show(R"({"name": "Cover", "rect": "fill", "picture": {"color": "#0b1016eb", "solid": true}})");
  // The cover hides the plate only while it is solid, nearly opaque and as large as the window.
  // Its alpha of eb is 235 / 255, about 0.92, which is enough, while 0.6 is not.
  const std::tuple<std::string_view, std::function<void()>, bool> kCases[] = {
      {"a dark backdrop", [] {}, false},
      {"one that takes touches through", [&] { The<Picture>("Cover").solid = false; }, true},
      {"a popup's dimming", [&] { The<Picture>("Cover").solid = true, The<Picture>("Cover").SetAlpha(0.6f); }, true},
      {"a side panel",
       [&] {
         // Taking 640 off the width of 1280 leaves half the window open, so an opaque cover no
         // longer hides the plate.
         The<Picture>("Cover").SetAlpha(1), The<Rect>("Cover").SetSizeDelta({-640, 0});
       },
       true},
      {"the whole window again", [&] { The<Rect>("Cover").SetSizeDelta({}); }, false},
      {"closed", [&] { Named("Cover").SetActive(false); }, true}};
  for (const auto& [name, change, shown] : kCases) {
    SCOPED_TRACE(name);
    change();
    bed.Step();
    EXPECT_EQ(plateShown(), shown);
  }
}

}  // namespace
}  // namespace df
