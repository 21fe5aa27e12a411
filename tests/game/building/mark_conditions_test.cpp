/*
 * Checks two pieces of building logic: how a plank preview judges from its raycasts whether it may
 * be placed, and how the construction wheel splits its circle and its tool rows. The plank tests
 * first stand boards behind a template with three pairs of points, then instantiate the template,
 * let it update, and read back the verdict, the tag and the marker materials. The wheel tests call
 * static functions and need no scene or peer.
 */
#include "game/building/marks/mark_conditions.h"
#include "game/building/construct_manager.h"
#include "game/interface/construction_wheel.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/world/doors/door.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "support/peer_test.h"

namespace df {
namespace {

// A board preview whose three lines of two points each look along +Z at whatever stands at z = 0.05.
constexpr std::string_view kPlankPreview = R"({
  "components": {"ConstrMarkConditionPlank": {"raycastLayers": [0], "woodTag": "Wood", "minHittedLines": 2, "raycastLines": [
    {"points": [{"point": "L0/A", "mr": "L0/A"}, {"point": "L0/B", "mr": "L0/B"}]},
    {"points": [{"point": "L1/A", "mr": "L1/A"}, {"point": "L1/B", "mr": "L1/B"}]},
    {"points": [{"point": "L2/A", "mr": "L2/A"}, {"point": "L2/B", "mr": "L2/B"}]}]}},
  "children": [
    {"name": "L0", "children": [{"name": "A", "position": [-0.4, 0.3, 0], "components": {"MeshRenderer": {}}},
                                {"name": "B", "position": [0.4, 0.3, 0], "components": {"MeshRenderer": {}}}]},
    {"name": "L1", "children": [{"name": "A", "position": [-0.4, 0, 0], "components": {"MeshRenderer": {}}},
                                {"name": "B", "position": [0.4, 0, 0], "components": {"MeshRenderer": {}}}]},
    {"name": "L2", "children": [{"name": "A", "position": [-0.4, -0.3, 0], "components": {"MeshRenderer": {}}},
                                {"name": "B", "position": [0.4, -0.3, 0], "components": {"MeshRenderer": {}}}]}
  ]
})";

struct PlankTest : PeerTest {
  PlankTest() { AddContent("templates/test/plank_preview.json", kPlankPreview); }

  /// A board behind the points, from x0 to x1 and y0 to y1.
  Object& Board(float x0, float x1, float y0, float y1, const std::string& tag) {
    // The box is centred at z = 0.1 and is 0.1 deep, so its near face lies at 0.05, in front of
    // the points at z = 0. An x range of -0.6 to 0.6 gives centre 0 and width 1.2.
    Object& board = Object::Create("Board");
    board.SetTag(tag);
    board.SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0.1f});
    board.Add<BoxCollider>([&](BoxCollider& box) { box.SetSize({x1 - x0, y1 - y0, 0.1f}); });
    made.emplace_back(board);
    return board;
  }

  // Boards have to stand before this call: the short run lets the condition cast its rays, and the
  // tests read the result straight afterwards.
  ConstrMarkConditionPlank& Preview() {
    Object& preview = Template("test/plank_preview").Instantiate();
    made.emplace_back(preview);
    bed.Run(0.1);
    return *preview.Get<ConstrMarkConditionPlank>();
  }

  // Removes the boards and the preview at once, so that the rays of the next case cannot hit what
  // the last one left. The test of the ref skips objects that are already gone.
  void Clear() {
    for (const Ref<Object>& object : made) {
      if (object) object->DestroyNow();
    }
    made.clear();
  }

  // One flag per point, line by line, so a point's index is 2 * line + point: index 5 is L2/B.
  static std::vector<bool> Green(const ConstrMarkConditionPlank& plank) {
    std::vector<bool> green;
    for (const auto& line : plank.raycastLines) {
      for (const auto& point : line.points) green.push_back(point.mr->material == plank.greenMat);
    }
    return green;
  }

  std::vector<Ref<Object>> made;
};

// The lowest line misses on its right, so two lines of three are whole.
TEST_F(PlankTest, TwoWholeLinesPassAndTheTagIsWoodOnlyWhenEveryHitIs) {
  struct Case {
    std::string middleTag;
    std::string overTag;
  };
  // An untagged board in the middle does not refuse the plank; it leaves the tag empty because the
  // hits no longer agree on wood.
  for (const Case& c : {Case{"Wood", "Wood"}, Case{"Untagged", ""}}) {
    Board(-0.6f, 0.6f, 0.15f, 0.45f, "Wood");
    Board(-0.6f, 0.6f, -0.15f, 0.15f, c.middleTag);
    // This board ends at x = 0, so L2/A at -0.4 hits it and L2/B at 0.4 passes by. That makes two
    // whole lines, exactly the minHittedLines of the template.
    Board(-0.6f, 0, -0.45f, -0.15f, "Wood");
    ConstrMarkConditionPlank& plank = Preview();
    EXPECT_TRUE(plank.ConditionPass()) << c.middleTag;
    EXPECT_EQ(plank.overTag, c.overTag);
    // Colour goes by the point and the verdict by the line: L2/A is green although its line does
    // not count.
    EXPECT_THAT(Green(plank), testing::ElementsAre(true, true, true, true, true, false));
    Clear();
  }
}

