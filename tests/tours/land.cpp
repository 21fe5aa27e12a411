/*
 * Sends a walker over the real map on foot: along a road, into the houses of the settlements, down
 * to the sea and through the bunker. Routes come from the navigation data but are walked with
 * physics, so a place where the two disagree stops him and ends the tour. `LandTour` holds the
 * stage and the walker's peer, whose scope stays entered for as long as the tour object lives.
 */
#include "platform/movement/walker.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene.h"
#include "rig/map_stage.h"
#include "rig/tour.h"

namespace df {
namespace {

constexpr float kSeaLevel = -10;
// A room whose floor is more than this above the height of its site counts as upstairs.
constexpr float kUpstairs = 2.3f;
// Hours are decimal: 19.6 is 19:36 and 23.5 is 23:30.
constexpr std::pair<const char*, float> kHours[]{{"noon", 12}, {"dusk", 19.6f}, {"night", 23.5f}};

/// A bare walker sees the map.
class LandTour {
 public:
  explicit LandTour(Tour& tour) : tour(tour) { stage.AddNavigation(); }

  // Takes points 50 to 179 of the first road as they are, with no path finding between them.
  void WalkTheRoad() {
    constexpr std::size_t kFirst = 50, kPoints = 130;
    const std::vector<Vec3>& road = stage.places.roads.front();
    stage.Visit(road.at(kFirst));
    Follow({road.begin() + kFirst, road.begin() + kFirst + kPoints}, "he walks the road across a tile's edge");
    // The ray starts one unit above the feet and is two long, so it finds ground down to one unit
    // below them.
    const auto ground = Physics::Raycast(stage.Feet() + kUp, kDown, 2);
    tour.Check(ground && ground->GetObject().Tag() == "Asphalt", "the road is asphalt underfoot");
    tour.Shot(viewer, "road");
  }

  void SeeSettlement(const MapPlaces::Site& site) {
    // With a radius of 100 he stands 70 back along x and 35 along z from the centre, then 12 above
    // the ground there.
    const Vec3 lookout = site.position + Vec3(-0.7f, 0, -0.35f) * site.radius;
    stage.Visit(stage.VisitGround({lookout.x, lookout.z}) + kUp * 12.f);
    stage.FaceToward(site.position);
    for (const auto& [name, hour] : kHours) {
      stage.SetHour(hour, 1, 2);
      tour.Shot(viewer, site.name + "-" + name);
    }
    // Back to noon, so that the indoor picture and whatever follows are not taken at night.
    stage.SetHour(12);

    const std::vector<Vec3> rooms = stage.FindRooms(site);
    // A settlement without rooms is no failure by itself; `SeeTheLand` only asks that some house
    // was entered in the end.
    if (rooms.empty()) return;
    const auto isUpstairs = [&site](Vec3 room) { return room.y > site.position.y + kUpstairs; };
    // Pairs compare their first part first, and false comes before true. An upstairs room 40 away,
    // (false, 40), thus beats a ground floor room 5 away, (true, 5); among equals the nearest
    // wins.
    const Vec3 room = std::ranges::min(
        rooms, {}, [&](Vec3 each) { return std::pair(!isUpstairs(each), Distance(each, site.position)); });
    stage.Visit(Navigation::SamplePosition(site.position, site.radius).value());
    WalkTo(room,
           fmt::format("he walks into a house of {}{}", site.title, isUpstairs(room) ? " and up its stairs" : ""));
    ++housesEntered;
    FaceTheRoom();
    tour.Shot(viewer, site.name + "-indoors");
  }

  void WalkToTheShore() {
    // Picks the settlement with the greatest x. Other sites count as 0 there.
    const MapPlaces::Site& port = std::ranges::max(
        stage.places.sites, {}, [](const auto& site) { return site.settlement ? site.position.x : 0; });
    const Vec3 start = stage.VisitGround({port.position.x, port.position.z - 2 * port.radius});
    // The goal is a guess 400 further along x at sea level, moved to the nearest walkable point
    // within 1000 of it.
    const Vec3 shore = Navigation::SamplePosition({start.x + 400, kSeaLevel, start.z}, 1000).value();
    WalkTo(shore, "he walks down to the sea");
    tour.Check(stage.Feet().y < kSeaLevel + 1, "he stands at the water's edge");
    stage.Face(20);
    tour.Shot(viewer, "shore");
  }

