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

// Two squares searched at once give what each search gives alone, in its order, with the tree's usual faults in it: one
// held twice, ones that have left their nodes, one destroyed.
TEST_F(RecordHelpersTest, TheQuadtreeSearchesTwoAreasAsEachAlone) {
  AddContent("templates/t.json", R"({"components": {"QuadTreeBase":
      {"bounds": {"width": 64, "height": 64}, "is3D": true, "maxLevels": 3}}})");
  QuadTreeBase& tree = *Template("t").Instantiate().Get<QuadTreeBase>();
  std::vector<Object*> held;
  for (int i = 0; i < 40; ++i) {
    Object& object = Object::Create("Held");
    object.SetPosition({static_cast<float>(i * 37 % 64), 0, static_cast<float>(i * 23 % 64)});
    EXPECT_TRUE(tree.Insert(object.Add<Component>()));
    held.push_back(&object);
  }
  held[3]->SetPosition({30, 0, 31});  // left its node for another
  held[5]->SetPosition({12, 0, 12});
  EXPECT_TRUE(tree.Insert(*held[5]->Get<Component>()));
  held[5]->SetPosition({33, 0, 30});                     // held twice, in two nodes, and in neither now
  EXPECT_TRUE(tree.Insert(*held[7]->Get<Component>()));  // twice in one node
  held[9]->Destroy();
  bed.Run(0.1);

  const PlaneRect areas[][2] = {{{0, 0, 64, 64}, {28, 28, 8, 8}},   {{28, 28, 8, 8}, {0, 0, 64, 64}},
                                {{0, 0, 20, 20}, {40, 40, 20, 20}}, {{10, 10, 30, 30}, {25, 25, 30, 30}},
                                {{31, 31, 0, 0}, {-8, -8, 4, 4}},   {{16, 16, 16, 16}, {16, 16, 16, 16}}};
  std::vector<Ref<Component>> first{held[0]->Get<Component>()}, second;
  for (const auto& [one, two] : areas) {
    tree.RetrieveObjectsInAreas(one, two, first, second);
    EXPECT_EQ(first, tree.RetrieveObjectsInArea(one));
    EXPECT_EQ(second, tree.RetrieveObjectsInArea(two));
  }
  tree.RetrieveObjectsInAreas({0, 0, 64, 64}, {28, 28, 8, 8}, first, second);
  EXPECT_EQ(first.size(), 39u);  // each once, the destroyed one left out
  // Those that left their nodes are found only where the tree holds them.
  EXPECT_THAT(second, ElementsAre(held[32]->Get<Component>()));
}

}  // namespace
}  // namespace df
