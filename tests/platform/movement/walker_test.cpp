/*
 * Drives a walking body through small box-built scenes frame by frame and checks where it ends up.
 * The fixture lays a floor and gives one body its collider, mover and walker; each walker test
 * adds obstacles, steps the bed and reads the body's position or grounded state. The last test
 * stands apart, with its own bed and peer, and checks how a follower closes on its target.
 */
#include "platform/movement/walker.h"

#include "platform/movement/camera_controller.h"
#include "platform/movement/followers.h"
#include "support/peer_test.h"

namespace df {
namespace {

/// A walker on a wide floor, walking toward +Z.
class WalkerTest : public PeerTest {
 protected:
  WalkerTest() {
    AddContent("physics.json", R"({"collisions": {"0": [0]}, "triggers": {}, "otherTriggers": []})");
    // The floor's top lies at y = 0 (centre -0.5, height 1), so a body's y reads directly as its
    // height above the floor.
    AddBox({0, -0.5f, 0}, {200, 1, 200});
    body.Add<CapsuleCollider>().SetCenter({0, 1, 0});
    body.Add<Rigidbody>();
    mover = body.Add<Mover>();
    walker = body.Add<Walker>();
    walker->SetInput({0, 1});
  }

  static void AddBox(Vec3 center, Vec3 size, Vec3 angles = {}) {
    Object& box = Object::Create("box");
    box.SetPose(center, FromEuler(angles));
    box.Add<BoxCollider>().SetSize(size);
  }