  void SeeBunker() {
    constexpr float kRoomsApart = 12, kFarthest = 60, kSpacing = 3, kHighestCeiling = 6;
    const Vec3 exit(225.45f, 76.13f, -1433.66f);
    stage.Visit(exit);
    // Gives him a second at the exit: with no ground there he would fall and end up further than
    // 0.3 from it.
    stage.WalkToward(exit, 1);
    tour.bed.Run(1);
    tour.Check(Distance(stage.Feet(), exit) < 0.3f, "there is ground at the bunker's exit");
    if (!Scenes::Exists("Bunker1")) return;

    // Loaded next to the land, not in its place, because the paths below have to lead out to the
    // exit on the land.
    Scenes::Load("Bunker1", Scenes::Mode::additive);
    stage.SetUnderground(true);
    std::vector<Vec3> seen;
    // Forty steps each way make 1600 probes. Each looks 14 below the exit within a reach of 11, so
    // it finds floors from 25 to 3 below it and never the exit itself.
    for (float z = -kFarthest; z < kFarthest; z += kSpacing) {
      for (float x = -kFarthest; x < kFarthest; x += kSpacing) {
        const std::optional<Vec3> floor = Navigation::SamplePosition(exit + Vec3(x, -14, z), 11);
        const auto near = [&floor](Vec3 other) { return Distance(other, *floor) < kRoomsApart; };
        // The way out leads up to the land around, which lies as low as the rooms in places.
        const auto roofed = [&floor] { return Physics::Raycast(*floor + kUp, kUp, kHighestCeiling).has_value(); };
        // The order matters: the tests after the first use `*floor`, which must exist by then, and
        // the path search comes last, for spots that passed the rest. Skipping floors within 12 of
        // one already seen keeps the pictures few.
        if (!floor || std::ranges::any_of(seen, near) || !roofed() ||
            Navigation::CalculatePath(*floor, exit).status != NavPath::Status::complete)
          continue;
        stage.Visit(seen.emplace_back(*floor));
        FaceTheRoom();
        tour.Shot(viewer, "bunker");
      }
    }
    tour.Check(!seen.empty(), "the bunker has rooms that can be walked to");
  }

  // These members are built in this order: the viewer needs the tour, the scope needs the viewer,
  // and the stage is set up inside that scope.
  Tour& tour;
  BedPeer& viewer = tour.AddViewer("walker");
  Peer::Scope scope = viewer.Enter();
  MapStage stage{tour.bed};
  int housesEntered = 0;

 private:
  // The doors go first so that none bars the path. A path that stops short of the goal is still
  // walked, and then fails the distance check.
  void WalkTo(Vec3 goal, const std::string& what) {
    stage.RemoveDoors();
    Follow(Navigation::CalculatePath(stage.Feet(), goal).corners, what);
    tour.Check(Distance(stage.Feet(), goal) < 1, "and gets there");
  }

  /// He fails by being slower than a stroll, which is also what comes of falling through.
  void Follow(const std::vector<Vec3>& corners, const std::string& what) {
    constexpr float kStroll = 2, kReach = 0.35f;
    for (const Vec3& corner : corners) {
      // The height must agree too, or standing beneath an upstairs corner would count as reaching
      // it.
      const auto there = [&] { return stage.WalkToward(corner, kReach) && std::abs(stage.Feet().y - corner.y) < 1; };
      // The time allowed is one second plus the distance at two units a second, so 6 seconds for a
      // corner 10 away.
      if (tour.bed.RunUntil(there, 1 + Distance(stage.Feet(), corner) / kStroll)) continue;
      throw std::runtime_error(fmt::format("{} (stuck at {})", what, ToJson(stage.Feet()).Dump()));
    }
    tour.Check(!corners.empty(), what);
  }

  void FaceTheRoom() {
    const auto depth = [this](float yaw) {
      const auto wall = Physics::Raycast(stage.Feet() + kUp * 1.5f, AngleAxis(yaw, kUp) * kForward, 30,
                                         QueryFilter::Solids(LayerMask::All()));
      // A direction with nothing within 30 counts as 0, so he faces the farthest wall rather than
      // a gap to the outside.
      return wall ? wall->distance : 0;
    };
    stage.Face(std::ranges::max({20.f, 65.f, 110.f, 155.f, 200.f, 245.f, 290.f, 335.f}, {}, depth), 8);
  }
};

void SeeTheLand(Tour& tour) {
  LandTour land(tour);
  land.WalkTheRoad();
  for (const MapPlaces::Site& site : land.stage.places.sites) {
    if (site.settlement) land.SeeSettlement(site);
  }
  tour.Check(land.housesEntered > 0, "there are houses to enter");
  land.WalkToTheShore();
  // Goes last because it leaves the bunker loaded and the stage set underground.
  land.SeeBunker();
}

REGISTER_TOUR("land", SeeTheLand);

}  // namespace
}  // namespace df
