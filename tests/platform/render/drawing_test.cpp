/*
 * Builds tiny scenes out of flat coloured squares, renders them into an off-screen window and
 * checks single pixels or the triangle and draw-call counts of the last frame. The fixture opens a
 * 64 by 64 window and adds a camera at the origin that looks along +Z, so a square at a positive z
 * is in view and one at a negative z is behind it. Pixels are reduced to a hue, which keeps the
 * checks independent of exact shading. The counts belong to the latest capture, so a test captures
 * first and reads them afterwards.
 */
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/graphics.h"
#include "platform/render/instance_batch.h"
#include "platform/render/light.h"
#include "platform/render/overlay.h"
#include "platform/render/particle_system.h"
#include "platform/render/window.h"
#include "support/peer_test.h"

namespace df {
namespace {

constexpr ColorBytes kRed{255, 0, 0};
constexpr ColorBytes kGreen{0, 255, 0};
constexpr int kSide = 64;
constexpr int kMiddle = kSide / 2;

/// A square that faces a camera looking along +Z.
std::shared_ptr<const Mesh> Square(ColorBytes color, float half = 1) {
  auto mesh = std::make_shared<Mesh>();
  // The corners run clockwise as seen by a camera that looks along +Z. That order decides which
  // side is the front: turned by 180 degrees, the square shows its back and is not drawn.
  mesh->AddQuad({-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}, color);
  return mesh;
}

// The mesh may be null when the caller goes on to give the renderer levels or a model instead.
MeshRenderer& Show(std::shared_ptr<const Mesh> mesh, Vec3 position) {
  Object& object = Object::Create("Square");
  object.SetPosition(position);
  MeshRenderer& renderer = object.Add<MeshRenderer>();
  renderer.SetMesh(std::move(mesh));
  return renderer;
}

Camera& AddCamera() {
  Camera& camera = Object::Create("Camera").Add<Camera>();
  camera.clear = Camera::Clear::color;
  // A black background has no dominant channel, so HueAt gives "none" wherever nothing was drawn.
  camera.background = kBlack;
  return camera;
}

/// Which of the test's colours a pixel has, counted from the top left.
std::string HueAt(int x = kMiddle, int y = kMiddle) {
  // Each call renders a fresh picture, so a change to the scene shows in the very next call. The
  // margin of 40 leaves room for shading and rejects mixtures: (200, 170, 0) gives "none", since
  // 200 is not above 210.
  const ColorBytes pixel = Window::Capture().At(x, y);
  return pixel.r > pixel.g + 40 ? "red" : pixel.g > pixel.r + 40 ? "green" : "none";
}

class DrawingTest : public PeerTest {
 protected:
  // The member initialiser below runs before this body, so the camera exists before the window
  // opens.
  DrawingTest() { Window::Open({.size = {kSide, kSide}, .offScreen = true}); }

