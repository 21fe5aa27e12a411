/*
 * The baked navigation mesh is loaded without a running game and checked against the list of
 * places: spawn points must reach their settlement, and roads must be walkable. The fixture
 * registers the mesh first, because the path and position queries in the tests depend on it.
 */
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {
namespace {

/// The baked map, by its navigation mesh and its list of places.
class MapTest : public PeerTest {
 protected:
  MapTest() {
    NavSurface& surface = Object::Create("surface").Add<NavSurface>();
    surface.data = NavData::Decode(Content::Read("navmesh-surface"), "the mesh");
    surface.AddData();
  }

  static Vec3 PositionOf(const Json& site) { return FromJson<Vec3>(site.At("position"), "site"); }
  static bool Joined(Vec3 from, Vec3 to) {
    return Navigation::CalculatePath(from, to).status == NavPath::Status::complete;
  }

  /// The middles of the ground floors of a site's buildings.
  std::vector<Vec3> FloorsOf(const Json& site) const {
    std::vector<Vec3> floors;
    for (const Json& building : places.At("buildings").AsArray()) {
      const auto at = FromJson<Vec2>(building.At("at"), "building");
      // Buildings are listed in two dimensions, so y of "at" becomes z, and the height is taken
      // from the site, raised a little above the floor.
      const Vec3 middle(at.x, PositionOf(site).y + 0.3f, at.y);
      if (Distance(middle, PositionOf(site)) > site.At("radius").AsFloat()) continue;
      // A building without mesh nearby yields the origin. No mesh lies within 6 of it, as the last
      // test checks, so it cannot pass for a floor that can be reached.
      floors.push_back(Navigation::SamplePosition(middle, 1).value_or(Vec3()));
    }
    return floors;
  }

  const Json places = Content::ReadJson("baked_map/places.json");
};

TEST_F(MapTest, EverySpawnPointHasAShortWayToItsSettlementAndIntoAHouse) {
  int settlements = 0;
  for (const Json& site : places.At("sites").AsArray()) {
    if (!site.At("settlement").AsBool()) continue;
    ++settlements;
    const Vec3 middle = Navigation::SamplePosition(PositionOf(site), 20).value();
    const std::vector<Vec3> floors = FloorsOf(site);
    int points = 0;
    for (const Ref<Object>& spawn : Template("map/spawn_points").Prototype().Children()) {
      // The added space keeps a site from claiming the points of another whose name merely begins
      // the same way: "Oak " does not match "Oakham 1".
      if (!spawn->Name().starts_with(site.At("name").AsString() + " ")) continue;
      SCOPED_TRACE(spawn->Name());
      ++points;
      EXPECT_TRUE(Navigation::SamplePosition(spawn->Position(), 0.7f));
      EXPECT_TRUE(Joined(spawn->Position(), middle));
      EXPECT_LT(Navigation::CalculatePath(spawn->Position(), middle).Length(), 300);
      // One reachable house is enough, and a site with no buildings in its radius passes.
      EXPECT_TRUE(floors.empty() ||
                  std::ranges::any_of(floors, [&](Vec3 floor) { return Joined(spawn->Position(), floor); }));
    }
    // Without this, a settlement whose points were renamed would pass with nothing checked.
    EXPECT_GT(points, 0) << site.At("name").AsString();
  }
  EXPECT_GE(settlements, 5);
}

TEST_F(MapTest, RoadsAreDryAndCanBeWalkedFromEndToEnd) {
  for (const auto& road : FromJson<std::vector<std::vector<Vec3>>>(places.At("roads"), "roads")) {
    EXPECT_TRUE(Joined(road.front(), road.back())) << ToJson(road.front()).Dump();
    for (std::size_t i = 1; i < road.size(); ++i) {
      ASSERT_GT(road[i].y, -9.5) << ToJson(road[i]).Dump();
      // Rise is divided by the distance in space, so 4 m up over 10 m passes and 5 m does not. Two
      // equal neighbouring points give 0/0, and the comparison with NaN fails.
      ASSERT_LT(std::abs(road[i].y - road[i - 1].y) / Distance(road[i], road[i - 1]), 0.45) << ToJson(road[i]).Dump();
    }
  }
}

TEST_F(MapTest, TheBunkersExitIsWalkableAndTheOriginIsNot) {
  EXPECT_TRUE(Navigation::SamplePosition({225.45f, 76.13f, -1433.66f}, 0.5f));
  EXPECT_FALSE(Navigation::SamplePosition({}, 6));
  EXPECT_TRUE(Content::Exists("scenes/tiles/Terrain_4_1-20210611 - 170510.json"));
}

}  // namespace
}  // namespace df