TEST_F(PlankTest, OneLineIsTooFew) {
  // Covers y from 0.15 to 0.45, which takes in L0 at 0.3 and neither of the other lines.
  Board(-0.6f, 0.6f, 0.15f, 0.45f, "Wood");
  ConstrMarkConditionPlank& plank = Preview();
  EXPECT_FALSE(plank.ConditionPass());
  EXPECT_THAT(Green(plank), testing::ElementsAre(true, true, false, false, false, false));
}

TEST_F(PlankTest, ARayOnADoorRefusesThePlankAndTurnsEveryMarkerRed) {
  Board(-0.6f, 0.6f, -0.45f, 0.45f, "Wood");
  // Small enough to stand before L1/B at (0.4, 0) and no other point, so a single ray on a door
  // has to be enough.
  Object& door = Board(0.3f, 0.5f, -0.1f, 0.1f, "Wood");
  // Brings the door's near face from 0.05 to 0.03, so that the ray meets it before the board.
  door.SetPosition(door.Position() - Vec3(0, 0, 0.02f));
  door.Add<DoorReferrer>();
  // The flag is static, so it is raised first; otherwise a false left over from earlier would pass
  // for the preview's own refusal.
  ConstructManager::canSnappedBuild = true;
  ConstrMarkConditionPlank& plank = Preview();
  EXPECT_FALSE(ConstructManager::canSnappedBuild);
  EXPECT_THAT(Green(plank), testing::Each(false));
}

TEST(ConstructionWheel, SevenSectorsOfFiftyOneDegreesLeaveTheRemainderToTheFirst) {
  // 360 / 7 is 51.4, cut to 51; seven of those make 357. No sectors give 0 instead of a division
  // by zero.
  EXPECT_EQ(ConstructionWheelController::SectorDegrees(7), 51);
  EXPECT_EQ(ConstructionWheelController::SectorDegrees(0), 0);
  std::vector<float> bounds;
  // Upper edges of the sectors: 25.5, 76.5 and so on to 331.5. Angles past the last edge wrap to
  // sector 0, which thus spans 28.5 + 25.5 = 54 degrees while the others have 51.
  for (int i = 0; i < 7; ++i) bounds.push_back(static_cast<float>(i * 51) + 25.5f);
  const std::pair<float, int> cases[] = {{0, 0},      {25.4f, 0},  {25.6f, 1},  {76.4f, 1}, {76.6f, 2},
                                         {280.6f, 6}, {331.4f, 6}, {331.6f, 0}, {359.9f, 0}};
  for (const auto& [angle, sector] : cases) {
    EXPECT_EQ(ConstructionWheelController::SectorAt(bounds, angle), sector) << angle;
  }
}

TEST(ConstructionWheel, ToolRowsTakeTheKthToolOfEachGroupInGroupOrder) {
  ItemBase axe, hatchet, hammer;
  const ConstructionBase::ConstrTools cutting{"cutting", {&axe, &hatchet}};
  const ConstructionBase::ConstrTools beating{"beating", {&hammer}};
  ConstructionBase cutFirst, hammerFirst;
  // The cutting group has two tools and gives two rows; the hammer, alone in its group, is
  // repeated in the second row. Swapping the groups swaps the columns, not the number of rows.
  cutFirst.tools = {cutting, beating};
  hammerFirst.tools = {beating, cutting};
  using Row = std::vector<const ItemBase*>;
  EXPECT_THAT(ConstructionWheelController::ToolSets(cutFirst),
              testing::ElementsAre(Row{&axe, &hammer}, Row{&hatchet, &hammer}));
  EXPECT_THAT(ConstructionWheelController::ToolSets(hammerFirst),
              testing::ElementsAre(Row{&hammer, &axe}, Row{&hammer, &hatchet}));
  // Without tool groups there are no rows at all, not one empty row.
  EXPECT_THAT(ConstructionWheelController::ToolSets(ConstructionBase{}), testing::IsEmpty());
}

}  // namespace
}  // namespace df
