#include "physics_fixture.h"

namespace df {
namespace {

using testing::ElementsAre;

class BodyTest : public PhysicsTest {
 protected:
  /// As thin as a knife, with its collider on a child.
  static Rigidbody& AddKnife(Vec3 position) {
    Object& knife = Place("knife", kThing, position);
    AddBox("blade", kThing, position + Vec3(0, 0, 0.1f), {0.02f, 0.03f, 0.3f}, &knife);
    knife.Add<Witness>();
    return knife.Add<Rigidbody>();
  }
};

TEST_F(BodyTest, ThinThingsFallOntoTheLandAndComeToRest) {
  AddLand();
  std::vector<Ref<Rigidbody>> knives;
  for (float i = 0; i < 12; ++i) {
    knives.emplace_back(AddKnife({i * 1.3f - 9, 0.5f + i * 2, i}));
    knives.back()->GetObject().SetEuler(Vec3(31, 77, 53) * i);
  }
  bed.Run(8);
  for (const auto& knife : knives) {
    EXPECT_NEAR(knife->Position().y - kFarOut.y, 0.02, 0.03);
    EXPECT_TRUE(knife->IsSleeping());
    EXPECT_EQ(knife->Velocity(), Vec3());
  }
  knives[0]->AddForce({0, 5, 0}, ForceMode::velocityChange);
  bed.Run(0.4);
  EXPECT_GT(knives[0]->Position().y - kFarOut.y, 1);
}

TEST_F(BodyTest, AFastThrowPassesWhatItIgnoresAndHitsTheNextThing) {
  AddLand();
  BoxCollider& thrower = AddBox("thrower", kWalker, {1, 1.5f, 0}, Vec3(1));
  AddBox("ghost", kGhost, {3, 1.5f, 0}, Vec3(1));
  BoxCollider& board = AddBox("board", kWalker, {5.3f, 1.5f, 0}, {0.02f, 2, 2});
  for (const auto& [target, x] : {std::pair("hit board", 5.3f), std::pair("hit land", 10.f)}) {
    Rigidbody& knife = AddKnife({0, 1.5f, -0.1f});
    Physics::IgnoreCollision(*knife.GetObject().GetInTree<Collider>(), thrower);
    knife.AddForce({45, 0, 0}, ForceMode::velocityChange);
    bed.Run(0.3);
    EXPECT_THAT(knife.Get<Witness>()->Take(), ElementsAre(target));
    EXPECT_LT(knife.Position().x - kFarOut.x, x);
    knife.GetObject().Destroy();
    board.SetEnabled(false);
  }
}

TEST_F(BodyTest, ABodyAtRestFallsWhenItsSupportGoes) {
  AddLand();
  BoxCollider& table = AddBox("table", kGround, {0, 1, 0}, {2, 0.1f, 2});
  Rigidbody& knife = AddKnife({0, 1.2f, 0});
  ASSERT_TRUE(bed.RunUntil([&] { return knife.IsSleeping(); }));
  EXPECT_GT(knife.Position().y - kFarOut.y, 1);
  table.GetObject().Destroy();
  bed.Run(1);
  EXPECT_LT(knife.Position().y - kFarOut.y, 0.1);
}

// Laid down with its centre over the edge of a table, it turns about a centre that hardly moves, but it is not at
// rest until it has fallen off.
TEST_F(BodyTest, AThingThatTipsOverAnEdgeFallsOffIt) {
  AddLand();
  AddBox("table", kGround, {-1, 1, 0}, {2, 0.1f, 2});
  for (const float over : {0.f, 0.005f}) {
    Object& cloth = Place("cloth", kThing, {over, 1.091f, 0});
    cloth.Add<BoxCollider>().SetSize({0.72f, 0.08f, 0.42f});
    Rigidbody& body = cloth.Add<Rigidbody>();
    ASSERT_TRUE(bed.RunUntil([&] { return body.IsSleeping(); }));
    EXPECT_LT(cloth.Position().y - kFarOut.y, 0.1f) << over << " m over the edge";
    cloth.Destroy();
    bed.Run(0.1f);
  }
}

// Knives thrown over a field of crates touch one crate after another, and each other, and fall asleep, so the
// solver's stand-ins for the crates come and go several at a time. The same throw on a fresh peer, with crates that
// lie elsewhere in memory, ends the same to the bit.
TEST_F(BodyTest, AFallEndsTheSameWhereverInMemoryWhatItMeetsLies) {
  const auto fall = [] {
    TestBed fresh;
    const Peer::Scope scope = fresh.AddPeer("fall").Enter();
    AddLand();
    for (float x = 0; x < 8; ++x) {
      for (float z = 0; z < 8; ++z) AddBox("crate", kGround, {x * 1.1f, 0.1f, z * 1.1f}, {1, 0.2f + x * 0.02f, 1});
    }
    std::vector<Ref<Rigidbody>> knives;
    for (float i = 0; i < 24; ++i) {
      knives.emplace_back(AddKnife({1 + std::fmod(i * 0.37f, 1.f), 0.5f + i * 0.15f, 1 + std::fmod(i * 0.61f, 1.f)}));
      knives.back()->GetObject().SetEuler(Vec3(31, 77, 53) * i);
      knives.back()->AddForce({3 + std::fmod(i * 0.7f, 2.f), 0, 2}, ForceMode::velocityChange);
    }
    std::vector<Vec3> trail;
    for (int frame = 0; frame < 4 * 60; ++frame) {
      fresh.Step();
      for (const auto& knife : knives) trail.push_back(knife->Position());
    }
    EXPECT_THAT(fresh.TakeErrors(), testing::IsEmpty());
    return trail;
  };
  const std::vector<Vec3> first = fall();
  using Room = std::array<std::byte, sizeof(BoxCollider)>;
  std::vector<std::unique_ptr<Room>> ballast;
  for (const int shift : {1, 2, 3, 5, 8, 13}) {
    // The crates of the next fall take other places in memory.
    for (int i = 0; i < shift; ++i) ballast.push_back(std::make_unique<Room>());
    EXPECT_TRUE(fall() == first) << "with room for " << ballast.size() << " colliders taken";
  }
  EXPECT_GT(Distance(first.front(), first[first.size() - 24]), 0.5);  // the first knife's fall
}

TEST_F(BodyTest, AJointHoldsALimbWithinItsLimits) {
  Object& trunk = Place("trunk", kGhost, {});
  trunk.Add<BoxCollider>();
  Rigidbody& anchor = trunk.Add<Rigidbody>();
  anchor.SetMass(1e5f);
  anchor.SetUseGravity(false);
  Object& limb = Place("limb", kGhost, {0, 0, 1}, &trunk);
  limb.Add<BoxCollider>().SetCenter({0, 0, 1});
  limb.Add<Rigidbody>();
  limb.Add<Joint>([&](Joint& joint) {
    joint.connectedBody = anchor;
    joint.minAngles = {-5, 0, 0};
    joint.maxAngles = {40, 0, 0};
  });
  bed.Run(3);
  EXPECT_THAT(limb.LocalPosition(), IsNear(Vec3(0, 0, 1), 0.01f));
  EXPECT_NEAR(limb.LocalEuler().x, 40, 1);
}

}  // namespace
}  // namespace df
