/*
 * Sets up the map with a bare walker in place of a player, and moves him, the sky and the light on
 * request. The constructor loads the scene and hangs eyes, torch and sea on one body, so that
 * moving the body moves them all. Visit must come before anything that needs solid ground at a
 * place, since it waits for the tiles there. FindRooms combines rays against those tiles with
 * queries to the navigation mesh.
 */
#include "rig/map_stage.h"

#include "game/records/layers.h"
#include "game/world/land/main_surface.h"
#include "game/world/land/terrain_loader_manager.h"
#include "game/world/land/water_mesh_gen.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/core/content.h"
#include "platform/movement/camera_controller.h"
#include "platform/movement/followers.h"
#include "platform/movement/walker.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "platform/terrain/terrain_loader.h"
#include "rig/stage.h"

namespace df {
namespace {

constexpr float kEyeHeight = 1.665f;
constexpr float kAboveEverything = 400;
constexpr double kLongestLoad = 60;

QueryFilter Solids() { return QueryFilter::Solids(LayerMask::Of({Layer::kDefault, Layer::kGround})); }

}  // namespace

void MapPlaces::Site::Describe(Type<Site>& type) {
  type.Field("name", &Site::name);
  type.Field("title", &Site::title);
  type.Field("settlement", &Site::settlement);
  type.Field("position", &Site::position);
  type.Field("radius", &Site::radius);
}

MapPlaces MapPlaces::Load() {
  constexpr std::string_view kFile = "baked_map/places.json";
  const Json json = Content::ReadJson(kFile);
  MapPlaces places;
  DataReader(json.At("sites"), kFile).Read(places.sites);
  DataReader(json.At("roads"), kFile).Read(places.roads);
  return places;
}

// Gathers the names it passes on the way, so the error can list every site without a second loop.
const MapPlaces::Site& MapPlaces::Named(std::string_view name) const {
  std::string known;
  for (const Site& site : sites) {
    if (site.name == name) return site;
    known += " " + site.name;
  }
  throw std::runtime_error(fmt::format("There is no site \"{}\". There are:{}", name, known));
}

MapStage::MapStage(TestBed& bed) : bed(bed) {
  Scenes::Load("Russia1");
  sky = Scenes::FindComponent<DayNightManager>();
  // The sky is driven by SetHour here, with no network to take part in.
  sky->Get<NetworkObject>()->DestroyNow();
  SetHour(12);

  body = Object::Create("Walker");
  body->SetLayer(Layer::kPlayerTrigger);
  body->Add<Mover>();
  body->Add<TerrainLoader>();
  Object& eyes = Stage::AddCamera().GetObject();
  eyes.SetParent(body.Get());
  eyes.SetLocalPosition(kUp * kEyeHeight);
  eyes.Add<SmoothPosition>();
  head = eyes.Add<CameraController>();
  walker = body->Add<Walker>();
  walker->view = eyes;
  // Paused until WalkToward, as there may be no ground beneath him before a visit has loaded it.
  walker->SetPaused(true);

  torch = Object::Create("Torch", &eyes);
  Light& beam = torch->Add<Light>();
  beam.kind = Light::Kind::spot;
  beam.range = 25;
  beam.spotAngle = 75;
  beam.intensity = 1.5f;
  torch->SetActive(false);

  const Ref<WaterMeshGen> water = Template("world/sea").Instantiate(body.Get()).Get<WaterMeshGen>();
  water->camT = eyes;
  water->ProceduralMeshGeneration();
  // Comes after the sea has been made, so that the sky has water to set up.
  sky->SetupWater();
  bed.Step();
}

void MapStage::Visit(Vec3 feet) {
  walker->SetPaused(true);
  walker->SetInput({});
  body->SetPosition(feet);
  body->Get<TerrainLoader>()->loadMode = TerrainLoader::LoadMode::runtimeAlways;
  TerrainLoaderManager& tiles = *TerrainLoaderManager::Instance();
  // Makes every tile due at once, whatever time an earlier visit left it waiting for.
  for (const auto& tile : TerrainLoaderManager::TerrainScenes()) tile->nextUpdateTime = 0;
  bool ended = false;
  const Referable listener;
  // Listens before tracking starts, so that an end reported straight away is not missed.
  tiles.OnLoadProgressEnded.Add(&listener, [&ended] { ended = true; });
  tiles.StartTrackingProgress();
  if (!bed.RunUntil([&ended] { return ended; }, kLongestLoad)) throw std::runtime_error("The tiles did not load");
}

Vec3 MapStage::VisitGround(Vec2 place) {
  // The tiles have to be there before the ray is cast, so the height is 0 at first and corrected
  // afterwards.
  Visit({place.x, 0, place.y});
  const auto ground = Physics::Raycast({place.x, kAboveEverything, place.y}, kDown, Physics::kFar, Solids());
  if (!ground) throw std::runtime_error("There is no ground there");
  body->SetPosition(ground->point);
  bed.Step();
  return ground->point;
}

void MapStage::Face(float yaw, float pitch) { head->SetRotation(pitch, yaw); }

void MapStage::FaceToward(Vec3 point) {
  // The angles hold the pitch in x and the yaw in y, the reverse of the order that Face takes.
  const Vec3 angles = ToEuler(LookRotation(point - head->Position()));
  Face(angles.y, angles.x);
}

bool MapStage::WalkToward(Vec3 point, float reach) {
  // Height is left out, so a point on the floor above counts as reached from right below it.
  const Vec3 way = ProjectOnPlane(point - Feet(), kUp);
  const bool there = Length(way) <= reach;
  walker->SetPaused(false);
  // Slows down on the way in: at 1 m the input is 0.8, and from 1.4 m outward it is the full 1.
  // The heading is that of this call, so a caller repeats it as the walker moves.
  walker->SetInput({0, there ? 0 : std::min(1.f, 0.3f + Length(way) / 2)});
  if (!there) Face(ToEuler(LookRotation(way)).y);
  return there;
}

void MapStage::SetHour(float hour, int dayPreset, int nightPreset) {
  // The later half of the day runs from the day's look to the night's, the earlier half back
  // again. So 18 passes the day preset first, 6 the night preset, and 24 wraps round to 0.
  const bool toNight = Repeat(hour, 24) >= 12;
  const float time = Repeat(hour, DayNightManager::kHalfCycle);
  sky->FirstSetup(time, toNight, toNight ? dayPreset : nightPreset, toNight ? nightPreset : dayPreset);
  sky->UpdateLighting(time / DayNightManager::kHalfCycle);
}

void MapStage::SetUnderground(bool on) {
  sky->bunkerLight = sky->flashlight = on;
  torch->SetActive(on);
  bed.Step();
}

void MapStage::AddNavigation() { MainSurface::Instance->Get<NavSurface>()->AddBakedData(); }

void MapStage::RemoveDoors() {
  for (const Ref<NavModifier>& door : Scenes::FindComponents<NavModifier>()) {
    // Only the colliders are switched off; the objects themselves stay.
    for (const Ref<Collider>& collider : door->GetObject().GetAllInTree<Collider>()) collider->SetEnabled(false);
  }
}

// Probes a square grid over the site at two storeys and keeps the points that pass every test. A
// radius of 3 gives 5 by 5 places at 2 heights, so 50 probes.
std::vector<Vec3> MapStage::FindRooms(const MapPlaces::Site& site) const {
  constexpr float kSpacing = 1.5f, kStorey = 3, kElbowRoom = 0.6f, kWallWithin = 12;
  const auto hits = [](Vec3 point, Vec3 direction) {
    // Starts 2 m above the given point, so furniture lower than that does not count as a wall.
    return Physics::Raycast(point + kUp * 2.f, direction, kWallWithin, Solids()).has_value();
  };
  // Throws if no walkable point lies within the site's radius, so AddNavigation has to come first.
  const Vec3 middle = Navigation::SamplePosition(site.position, site.radius).value();
  std::vector<Vec3> rooms;
  for (float z = -site.radius; z <= site.radius; z += kSpacing) {
    for (float x = -site.radius; x <= site.radius; x += kSpacing) {
      for (const float height : {0.3f, 0.3f + kStorey}) {
        const Vec3 probe = site.position + Vec3(x, height, z);
        // Without a roof overhead the probe is dropped before the costlier tests. Lowering it by 1
        // m makes the ray start 1 m above the probe.
        const std::optional<Vec3> point =
            hits(probe - kUp, kUp) ? Navigation::SamplePosition(probe, 0.9f) : std::nullopt;
        const auto closed = [&](Vec3 direction) { return hits(*point, direction); };
        // The test for a missing point must stay in front, as `closed` dereferences it.
        if (!point || !std::ranges::all_of(std::array{kUp, kRight, -kRight, kForward, -kForward}, closed)) continue;
        // The sphere's centre is 0.7 m up with a radius of 0.6, which leaves 0.1 m so that the
        // floor itself does not count as an obstacle.
        if (!Physics::OverlapSphere(*point + kUp * (kElbowRoom + 0.1f), kElbowRoom, Solids()).empty()) continue;
        // Leaves out spaces that are enclosed but cut off from the middle of the site.
        if (Navigation::CalculatePath(*point, middle).status == NavPath::Status::complete) rooms.push_back(*point);
      }
    }
  }
  return rooms;
}

}  // namespace df
