/*
 * Tests the tools that prepare the land: the generated water sheet, the sea that follows a camera,
 * the baking of the navigation surface, and the tool that sorts roads and fences onto pieces of
 * ground. Each test builds a small scene by hand on one peer, runs the component and inspects the
 * meshes, flags or object tree it leaves.
 */
#include "game/world/land/main_surface.h"
#include "game/world/land/roads_to_m_terrains.h"
#include "game/world/land/water_mesh_gen.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {
namespace {

using LandTest = PeerTest;

// The box is centred on `position`, so with y = 0 its upper face lies at 0.5.
Object& AddSlab(std::string name, Vec3 position) {
  Object& slab = Object::Create(std::move(name));
  slab.SetPosition(position);
  slab.Add<BoxCollider>().SetSize({10, 1, 10});
  return slab;
}

TEST_F(LandTest, TheSeaIsAWholeSheetThatFacesUp) {
  using Type = WaterMeshGen::MeshType;
  WaterMeshGen& sea = *Template("world/sea").Instantiate().Get<WaterMeshGen>();
  // A plane of 2 by 2 has 3 x 3 vertices and area 4. The circle of radius 10 has ten rings, 1 + 6
  // x (1 + ... + 10) = 331 vertices, and its 60-sided rim encloses 313.6, a little under the full
  // 314.2. The last case must yield no mesh.
  const std::tuple<Type, float, float, std::size_t, float> cases[]{
      {Type::Plane, 2, 50, 9, 4}, {Type::Circle, 20, 40, 331, 313.6f}, {Type::Plane, 10, 1, 0, 0}};
  for (const auto& [type, size, density, vertices, area] : cases) {
    // Clears the mesh of the case before, which would otherwise still be found when nothing is
    // generated.
    sea.RemoveMesh();
    sea.m_MeshType = type;
    sea.m_Size = Vec3(size);
    sea.m_meshDensity = Vec2(density);
    sea.ProceduralMeshGeneration();
    const Mesh mesh = sea.GeneratedMesh() ? *sea.GeneratedMesh() : Mesh();
    float upward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const auto corner = [&](int n) { return mesh.vertices[mesh.indices[i + n]].position; };
      // Half the cross product's y is the triangle's area seen from above, negative if it faces
      // down. One turned over would make the sum fall short of `area`.
      upward += Cross(corner(1) - corner(0), corner(2) - corner(0)).y / 2;
    }
    EXPECT_EQ(mesh.vertices.size(), vertices);
    EXPECT_NEAR(upward, area, 0.1);
  }
  EXPECT_TRUE(peer.HasLogged("water size is too small"));
}

TEST_F(LandTest, TheSeaShowsInTheEastAndKnowsWhenOneDives) {
  const DayNightManager& sky = Object::Create("sky").Add<DayNightManager>();
  Object& player = Object::Create("player");
  // A child of the player, and still it must hold its own height of -10 while the player moves
  // between 30 and -11.
  Object& sea = Template("world/sea").Instantiate(&player);
  sea.Get<WaterMeshGen>()->camT = player;
  // Position, shown, under. The pairs sit on either side of the limits: x between 199 and 201, and
  // y at -10, which still counts as above the water.
  const std::tuple<Vec3, bool, bool> cases[]{{{199, 30, 0}, false, false},
                                             {{201, 30, 0}, true, false},
                                             {{900, -11, 0}, true, true},
                                             {{900, -10, 0}, true, false}};
  for (const auto& [position, shown, under] : cases) {
    player.SetPosition(position);
    bed.Step();
    EXPECT_EQ(sea.Get<MeshRenderer>()->Enabled(), shown);
    EXPECT_TRUE(!shown || sea.Position().y == -10);
    EXPECT_EQ(sky.underwater, under);
    // From below, the sheet has to turn over, as its faces point one way.
    EXPECT_EQ(sea.Up().y < 0, under);
  }
}

TEST_F(LandTest, TheMainSurfaceBakesWhatIsLoadedAndTakesItsFlagWithIt) {
  AddSlab("floor", {20, 0, 20});
  Object& holder = Object::Create("surface");
  NavSurface& surface = holder.Add<NavSurface>();
  MainSurface& main = holder.Add<MainSurface>();
  main.StartGenerating();
  Object::Create("second").Add<MainSurface>();
  bed.Step();
  EXPECT_TRUE(MainSurface::surfaceLoaded);
  // The flag is up before any mesh exists, so it alone does not mean that paths can be found.
  EXPECT_FALSE(Navigation::HasMesh());

  // The action adds the baked data, and the slab's top at 0.5 becomes walkable within the 10.1 s.
  main.StartRoutine(main.Generating([&surface] { surface.AddData(); }));
  bed.Run(10.1, 0.1);
  EXPECT_TRUE(Navigation::SamplePosition({20, 0.5f, 20}, 0.2f));
  holder.DestroyNow();
  // The flag is static and would outlive its object if the destruction did not clear it.
  EXPECT_FALSE(MainSurface::surfaceLoaded);
  EXPECT_FALSE(Navigation::HasMesh());
}

TEST_F(LandTest, TheRoadToolMovesOnlyWhatLiesOnOnePieceOfGround) {
  // The slabs meet at x = 0. The road mesh reaches one metre to each side, so "short" covers -6 to
  // -4 on the west slab, while "across" covers -1 to 1 and rests on both.
  const Object& west = AddSlab("LODMeshTerrain_0", {-5, 0, 0});
  const Object& east = AddSlab("LODMeshTerrain_1", {5, 0, 0});
  RoadsToMTerrains& tool = Object::Create("roads").Add<RoadsToMTerrains>();
  tool.groundLayer = LayerMask::All();
  tool.sideObjectsNames = {"fence"};
  const auto mesh = std::make_shared<Mesh>();
  mesh->AddTriangle({-1, 0, 0}, {0, 0, 1}, {1, 0, 0});
  for (const auto& [name, x] : {std::pair("short", -5.f), std::pair("across", 0.f)}) {
    Object& road = Object::Create(name, &tool.GetObject());
    road.SetPosition({x, 1, 0});
    road.Add<MeshRenderer>().SetMesh(mesh);
  }
  tool.PlaceRoads();
  tool.BakeRoads();
  EXPECT_TRUE(west.Find("ROADS_HOLDER/short"));
  EXPECT_EQ(west.Find("BAKED_ROADS_HOLDER")->GetInTree<MeshRenderer>()->NearestMesh()->TriangleCount(), 1u);

  // Hangs below a road that spans both slabs, but stands at x = 3, on the east one alone; its name
  // matches `sideObjectsNames`.
  Object::Create("fence", tool.GetObject().Find("across").Get()).SetPosition({3, 1, 0});
  tool.MarkAllFences();
  tool.PlaceFences();
  EXPECT_TRUE(east.Find("ROADS_HOLDER/fence"));
  EXPECT_EQ(tool.GetObject().ChildCount(), 0);
  tool.GetRoadsBack();
  EXPECT_EQ(tool.GetObject().ChildCount(), 2);
}

}  // namespace
}  // namespace df
