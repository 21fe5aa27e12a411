#include <bit>

#include "physics_fixture.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"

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

/// A field of bumps `cells` metres square, its faces up.
std::shared_ptr<CollisionMesh> Bumps(int cells) {
  std::vector<Vec3> corners;
  std::vector<std::uint32_t> triangles;
  for (int x = 0; x <= cells; ++x) {
    for (int z = 0; z <= cells; ++z) {
      corners.emplace_back(x, 0.3f * std::sin(x * 1.7f) * std::cos(z * 1.3f), z);
    }
  }
  const auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(x * (cells + 1) + z); };
  for (int x = 0; x < cells; ++x) {
    for (int z = 0; z < cells; ++z) {
      triangles.insert(triangles.end(),
                       {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    }
  }
  return std::make_shared<CollisionMesh>(std::move(corners), std::move(triangles));
}

// Things of several parts are dropped and thrown onto two fields of triangles and the land and onto each other, some
// slide off the edges, some are kicked up again, come and go, and one field goes from under them: so the solver's
// manifolds are made and let go of many at a time. Whether its pairs are worked on the workers side by side or one
// after the other, or now so and now so, every body's pose and speed is the same to the bit in every frame.
TEST_F(BodyTest, BodiesMoveAlikeWhetherThePairsAreWorkedSideBySideOrInTurn) {
  const auto play = [](int pairsPerPiece) {
    TestBed fresh;
    const Peer::Scope scope = fresh.AddPeer("play").Enter();
    AddLand();
    std::vector<Ref<Object>> fields;
    for (const auto& [at, turn] : {std::pair(Vec3(-3, 0.2f, -3), 0.f), std::pair(Vec3(4, 0.5f, -2), 30.f)}) {
      Object& field = Place("field", kGround, at);
      field.SetEuler({0, turn, 0});
      field.Add<MeshCollider>().SetMesh(Bumps(7));
      fields.emplace_back(field);
    }
    std::vector<Ref<Rigidbody>> bodies;
    int made = 0;
    const auto drop = [&](Vec3 at, Vec3 velocity) {
      const int shape = made++;
      Object& body = Place(fmt::format("body{}", shape), shape % 2 ? kWalker : kThing, at);
      body.SetEuler(Vec3(31, 77, 53) * static_cast<float>(shape));
      AddBox("core", body.Layer(), at, {0.3f + 0.05f * (shape % 4), 0.1f, 0.2f}, &body);
      if (shape % 3 != 1) AddBox("handle", body.Layer(), at + Vec3(0.2f, 0.05f, 0), {0.1f, 0.1f, 0.4f}, &body);
      if (shape % 3 == 2) Place("knob", body.Layer(), at - Vec3(0.2f, 0, 0), &body).Add<SphereCollider>();
      Rigidbody& rigid = body.Add<Rigidbody>();
      rigid.SetMass(1 + static_cast<float>(shape % 5));
      rigid.AddForce(velocity, ForceMode::velocityChange);
      bodies.emplace_back(rigid);
    };
    for (int i = 0; i < 40; ++i) {
      const float x = std::fmod(i * 1.37f, 9.f) - 3, z = std::fmod(i * 2.11f, 6.f) - 2;
      drop({x, 0.8f + 0.25f * static_cast<float>(i % 7), z},
           {std::fmod(i * 0.7f, 3.f) - 1.5f, 0, std::fmod(i * 0.3f, 2.f) - 1});
    }
    std::vector<std::uint32_t> trail;
    const auto note = [&trail](Vec3 v) {
      for (int axis = 0; axis < 3; ++axis) trail.push_back(std::bit_cast<std::uint32_t>(v[axis]));
    };
    for (int frame = 0; frame < 5 * 60; ++frame) {
      // In turns of both, so that what either way made is let go of the other way.
      PhysicsWorld::Current().simulation.SetPairsPerPiece(frame / 45 % 3 == 1 ? 0 : pairsPerPiece);
      if (frame == 70 || frame == 150) {
        for (int i = 0; i < 6; ++i) drop({std::fmod(i * 1.9f, 8.f) - 3, 2, 1}, {0, -2, 0});
      }
      if (frame == 110) {
        for (int i = 0; i < 40; i += 7) bodies[i]->AddForce({1, 4, -1}, ForceMode::velocityChange);
      }
      if (frame == 130) bodies[5]->GetObject().Destroy();
      if (frame == 200) fields[1]->Destroy();
      fresh.Step();
      for (const Ref<Rigidbody>& body : bodies) {
        if (!body) continue;
        note(body->Position());
        note(body->Velocity());
        const Quat facing = body->GetObject().Rotation();
        note({facing.x, facing.y, facing.z});
        note(Vec3(facing.w));
      }
    }
    EXPECT_THAT(fresh.TakeErrors(), testing::IsEmpty());
    const auto asleep = std::ranges::count_if(bodies, [](const auto& body) { return body && body->IsSleeping(); });
    EXPECT_GT(asleep, 10);
    return trail;
  };
  const std::vector<std::uint32_t> inTurn = play(0);
  for (const int pairsPerPiece : {1, 3}) {
    SCOPED_TRACE(pairsPerPiece);
    const std::vector<std::uint32_t> spread = play(pairsPerPiece);
    ASSERT_EQ(inTurn.size(), spread.size());
    const auto differs = std::ranges::mismatch(inTurn, spread);
    EXPECT_TRUE(differs.in1 == inTurn.end()) << "first at " << differs.in1 - inTurn.begin();
  }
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