  Camera& camera = AddCamera();
};

TEST_F(DrawingTest, AThingShowsWhereTheCameraSaysAndFollowsItsObject) {
  Object& square = Show(Square(kRed), {3, 3, 10}).GetObject();
  const Vec3 pixel = camera.WorldToScreen(square.Position());
  // Three metres right and three up at a depth of ten puts the square in the upper right, and
  // screen coordinates grow that way, so both must exceed 42.
  EXPECT_GT(std::min(pixel.x, pixel.y), kMiddle + 10);
  // Screen y counts from the bottom but the picture's rows from the top, hence the flip.
  EXPECT_EQ(HueAt(pixel.x, kSide - pixel.y), "red");
  // With the camera at the origin, the square's position is also the direction towards it.
  EXPECT_LT(Angle(camera.ScreenToDirection(pixel), square.Position()), 0.1f);

  camera.GetObject().SetPosition({500, 0, 500});
  square.SetPosition({500, 0, 510});
  EXPECT_EQ(HueAt(), "red");
  square.SetEuler({0, 180, 0});
  EXPECT_EQ(HueAt(), "none") << "its back is not drawn";
}

TEST_F(DrawingTest, LayersDistancesAndSwitchesHideThings) {
  MeshRenderer& square = Show(nullptr, {0, 0, 20});
  square.GetObject().SetLayer(11);
  // The number is the distance up to which a level is used. At 20 m the red form, which ends at
  // 15, has given way to green; a bias of 2 stretches the limit to 30 and brings red back.
  square.SetLevels({{Square(kRed), 15}, {Square(kGreen)}});
  EXPECT_EQ(HueAt(), "green");
  Graphics::Settings().lodBias = 2;
  EXPECT_EQ(HueAt(), "red");

  // Sets one value, looks, and puts the old value back, so the checks don't affect one another. It
  // relies on the square being red beforehand, which the bias of 2 still in force ensures, and it
  // confirms that red returns.
  const auto hides = [](auto& setting, auto value) {
    const auto before = std::exchange(setting, value);
    const bool hidden = HueAt() == "none";
    setting = before;
    return hidden && HueAt() == "red";
  };
  EXPECT_TRUE(hides(camera.layers, LayerMask::Of({0})));
  // The square is on layer 11 at 20 m, so a limit of 10 m for that layer cuts it off.
  EXPECT_TRUE(hides(camera.cullDistances[11], 10.f));
  EXPECT_TRUE(hides(square.shadows, Renderer::Shadows::only));
  EXPECT_TRUE(hides(square.dissolve, 1.f));
  EXPECT_TRUE(hides(square.material, Material{.color = kClear, .blend = true}));
  // The object goes at once, so the next picture lacks it without a frame being stepped in
  // between.
  square.GetObject().DestroyNow();
  EXPECT_EQ(HueAt(), "none");
}

TEST(DrawListTest, AViewThatDoesNotSortTheOpaqueStillSortsWhatIsSeeThrough) {
  const Material glass{.blend = true};
  // Four separate meshes, though two pairs look alike: the order is read back further down by
  // finding each batch's mesh pointer in this list.
  const std::vector<std::shared_ptr<const Mesh>> meshes{Square(kRed), Square(kRed), Square(kGreen), Square(kGreen)};
  const float distances[] = {30, 10, 20, 5};
  for (const bool sortOpaque : {true, false}) {
    DrawList list(View{.sortOpaque = sortOpaque});
    for (int i = 0; i < 4; ++i) {
      list.Add({.mesh = meshes[i],
                .material = i < 2 ? nullptr : &glass,
                .instance = {.rows = MeshInstance::RowsOf(glm::translate(Mat4(1), Vec3(0, 0, distances[i])))}});
    }
    list.Sort();
    std::vector<int> order;
    for (const DrawList::Batch& batch : list.Batches())
      order.push_back(std::ranges::find(meshes, batch.mesh) - meshes.begin());
    const std::vector<int> wanted = sortOpaque ? std::vector{3, 1, 2, 0} : std::vector{0, 1, 3, 2};
    EXPECT_EQ(order, wanted);
  }
}

TEST_F(DrawingTest, EqualMeshesShareADrawCallAndUnseenOnesCostNothing) {
  const auto mesh = Square(kRed);
  std::vector<InstanceBatch::Instance> instances;
  for (int i = 0; i < 100; ++i) {
    // One copy behind the camera and one before it. Of the 200 renderers and 200 instances half
    // are in view, and 200 squares of two triangles make the expected 400, all in a single call
    // because they share one mesh.
    for (const float z : {-30.f, 30.f}) {
      Show(mesh, {i * 0.1f, 0, z});
      instances.push_back({.position = {i * -0.1f, 0, z}});
    }
  }
  InstanceBatch& batch = Object::Create("Batch").Add<InstanceBatch>();
  batch.SetKinds({{{mesh}}});
  batch.SetInstances(instances);
  // The picture itself is not needed; capturing renders the frame whose counts are read next.
  Window::Capture();
  EXPECT_EQ(Graphics::LastFrame().drawCalls, 1);
  EXPECT_EQ(Graphics::LastFrame().triangles, 400);
}

TEST_F(DrawingTest, EachCopyInABatchIsDrawnOnceAtTheLevelOfItsDistance) {
  auto near = std::make_shared<Mesh>(*Square(kRed));  // four triangles, where the far form has two
  near->Append(*Square(kRed, 0.5f), Mat4(1));
  InstanceBatch& batch = Object::Create("Batch").Add<InstanceBatch>();
  // The middle level ends before the first: it draws nothing, and the last starts where the first ends.
  batch.SetKinds({{{near, 15}, {Square(kGreen), 10}, {Square(kGreen), 40}}});
  struct Case {
    std::vector<float> distances;
    int triangles;
  };
  // A copy costs four triangles up to 15 m, two from there to 40 m and none beyond. So {5, 20, 45,
  // 80} gives 4 + 2 + 0 + 0 = 6, and {5, 10, 14} gives 3 * 4 = 12.
  const Case cases[] = {
      {{5, 10, 14}, 12},
      {{20, 30, 38}, 6},
      {{5, 20, 45, 80}, 6},
      {{-5, -20, 10}, 4},  // those behind the camera are not drawn
      {{}, 0},
  };
  for (const Case& test : cases) {
    std::vector<InstanceBatch::Instance> instances;
    for (const float z : test.distances) instances.push_back({.position = {0, 0, z}});
    // The new list replaces the former one, so a case doesn't inherit the copies of the case
    // before.
    batch.SetInstances(instances);
    Window::Capture();
    EXPECT_EQ(Graphics::LastFrame().triangles, test.triangles) << testing::PrintToString(test.distances);
  }
}

TEST_F(DrawingTest, TheSunCastsShadowsAndLampsShineAtEveryLevel) {
  Object& sun = Object::Create("Sun");
  sun.Add<Light>().kind = Light::Kind::directional;
  Show(Square({}, 5), {0, 0, 8});
  // Out of view, yet it must still reach the shadow pass: its shadow falls on the middle of the
  // wall at 8 m.
  Show(Square({}), {0, 0, -3});  // behind the camera
  Light& lamp = Object::Create("Lamp").Add<Light>();
  lamp.kind = Light::Kind::spot;
  lamp.range = 30;
  for (int level = 0; level < Graphics::kQualityLevelCount; ++level) {
    Graphics::SetQuality(level);
    lamp.SetEnabled(false);
    const Image picture = Window::Capture();
    // With the lamp off, the shadowed middle must be clearly darker than the wall near the left
    // edge. The same picture then serves as the reference for the lamp, which has to brighten that
    // middle.
    EXPECT_LT(picture.At(kMiddle, kMiddle).r + 40, picture.At(8, kMiddle).r);
    lamp.SetEnabled(true);
    EXPECT_GT(Window::Capture().At(kMiddle, kMiddle).r, picture.At(kMiddle, kMiddle).r + 40);
  }
}

// A lamp in a room, before a wall that runs on into the next one: the wall is lit only on its side.
TEST_F(DrawingTest, ALampWithARoomLightsNothingOutsideIt) {
  Show(Square(kRed, 5), {0, 0, 4});
  Object& hanger = Object::Create("Lamp");
  hanger.SetPosition({0, 0, 2});
  Light& lamp = hanger.Add<Light>();
  lamp.range = 6;
  lamp.intensity = 3;
  const auto brightness = [](int x) { return Window::Capture().At(x, kMiddle).r; };
  // Two columns, 20 and 44, the same number of pixels to either side of the lamp's axis, so
  // without a room they are lit alike.
  constexpr int kInside = kMiddle - 12, kOutside = kMiddle + 12;
  for (int level = 0; level < Graphics::kQualityLevelCount; ++level) {
    Graphics::SetQuality(level);
    lamp.SetEnabled(false);
    const int dark = brightness(kOutside);
    lamp.SetEnabled(true);
    // An empty size lifts the limit. The previous turn of the loop left a room set, and with it
    // the outside column would be measured dark.
    lamp.roomSize = {};
    const int lit = brightness(kOutside);
    EXPECT_GT(lit, dark + 40) << level;
    // The centre is relative to the lamp, which hangs at z = 2: the room spans x from -4 to 0 and
    // z from 1 to 5, and the wall stands at 4.
    lamp.roomCenter = {-2, 0, 1};  // it ends at x = 0, and a little behind the wall
    lamp.roomSize = {4, 4, 4};
    EXPECT_EQ(brightness(kInside), lit) << level;
    EXPECT_EQ(brightness(kOutside), dark) << level;
  }
}

TEST_F(DrawingTest, AShadowTakesTheFarFormOfAMeshFromHalfAsFarOff) {
  Light& sun = Object::Create("Sun").Add<Light>();
  sun.kind = Light::Kind::directional;
  auto near = std::make_shared<Mesh>(*Square(kRed));
  near->Append(*Square(kRed, 0.5f), Mat4(1));
  MeshRenderer& renderer = Show(near, {});
  renderer.SetLevels({{near, 20}, {Square(kRed)}});
  Graphics::SetQuality(0);
  // Renders with the sun off and then on. The view costs the same both times, so the difference is
  // what the shadow pass drew. The comma operator makes sure the capture comes before its count is
  // read.
  const auto shadowTriangles = [&] {
    sun.SetEnabled(false);
    const int unlit = (Window::Capture(), Graphics::LastFrame().triangles);
    sun.SetEnabled(true);
    return (Window::Capture(), Graphics::LastFrame().triangles) - unlit;
  };
  // The lowest level already halves the distances; the near form is drawn up to 12 m, and throws its shadow up to 6.
  for (const auto& [distance, triangles] : {std::pair(4.f, 4), std::pair(8.f, 2)}) {
    renderer.GetObject().SetPosition({0, 0, distance});
    EXPECT_EQ(shadowTriangles(), triangles) << distance << " m";
  }
}

TEST_F(DrawingTest, AWeaponCameraDrawsOverWhatIsNearer) {
  Show(Square(kRed), {0, 0, 2});
  Show(Square(kGreen), {0, 0, 8}).GetObject().SetLayer(8);
  Camera& weapon = AddCamera();
  // Clearing depth but not colour keeps the first camera's picture while forgetting how near the
  // red square was, so the green one at 8 m can cover it.
  weapon.clear = Camera::Clear::depth;
  weapon.layers = LayerMask::Of({8});
  weapon.depth = 1;
  EXPECT_EQ(HueAt(), "green");
  // Away from the middle, where the smaller green image doesn't reach, red from the first camera
  // must have survived.
  EXPECT_EQ(HueAt(12, kMiddle), "red");
}

TEST_F(DrawingTest, TheOverlayShowsEachKindOfTextureUprightAndCut) {
  Show(Square(kRed, 3), {0, 3, 5});
  // The camera now renders into a texture of its own, in which the raised square fills the upper
  // half. The image and the atlas below are likewise filled in their top half, so one set of
  // checks serves all three.
  camera.targetSize = {32, 32};
  Image image(1, 2);
  image.At(0, 0) = kRed;
  const auto atlas = Texture::Coverage({1, 2});

  // The handler holds this variable by reference, so assigning to it changes what the next capture
  // draws.
  std::shared_ptr<Texture> shown = atlas;
  Overlay::Wanted().Add([&](Overlay& overlay) {
    // The rectangle covers the window but the scissor keeps its left half, so x = 20 shows the
    // texture and x = 44 must stay empty.
    overlay.SetScissor(ScreenRect{{0, 0}, {kMiddle, kSide}});
    overlay.AddRect(shown, {{0, 0}, {kSide, kSide}}, kRed);
  });
  EXPECT_EQ(HueAt(20, 8), "none");
  atlas->Write({0, 0}, {1, 1}, std::array<std::uint8_t, 1>{255});
  for (const auto& texture : {camera.Target(), Texture::FromImage(image), atlas}) {
    shown = texture;
    EXPECT_EQ(HueAt(20, 8), "red");
    EXPECT_EQ(HueAt(20, kSide - 8), "none");
    EXPECT_EQ(HueAt(kSide - 20, 8), "none");
  }
}

TEST_F(DrawingTest, EachPeerHasAPictureOfItsOwn) {
  Show(Square(kRed), {0, 0, 5});
  EXPECT_EQ(HueAt(), "red");
  BedPeer& other = bed.AddPeer("other");
  // Runs as the other peer, so the window, camera and square made inside belong to it and leave
  // the first peer's picture alone.
  other.Do([] {
    Window::Open({.size = {kSide, kSide}, .offScreen = true});
    AddCamera();
    Show(Square(kGreen), {0, 0, 5});
    EXPECT_EQ(HueAt(), "green");
  });
  EXPECT_EQ(HueAt(), "red");
  bed.RemovePeer(other);
  EXPECT_EQ(HueAt(), "red");
}

TEST_F(DrawingTest, VisibilityIsReportedWithoutDrawing) {
  std::vector<bool> reports;
  Show(Square(kRed), {0, 0, 5}).VisibilityChanged().Add([&](bool visible) { reports.push_back(visible); });
  // Frames are stepped but no picture is taken. Several frames pass in each run, yet a report
  // comes just when the state changes: true at first, then false once the camera turns round.
  bed.Run(0.1);
  camera.GetObject().SetEuler({0, 180, 0});
  bed.Run(0.1);
  EXPECT_THAT(reports, testing::ElementsAre(true, false));
}

TEST_F(DrawingTest, ADamagedModelIsReportedOnce) {
  AddContent("models/bad.glb", "rubbish");
  MeshRenderer& renderer = Show(nullptr, {});
  renderer.SetModel(ModelRef("bad"));
  // Two pictures at different distances both need the broken model, but a single error is
  // expected.
  for (const float z : {1.f, 2.f}) {
    renderer.GetObject().SetPosition({0, 0, z});
    Window::Capture();
  }
  ExpectError("models/bad.glb");
}

TEST_F(DrawingTest, ParticlesPlayForAsLongWithAndWithoutAWindow) {
  const auto play = []() -> ParticleSystem& {
    return Object::Create("Sparks").Add<ParticleSystem>([](ParticleSystem& sparks) { sparks.rate = 20; });
  };
  ParticleSystem& seen = play();
  // This peer opens no window. Its effect has to last as long as the other's, though it holds no
  // particles: both still play after 1.5 s and both have ended by 2.1 s.
  ParticleSystem& unseen = bed.AddPeer("server").Do(play);
  bed.Run(1.5);
  EXPECT_TRUE(seen.IsPlaying() && unseen.IsPlaying());
  EXPECT_NEAR(seen.ParticleCount(), 10, 1);
  EXPECT_EQ(unseen.ParticleCount(), 0u);
  bed.Run(0.6);
  EXPECT_FALSE(seen.IsPlaying() || unseen.IsPlaying());
}

}  // namespace
}  // namespace df
