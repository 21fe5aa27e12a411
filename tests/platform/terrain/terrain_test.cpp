/*
 * Builds one small terrain by hand and checks it in two forms: as triangles, by summing their
 * area, and as a scene object, by casting rays at spots where the data tells the answer.
 */
#include "platform/terrain/terrain.h"

#include "platform/physics/physics.h"
#include "platform/scene/template.h"
#include "platform/terrain/terrain_mesh.h"
#include "support/peer_test.h"

namespace df {
namespace {

/// 32 m of bumpy ground, half of it bare, with a hole, a road along z = 10 and a tree at (24, 24).
class TerrainTest : public PeerTest {
 protected:
  TerrainTest() {
    data.field = {8, 4, {}, {{7, 0}}};
    for (int i = 0; i < 81; ++i) {
      data.field.heights.push_back(static_cast<float>(i * 7 % 5) / 4);
      data.paint.push_back({{}, {0, 0, 0, 255}, static_cast<float>(i % 9) - 3.5f});
    }
    data.markings.push_back(
        {.corners = {{{1, 9}, {1, 12}, {31, 12}, {31, 9}}}, .surface = TerrainData::Marking::Surface::Asphalt});
    data.trees.push_back({.position = {0.75f, 0, 0.75f}});
  }

  TerrainData data;
};

// Sums half the y of each triangle's cross product, which is its area seen from above. Slopes add
// nothing and a triangle facing down is subtracted, so overlaps and flipped faces change the
// total.
float UpwardArea(const Mesh& mesh) {
  float area = 0;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const auto corner = [&](int n) { return mesh.vertices[mesh.indices[i + n]].position; };
    area += Cross(corner(1) - corner(0), corner(2) - corner(0)).y / 2;
  }
  return area;
}

TEST_F(TerrainTest, MeshesCoverTheGroundAndTheRoadExactlyOnce) {
  // The hole takes out 4 * 4 = 16 and the road adds 30 * 3 = 90, giving 1098. With 4 as the last
  // argument the hole is covered over, giving 1114.
  EXPECT_NEAR(UpwardArea(TerrainMesh::Chunk(data, {}, 8, 1)), 32 * 32 - 16 + 90, 0.01);
  EXPECT_NEAR(UpwardArea(TerrainMesh::Chunk(data, {}, 8, 4)), 32 * 32 + 90, 0.01);
}

TEST_F(TerrainTest, RaysFindTheRoadTheHoleAndTheTreesThatAreLeft) {
  AddContent("land.bin", data.Encode());
  AddContent("plants.json", R"({"trees": [{"trunkRadius": 0.25, "trunkHeight": 8}]})");
  AddContent("templates/land.json",
             R"({"tag": "Grass", "components": {"Terrain": {"file": "land.bin", "vegetation": "plants"}}})");
  Terrain& terrain = *Template("land").Instantiate().Get<Terrain>();
  EXPECT_TRUE(terrain.Ready());
  EXPECT_EQ(Physics::Raycast({13, 5, 10}, kDown).value().GetObject().Tag(), "Asphalt");
  EXPECT_EQ(Physics::Raycast({13, 5, 13}, kDown).value().GetObject().Tag(), "Grass");
  EXPECT_FALSE(Physics::Raycast({30, 5, 2}, kDown));
  // Heights stop at 4 / 4 = 1, so a ray at height 3 clears the ground and can meet only the trunk.
  EXPECT_EQ(&Physics::Raycast({0, 3, 24}, kRight).value().GetObject(), &terrain.GetObject());

  terrain.SetTrees({{.position = {0.75f, 0, 0.75f}, .prototypeIndex = -3}});
  EXPECT_FALSE(Physics::Raycast({0, 3, 24}, kRight));
  EXPECT_THROW(TerrainData::Decode(data.Encode().substr(0, 500), "cut"), DataError);
}

}  // namespace
}  // namespace df
