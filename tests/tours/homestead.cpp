/*
 * Builds the scene in code, takes pictures of it and judges them by the brightness of chosen
 * pixels. By day each quality level must also keep its frame within a budget of triangles and draw
 * calls. Night then replaces the atmosphere and dims the same sun, and one picture is taken before
 * the lamps and effects are added and one after, so that the two can be compared. The order of
 * these steps is therefore part of the test.
 */
#include "platform/core/random.h"
#include "platform/render/graphics.h"
#include "platform/render/instance_batch.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/water_surface.h"
#include "rig/stage.h"
#include "rig/tour.h"

// The look of the game in one small place: a survivor, a house and a wood by a pond, by day and by night.

namespace df {
namespace {

const Vec3 kEye{0, 1.6f, 0};
const Vec3 kPond{42, 0, 22};
constexpr float kPondRadius = 22;

struct Budget {
  int level, triangles, drawCalls;
};
// Upper limits for the lowest and the highest quality level; the levels between are not measured.
constexpr std::array<Budget, 2> kBudgets{{{0, 150'000, 200}, {Graphics::kQualityLevelCount - 1, 500'000, 400}}};

// Creates a posed object with one T, whose fields are read from JSON text in the callback given to
// Add. Empty braces for position and angles leave it unturned at the origin.
template <class T>
T& AddFromData(Vec3 position, Vec3 euler, std::string_view fields) {
  Object& object = Object::Create("Effect");
  object.SetPose(position, FromEuler(euler));
  return object.Add<T>([fields](T& added) { DataReader(Json::Parse(fields), "effect").Read(added); });
}

void PlantWood() {
  constexpr float kClearing = 26;
  // The fixed seed plants the same wood in each run, so pictures from different runs can be
  // compared.
  RandomSource random(7);
  std::vector<InstanceBatch::Instance> trees;
  while (trees.size() < 3000) {
    const Vec2 spot = random.InUnitCircle() * 400.f;
    const Vec3 place(spot.x, 0, spot.y);
    // A rejected spot is drawn again and not counted, so the loop ends with 3000 trees, none in
    // the clearing around the camera or within 25 of the pond's centre.
    if (Length(place) < kClearing || Distance(place, kPond) < kPondRadius + 3) continue;
    // The comparison serves as the index of the kind: false is 0, the spruce, and true is 1, the
    // birch. The list given to SetKinds must keep that order.
    trees.push_back(
        {random.Int(0, 4) == 0, place, FromEuler(0, random.Float(0, 360), 0), Vec3(random.Float(0.8f, 1.4f))});
  }
  const auto kind = [](const std::string& name) -> InstanceBatch::Kind {
    return {{Model::Load(name)->whole, 90}, {Model::Load(name + "_far")->whole}};
  };
  InstanceBatch& wood = Object::Create("Wood").Add<InstanceBatch>();
  wood.SetKinds({kind("trees/spruce"), kind("trees/birch")});
  wood.SetInstances(std::move(trees));
}

void FillPond() {
  auto disc = std::make_shared<Mesh>();
  const auto shore = [](float bearing) { return FromEuler(0, bearing, 0) * kForward * kPondRadius; };
  // 360 / 15 gives 24 triangles around a shared centre; the last ends at bearing 360, where the
  // first began, and closes the disc.
  for (float bearing = 0; bearing < 360; bearing += 15) disc->AddTriangle({}, shore(bearing), shore(bearing + 15));
  Object& pond = Object::Create("Pond");
  pond.SetPosition(kPond + kUp * 0.05f);
  pond.Add<MeshRenderer>().SetMesh(disc);
  pond.Add<WaterSurface>();
}

Object& AddSurvivor() {
  Object& survivor = Stage::AddModel("characters/survivor", {1.1f, 0, 3.8f}, 235);
  Stage::AddModel("weapons/rifle").SetParent(survivor.FindInTree("Grip_R").Get(), false);
  Stage::Pose(survivor, *Model::Load("characters/clips/locomotion")->FindClip("Walk_F"), 0);
  // Must follow the walk: it poses the tree from the spine on again with the rifle clip, while the
  // legs keep their stride.
  Stage::Pose(*survivor.FindInTree("Spine_01"), *Model::Load("characters/clips/rifle")->FindClip("Rifle_Idle"), 0);
  return survivor;
}

void LightFire(Vec3 place) {
  // The -90 about x turns the emitter upwards, just as the 90 of the falling flakes in Homestead
  // turns theirs down.
  AddFromData<ParticleSystem>(place, {-90, 0, 0}, R"({"loop": true, "rate": 40, "box": [0.4, 0.4, 0], "spread": 8,
      "life": [0.5, 0.9], "speed": [0.6, 1.2], "size": [0.4, 0.6], "sizeOverLife": [[0, 1], [1, 0.2]], "glows": true,
      "color": [[0, "#ffb04000"], [0.2, "#ff9030c0"], [1, "#e0300000"]]})");
  AddFromData<Light>(place + kUp * 0.8f, {}, R"({"color": "#ffb070", "range": 10, "flicker": 0.3})");
}

void FallNight(Light& sun) {
  const Color dark{0.10f, 0.13f, 0.21f};
  // Replaces the whole atmosphere. Fog and the lower sky share one colour, so the distance fades
  // into the horizon.
  Graphics::CurrentAtmosphere() = {
      .sky = {.colorTop = {0.02f, 0.03f, 0.09f}, .colorBottom = dark, .stars = 1, .moon = 1},
      .fogColor = dark,
      .ambient = dark * 1.5f};
  sun.GetObject().SetEuler({22, 200, 0});
  sun.color = {0.6f, 0.72f, 1};
  sun.intensity = 0.1f;
}

// Averages the three colour channels equally. Screen y counts from the bottom and picture rows
// from the top, hence the flip: in a picture 1000 high, y 300 is read from row 700. The point must
// lie within the picture.
float Brightness(const Image& picture, Vec3 pixel) {
  return Dot(picture.At(pixel.x, picture.height - pixel.y).ToColor().Rgb(), Vec3(1.f / 3));
}

void Homestead(Tour& tour) {
  BedPeer& viewer = tour.AddViewer("viewer");
  const Peer::Scope scope = viewer.Enter();
  Light& sun = Stage::AddSun(48);
  Camera& camera = Stage::AddCamera(kEye, 0, 1);
  Stage::AddGround();
  Stage::AddModel("buildings/house", {-4, 0, 14}, 165);
  Stage::AddModel("trees/birch", {6, 0, 13});
  Stage::AddModel("trees/spruce", {-12, 0, 9});
  PlantWood();
  FillPond();
  Object& survivor = AddSurvivor();

  // Follows the sunlight 2.7 from the survivor's feet and drops the height, which gives a spot on
  // the ground inside the shadow. It has to be worked out before FallNight turns the sun.
  const Vec3 shadowed = ProjectOnPlane(survivor.Position() + sun.GetObject().Forward() * 2.7f, kUp);
  const Vec3 ahead{0, 0, 6};
  for (const Budget& budget : kBudgets) {
    Graphics::SetQuality(budget.level);
    const Image day = tour.Shot(viewer, fmt::format("day-quality-{}", budget.level));
    const float snow = Brightness(day, camera.WorldToScreen(ahead));
    tour.Check(snow > 0.8f && snow < 0.98f, "sunlit snow is bright but not burnt out");
    tour.Check(Brightness(day, camera.WorldToScreen(shadowed)) < snow - 0.1f, "the survivor casts a shadow");
    // The figures are those of the last frame, so they are read after the shot and before another
    // is taken.
    tour.Check(
        Graphics::LastFrame().triangles <= budget.triangles && Graphics::LastFrame().drawCalls <= budget.drawCalls,
        "the frame is within its budget");
  }

  camera.GetObject().SetPose({64, 5, 34}, FromEuler(2, 245, 0));
  tour.Shot(viewer, "pond");

  // The camera returns from the pond and then stays put, so both night pictures measure the same
  // patch of snow from the same place.
  camera.GetObject().SetPose(kEye, FromEuler(-3, 0, 0));
  FallNight(sun);
  const float unlit = Brightness(tour.Shot(viewer, "night"), camera.WorldToScreen(ahead));
  LightFire({4, 0, 8});
  AddFromData<Light>(kEye, {8, -8, 0}, R"({"kind": "spot", "color": "#fff4e0", "range": 30, "spotAngle": 50})");
  // At 150 a second and a life of 6 s about 900 flakes are in the air at once, below the cap of
  // 1000. The 6 s run before the picture lets the fall fill up.
  AddFromData<ParticleSystem>({0, 7, 6}, {90, 0, 0}, R"({"loop": true, "rate": 150, "maxParticles": 1000,
      "box": [20, 14, 0], "life": 6, "speed": [1, 1.4], "size": [0.03, 0.06], "sway": 0.2, "shape": "disc"})");
  AddFromData<LineRenderer>({}, {}, R"({"points": [[0.9, 1.2, 3.6], [-9, 0.6, 9]], "tint": "#ff2010", "glows": true})");
  AddFromData<Decal>({}, {}, R"({"tint": "#7a1010d0", "size": 0.6})").Project({-0.8f, 0, 4.5f}, kUp);
  survivor.GetInTree<Renderer>()->dissolve = 0.35f;
  tour.bed.Run(6);
  const float lit = Brightness(tour.Shot(viewer, "flashlight"), camera.WorldToScreen(ahead));
  // The first two limits keep the night dark but not black. The last is relative: an unlit value
  // of 0.2 asks for more than 0.4 with the lamps on.
  tour.Check(unlit > 0.08f && unlit < 0.35f && lit > 2 * unlit, "the night is dark, and a flashlight matters");
}

REGISTER_TOUR("homestead", Homestead);

}  // namespace
}  // namespace df
