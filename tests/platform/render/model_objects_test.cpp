/*
 * Instantiates whole figures from JSON templates and checks how their skins follow bones, cast
 * shadows, change detail and get culled. Results are read either from the alpha of the middle
 * pixel, or as the difference in triangles between two captures, which removes whatever else the
 * frame draws. Quality levels are switched within a test, so the frames being compared must agree
 * in everything but the thing measured.
 */
#include "platform/model/model.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {
namespace {

using ModelObjectsTest = PeerTest;

TEST_F(ModelObjectsTest, AnotherBodyFollowsTheBonesOfEachCopy) {
  AddContent("templates/figure.json", R"({
    "model": "characters/survivor",
    "children": [{"name": "Other", "components": {"SkinnedMeshRenderer": {"model": "characters/hiker"}}}]})");
  Window::Open({.size = {64, 64}, .offScreen = true});
  Camera& camera = Object::Create("Camera").Add<Camera>();
  camera.clear = Camera::Clear::color;
  camera.GetObject().SetPosition({0, 1.2f, -2});
  // Alpha stays at zero where nothing was drawn, so this tells whether a body covers the middle of
  // the view, whatever its colour.
  const auto covered = [] { return Window::Capture().At(32, 32).a > 0; };

  // An earlier copy, far behind the camera. If the second copy's extra body followed these bones
  // instead of its own, it would be missing from the picture.
  Template("figure").Instantiate({0, 0, -50}, {});
  Object& figure = Template("figure").Instantiate();
  // Leaves just the added body visible, so the figure's own skin can't cover the pixel in its
  // place.
  for (const auto& skin : figure.GetAllInTree<Renderer>()) skin->SetEnabled(skin->GetObject().Name() == "Other");
  EXPECT_TRUE(covered());
  // Shifts the hips of the second copy sideways; the other body has to leave the middle along with
  // them.
  figure.FindInTree("Hips")->SetPosition({0.8f, 1, 0});
  EXPECT_FALSE(covered());
}

TEST_F(ModelObjectsTest, TheLowerLevelsLimitTheFiguresThatThrowShadows) {
  // A pair of arms has no coarser forms, so each copy costs the same in every pass.
  AddContent("templates/figure.json", R"({"model": "characters/arms/skin_business_m_1"})");
  Window::Open({.size = {256, 256}, .offScreen = true});
  Object::Create("Camera").Add<Camera>().GetObject().SetPosition({0, 1.5f, -6});
  Light& sun = Object::Create("Sun").Add<Light>();
  sun.kind = Light::Kind::directional;
  sun.GetObject().SetRotation(FromEuler(50, 20, 0));
  const auto drawn = [] { return Window::Capture(), Graphics::LastFrame(); };

  Object& first = Template("figure").Instantiate();
  sun.SetEnabled(false);
  const int alone = drawn().triangles;
  first.SetActive(false);
  // The cost of one figure is the frame with it minus the frame without it, both taken with the
  // sun off so that no shadow pass is counted.
  const int figure = alone - drawn().triangles;
  ASSERT_GT(figure, 0);
  first.SetActive(true);
  // Starts at 1 because the first figure already stands, which makes 20 in total. For i = 7 the
  // row is 1 and the column 2, giving x = 0 and z = 2.
  for (int i = 1; i < 20; ++i) {
    const int row = i / 5, column = i % 5;
    Template("figure").Instantiate({static_cast<float>(column - 2) * 1.2f, 0, static_cast<float>(row) * 2.f}, {});
  }
  const int unlit = drawn().triangles;
  sun.SetEnabled(true);
  for (int level = 0; level < Graphics::kQualityLevelCount; ++level) {
    Graphics::SetQuality(level);
    const int maps = static_cast<int>(Graphics::CurrentQuality().shadowDistances.size());
    // A negative limit means that every figure casts, hence 20. With a limit of 4 and two shadow
    // maps, the extra cost would be 4 * 2 = 8 figures.
    const int casting = Graphics::CurrentQuality().figureShadows < 0 ? 20 : Graphics::CurrentQuality().figureShadows;
    const FrameStatistics lit = drawn();
    EXPECT_EQ(lit.triangles - unlit, casting * figure * maps) << "at level " << level;
  }
}

TEST_F(ModelObjectsTest, AFigureFurtherOffIsDrawnCoarserAndSoonerAtLowerLevels) {
  AddContent("templates/figure.json", R"({"model": "enemies/woman"})");
  Window::Open({.size = {128, 128}, .offScreen = true});
  Object::Create("Camera").Add<Camera>();
  const auto model = Model::Load("enemies/woman");
  const Model::Node& body = model->nodes.at(model->FindNode("Body"));
  // An assertion, not an expectation: it ends the test before the indexing below could run past
  // the levels.
  ASSERT_EQ(body.levels.size(), 2u);
  const int full = body.mesh->TriangleCount(), coarse = body.levels[0].mesh->TriangleCount(),
            coarsest = body.levels[1].mesh->TriangleCount();
  ASSERT_LT(coarse, full);
  ASSERT_LT(coarsest, coarse);

  Object& figure = Template("figure").Instantiate();
  // Sets the quality before either capture, so the empty frame and the full one are rendered at
  // the same level and differ by the figure alone.
  const auto drawnAt = [&](float distance, int quality) {
    Graphics::SetQuality(quality);
    figure.SetActive(false);
    Window::Capture();
    const int empty = Graphics::LastFrame().triangles;
    figure.SetActive(true);
    figure.SetPosition({0, -1, distance});
    Window::Capture();
    return Graphics::LastFrame().triangles - empty;
  };
  // At 9 m the figure is still full at level 2 but already coarse at level 0. The coarsest form is
  // in use by 24 m at level 0, while level 2 still shows the middle one at 20 m.
  const std::array<std::tuple<float, int, int>, 6> cases{
      {{5, 0, full}, {9, 2, full}, {9, 0, coarse}, {20, 2, coarse}, {24, 0, coarsest}, {60, 2, coarsest}}};
  for (const auto& [distance, quality, triangles] : cases) {
    EXPECT_EQ(drawnAt(distance, quality), triangles) << distance << " m at level " << quality;
  }
}

TEST_F(ModelObjectsTest, ABodyBesideTheCameraCostsNothingUntilAHandReachesIntoView) {
  AddContent("templates/figure.json", R"({"model": "enemies/woman"})");
  Window::Open({.size = {128, 128}, .offScreen = true});
  Object::Create("Camera").Add<Camera>();
  const auto drawn = [] { return Window::Capture(), Graphics::LastFrame().triangles; };
  // Baseline without a figure; a culled figure must bring the count back to exactly this.
  const int empty = drawn();

  // Beyond the edge of the view, though well within the room left for the bones to carry it anywhere.
  Object& figure = Template("figure").Instantiate({-1.8f, -1, 1}, {});
  EXPECT_EQ(drawn(), empty);
  Object& hand = *figure.FindInTree("Hand_R");
  // The position is local to the hand's parent bone. Moving this one bone stretches the skin into
  // view, so culling has to go by where the bones are now, not by where the figure stands.
  hand.SetPosition({0, 0, 1.5f});
  EXPECT_GT(drawn(), empty);
  EXPECT_GT(Window::Capture().At(64, 64).a, 0) << "the arm stretches into the middle of the view";
}

}  // namespace
}  // namespace df
