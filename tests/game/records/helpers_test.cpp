#include "game/records/quad_tree_base.h"
#include "game/records/quaternion_util.h"
#include "game/records/time_formatter.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using RecordHelpersTest = PeerTest;

TEST_F(RecordHelpersTest, DurationsLeaveOutEmptyUnits) {
  const std::pair<double, const char*> cases[] = {{90061, "1d 1h 1m 1s"}, {0, "0s"},          {3600, "1h 0s"},
                                                  {86400, "1d 0s"},       {59.9996, "1m 0s"}, {59.9, "59s"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeFormatter::GetTime(seconds, {"d", "h", "m", "s"}), text);
}

TEST_F(RecordHelpersTest, RotationsTurnAsFarAsAsked) {
  using namespace QuaternionUtil;
  const Quat quarter = FromEuler(0, 90, 0);
  EXPECT_NEAR(Angle(Quat(), SpeedSlerp({}, quarter, 30, 1)), 30, 0.01);
  EXPECT_LT(Angle(FromToRotation(kForward, kRight * 3.f), quarter), 0.01f);
  EXPECT_LT(Distance(FromToRotation(kForward, -kForward, kUp) * kRight, -kRight), 1e-5f);
  EXPECT_LT(Distance(DerivToAngVel(quarter, AngVelToDeriv(quarter, {1, 2, 3})), {1, 2, 3}), 1e-5f);
  EXPECT_EQ(Stringify({}), "0,0,0,1");
}

TEST_F(RecordHelpersTest, TheQuadtreeFollowsWhatMoves) {
  AddContent("templates/t.json", R"({"components": {"QuadTreeBase":
      {"bounds": {"width": 64, "height": 64}, "is3D": true, "updatePositions": true}}})");
  QuadTreeBase& tree = *Template("t").Instantiate().Get<QuadTreeBase>();
  Component& walker = Object::Create("Walker").Add<Component>();
  walker.GetObject().SetPosition({64, 0, 10});
  EXPECT_FALSE(tree.Insert(walker));
  walker.GetObject().SetPosition({10, 500, 10});
  EXPECT_TRUE(tree.Insert(walker));
  EXPECT_EQ(tree.ObjectsCount(), 0);
  EXPECT_THAT(tree.RetrieveObjectsInArea({10, 10, 1, 1}), ElementsAre(&walker));
  EXPECT_THAT(tree.RetrieveObjectsInArea({9, 9, 1, 1}), IsEmpty());

  // Held twice, in two nodes: found once, in the order first met.
  Component& sitter = Object::Create("Sitter").Add<Component>();
  sitter.GetObject().SetPosition({40, 0, 40});
  EXPECT_TRUE(tree.Insert(sitter));
  sitter.GetObject().SetPosition({11, 0, 11});
  EXPECT_TRUE(tree.Insert(sitter));
  EXPECT_THAT(tree.RetrieveObjectsInArea({0, 0, 64, 64}), ElementsAre(&sitter, &walker));
  EXPECT_TRUE(tree.Remove(sitter));
  EXPECT_TRUE(tree.Remove(sitter));

  walker.GetObject().SetPosition({50, 0, 50});
  bed.Run(0.6);
  EXPECT_THAT(tree.RetrieveObjectsInArea({48, 48, 4, 4}), ElementsAre(&walker));
  walker.GetObject().SetPosition({-1, 0, 0});
  bed.Run(0.6);
  EXPECT_FALSE(tree.Remove(walker));
}

}  // namespace
}  // namespace df