  Object& body = Object::Create("body");
  Ref<Mover> mover;
  Ref<Walker> walker;
};

TEST_F(WalkerTest, StandsStillAgainstAWallEvenAtALowFrameRate) {
  // The near face is at z = 2.99, so resting at 2.69 leaves 0.3 for the body's radius. At speed 12
  // a 0.2 s frame asks for 2.4 m, far more than the wall's 0.02 m.
  AddBox({0, 1.5f, 3}, {9, 3, 0.02f});
  walker->speed = 12;
  bed.Run(2, 0.2);
  const Vec3 rest = body.Position();
  EXPECT_NEAR(rest.z, 2.69, 0.01);
  for (int i = 0; i < 30; ++i) {
    bed.Step();
    EXPECT_LT(Distance(body.Position(), rest), 1e-3);
  }
}

TEST_F(WalkerTest, SlipsThroughADoorwayThatItMeetsOffCentre) {
  // The side walls leave a gap from x = -0.45 to 0.45, under a lintel at 2.1 and over a 0.1 sill.
  // Starting at x = 0.38, the body overlaps one jamb and must shift sideways to pass.
  AddBox({-2.45f, 1.5f, 3}, {4, 3, 0.3f});
  AddBox({2.45f, 1.5f, 3}, {4, 3, 0.3f});
  AddBox({0, 2.6f, 3}, {1, 1, 0.3f});
  AddBox({0, 0.05f, 3}, {1, 0.1f, 0.3f});
  body.SetPosition({0.38f, 0, 0});
  bed.Run(1.6);
  EXPECT_GT(body.Position().z, 5);
}

TEST_F(WalkerTest, TakesStairsUpAndDownWithoutLeavingTheGroundOrJoltingTheEyes) {
  // Each box is 0.2 higher and starts 0.27 further in at both ends, which makes stairs up and down
  // again; the eighth tops out at 1.6.
  for (float i = 0; i < 8; ++i) AddBox({0, 0.1f + 0.2f * i, 6}, {2, 0.2f, 6 - 0.54f * i});
  Object& eyes = Object::Create("eyes", &body);
  eyes.Add<SmoothPosition>();
  bed.Step();
  float top = 0;
  for (int i = 0; i < 150; ++i) {
    const float before = eyes.Position().y;
    bed.Step();
    top = std::max(top, body.Position().y);
    ASSERT_TRUE(walker->IsGrounded()) << body.Position().z;
    EXPECT_LT(std::abs(eyes.Position().y - before), 0.1);
  }
  EXPECT_NEAR(top, 1.6, 1e-3);
  EXPECT_GT(body.Position().z, 11);
}

TEST_F(WalkerTest, ClimbsOnlyWhatIsLowOrGentleEnough) {
  // Boxes centred at y = 0 show half their height: 0.35 can be climbed, 0.7 cannot. Likewise a 40
  // degree slope can and a 58 degree one cannot.
  const std::tuple<Vec3, Vec3, Vec3, bool> cases[]{{{0, 0, 12}, {4, 0.7f, 20}, {}, true},
                                                   {{0, 0, 12}, {4, 1.4f, 20}, {}, false},
                                                   {{0, 0, 3}, {4, 0.1f, 40}, {-40, 0, 0}, true},
                                                   {{0, 0, 3}, {4, 0.1f, 40}, {-58, 0, 0}, false}};
  Vec3 lane;
  for (const auto& [center, size, angles, climbs] : cases) {
    AddBox(lane + center, size, angles);
    body.SetPosition(lane);
    bed.Run(2);
    EXPECT_EQ(body.Position().z > 6, climbs) << lane.x;
    // Lanes 10 apart keep the 4 wide obstacles of earlier cases out of the way.
    lane.x += 10;
  }
}

TEST_F(WalkerTest, JumpsOnceAndLandsFromAnyHeight) {
  walker->SetInput({});
  std::vector<float> landings;
  bed.Step();
  walker->landed.Add([&landings](float speed) { landings.push_back(speed); });
  float top = 0;
  for (int i = 0; i < 90; ++i) {
    // Asking on 15 frames running must still give a single jump, hence one landing near speed 5 in
    // the list.
    if (i < 15) walker->Jump();
    bed.Step();
    top = std::max(top, body.Position().y);
  }
  EXPECT_NEAR(top, 0.78, 0.02);
  AddBox({0, 20, 0}, {4, 0.02f, 4});
  body.SetPosition({0, 200, 0});
  // At 50 m/s a 0.1 s frame covers 5 m, yet the fall must end on a plate 0.02 thick, whose top is
  // at 20.01.
  bed.Run(8, 0.1);
  EXPECT_NEAR(body.Position().y, 20.01, 1e-3);
  EXPECT_THAT(landings, testing::ElementsAre(testing::FloatNear(5, 0.3f), testing::FloatEq(50)));
}

TEST_F(WalkerTest, ALadderTakesOverAndGivesBack) {
  Object& head = Object::Create("head", &body);
  head.Add<CameraController>().Rotate(90, 200);
  walker->view = head;
  walker->SetPaused(true);
  // The view's yaw of 90 turns forward input to +X, and its pitch neither tilts nor shortens the
  // result. The input velocity can still be read while the walker is paused.
  EXPECT_LT(Distance(walker->InputVelocity(), {5, 0, 0}), 1e-3);
  mover->SetAbsoluteVelocity({0, 1.5f, 0});
  bed.Run(2);
  EXPECT_LT(Distance(body.Position(), {0, 3, 0}), 0.05);
  walker->SetPaused(false);
  bed.Run(1);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST(FollowPositionTest, CatchesUpInALongFrameAndPartWayInAShortOne) {
  TestBed bed;
  const Peer::Scope scope = bed.AddPeer("peer").Enter();
  Object& target = Object::Create("target");
  FollowPosition& follower = Object::Create("follower").Add<FollowPosition>();
  follower.target = target;
  // A 0.01 s frame closes a fifth of the 10 m gap, to x = 2, and a 0.1 s frame closes it all
  // without overshooting. The target's 0.9 height is not followed in either.
  for (const auto& [frame, share] : {std::pair(0.1, 1.f), std::pair(0.01, 0.2f)}) {
    follower.GetObject().SetPosition({});
    target.SetPosition({10, 0.9f, 0});
    bed.Step(frame);
    EXPECT_NEAR(Distance(follower.GetObject().Position(), Vec3(10, 0, 0) * share), 0, 1e-4f) << frame;
  }
}

}  // namespace
}  // namespace df
