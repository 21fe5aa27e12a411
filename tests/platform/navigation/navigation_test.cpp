#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/nav_world.h"
#include "platform/physics/collider.h"
#include "support/peer_test.h"

namespace df {
namespace {

using Status = NavPath::Status;

/// Moves its object a little every twentieth frame, in its turn among the others' updates.
class Shover final : public Component {
 public:
  static void Describe(Type<Shover>&) {}

 private:
  void Update() override {
    if (frames++ % 20 == 0) GetObject().SetPosition(Position() + Vec3(0.1f, 0, 0.05f));
  }

  int frames = 0;
};

REGISTER_COMPONENT(Shover);

/// Turns another object a little every thirteenth frame, in its turn among the others' updates: after the walk's
/// corners and turns were found ahead, and before or after that object walks.
class Twister final : public Component {
 public:
  static void Describe(Type<Twister>&) {}

  std::vector<Object*> turned;

 private:
  void Update() override {
    if (frames++ % 13 != 0) return;
    for (Object* object : turned) object->SetRotation(object->Rotation() * AngleAxis(7, kUp));
  }

  int frames = 0;
};

REGISTER_COMPONENT(Twister);

/// A yard across a fine and a coarse tile, with a wall along z = 10 that has a doorway at x = 10, and a roof 3 m up.
class NavigationTest : public PeerTest {
 protected:
  NavigationTest() {
    AddBox({0, -0.5f, 10}, {40, 1, 18});
    AddBox({-5.25f, 1.5f, 10}, {29.5f, 3, 0.2f});
    AddBox({15.25f, 1.5f, 10}, {9.5f, 3, 0.2f});
    AddBox({15, 2.9f, 5}, {4, 0.2f, 4});
  }

  void AddBox(Vec3 center, Vec3 size) {
    Object& box = Object::Create("box", &yard);
    box.SetPosition(center);
    box.Add<BoxCollider>().SetSize(size);
  }

  void Bake() {
    NavSources sources;
    NavSurface::Collect(yard, LayerMask::All(), sources);
    NavData data;
    data.tiles.push_back(NavBuilder::Build(sources.Around({0, 0}), {0, 0}, NavBuilder::kFineCell).value());
    data.tiles.push_back(NavBuilder::Build(sources.Around({-1, 0}), {-1, 0}, NavBuilder::kCoarseCell).value());
    surface.data = NavData::Decode(data.Encode(), "yard");
    surface.AddData();
  }

  static NavAgent& AddAgent(Vec3 position) {
    Object& walker = Object::Create("walker");
    walker.SetPosition(position);
    return walker.Add<NavAgent>([](NavAgent& agent) {
      TypeOf<NavAgent>().Read(DataReader(Json::Parse(R"({"groundLayers": [0], "avoidLayers": [0]})"), "agent"), &agent);
    });
  }

  /// One of a crowd, with a body on its own layer that the others edge around.
  static NavAgent& AddBody(Vec3 position) {
    Object& walker = Object::Create("body");
    walker.SetLayer(kBodies);
    walker.SetPosition(position);
    walker.Add<CapsuleCollider>();
    return walker.Add<NavAgent>([](NavAgent& agent) {
      TypeOf<NavAgent>().Read(DataReader(Json::Parse(R"({"groundLayers": [0], "avoidLayers": [0, 18]})"), "agent"),
                              &agent);
    });
  }

  static constexpr int kBodies = 18;

  const Vec3 kBefore{-15, 0, 5}, kBehind{-15, 0, 15}, kRoof{15, 3, 5};
  Object& yard = Object::Create("yard");
  NavSurface& surface = yard.Add<NavSurface>();
};

TEST_F(NavigationTest, TheNearestPointIsNearestInThreeDimensions) {
  EXPECT_FALSE(Navigation::SamplePosition(kBefore, 1000));
  Bake();
  EXPECT_NEAR(Navigation::SamplePosition({15, 2, 5}, 3).value().y, 3, 0.15);
  EXPECT_NEAR(Navigation::SamplePosition({15, 1, 5}, 3).value().y, 0, 0.15);
  EXPECT_FALSE(Navigation::SamplePosition({23, 3, 10}, 4));
  EXPECT_NEAR(Navigation::SamplePosition({900, 0, 15}, 1000).value().x, 19.6, 0.4);
}

TEST_F(NavigationTest, PathsAreCompletePartialOrInvalid) {
  Bake();
  const NavPath around = Navigation::CalculatePath(kBefore, kBehind);
  EXPECT_EQ(around.status, Status::complete);
  EXPECT_NEAR(around.Length(), 51, 1.5);
  EXPECT_EQ(Navigation::CalculatePath(kBefore, kRoof).status, Status::partial);
  EXPECT_EQ(Navigation::CalculatePath(kBefore, {0, 0, -50}).status, Status::invalid);
}

TEST_F(NavigationTest, AnAgentGoesRoundAPostAndThroughTheDoorToItsStoppingDistance) {
  Bake();
  Object& post = Object::Create("post");
  post.SetPosition({-2.7f, 1, 7.3f});
  post.Add<CapsuleCollider>();
  NavAgent& agent = AddAgent(kBefore);
  EXPECT_EQ(agent.PathStatus(), Status::complete);
  agent.stoppingDistance = 1;
  agent.isStopped = true;
  ASSERT_TRUE(agent.SetDestination(kBehind));
  bed.Run(1);
  EXPECT_EQ(agent.Position(), kBefore);

  agent.isStopped = false;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    if (frame % 2 == 0) agent.SetDestination(kBehind);
    bed.Step();
    ASSERT_GT(Distance(agent.Position() + kUp, post.Position()), 0.5);
  }
  EXPECT_NEAR(Distance(agent.Position(), kBehind), 0.95, 0.05);
  EXPECT_LE(agent.RemainingDistance(), 1);
  EXPECT_NEAR(agent.Position().y, 0, 1e-3);
  EXPECT_LT(agent.GetObject().Forward().x, -0.9);
}

// The bodies crowd together on their way, so some steps are pushed aside and walked in turn, while the others are
// taken as the workers found them. Some chase a quarry that stops now and then, as zombies do a player, and ask for
// their way every frame, which gives searches that are asked again from the same place to the same goal. Their
// searches are asked ahead, and now and then the quarry moves or a chaser is moved after that, so that the answer
// found ahead no longer serves.
TEST_F(NavigationTest, ACrowdWalksTheSameWhetherItsCornersStepsAndWaysAreFoundAheadAndReusedOrNot) {
  Bake();
  struct Walk {
    std::vector<Vec3> trail;
    std::uint64_t corners, steps, reused, searched;
    float walked;  // by the first of the crowd
  };
  const auto walk = [this](bool ahead) {
    NavAgent::SetLookingAhead(ahead);
    NavAgent::SetReusingAnswers(ahead);
    std::vector<NavAgent*> crowd;
    for (float z = 1; z < 5; ++z) {
      for (float x = -18; x < 0; x += 1.5f) crowd.push_back(&AddBody({x, 0, z}));
    }
    std::vector<NavAgent*> chasers;
    for (float z = 1; z < 4; z += 2) {
      for (float x = 2; x < 8; x += 1.5f) chasers.push_back(&AddBody({x, 0, z}));
    }
    for (NavAgent* chaser : chasers) chaser->stoppingDistance = 1.5f;
    const std::uint64_t corners = NavAgent::CornersFoundAhead(), steps = NavAgent::StepsFoundAhead(),
                        reused = NavAgent::AnswersReused(), searched = NavAgent::SearchesFoundAhead();
    std::vector<NavAgent::Ask> asks;
    std::vector<Vec3> trail;
    const Vec3 first = crowd.front()->Position();
    Vec3 quarry{6, 0, 7};
    for (int frame = 0; frame < 5 * 60; ++frame) {
      for (std::size_t i = frame % 7; i < crowd.size(); i += 7) crowd[i]->SetDestination(i % 2 ? kBehind : kRoof);
      if (frame == 90) crowd[5]->GetObject().SetPosition({-10, 0, 3});
      if (frame % 120 < 40) quarry += Vec3(0.05f, 0, 0.02f);
      if (frame % 3 == 0) NavAgent::WakeSearchers(chasers.size());
      asks.clear();
      for (NavAgent* chaser : chasers) asks.push_back({chaser, quarry});
      NavAgent::SearchAhead(asks);
      // Every other frame the searches are all found before any is asked for; otherwise the chasers and the workers
      // race for them.
      if (frame % 2 == 0) NavWorld::Current().Join();
      if (frame % 30 == 0) quarry.x += 0.01f;
      if (frame == 150) chasers[3]->GetObject().SetPosition(chasers[3]->Position() + Vec3(0.2f, 0, 0));
      for (NavAgent* chaser : chasers) {
        chaser->SetDestination(quarry);
        trail.emplace_back(chaser->RemainingDistance(), static_cast<float>(chaser->PathStatus()), 0);
      }
      bed.Step();
      for (const NavAgent* agent : crowd) trail.push_back(agent->Position());
      for (const NavAgent* agent : chasers) trail.push_back(agent->Position());
    }
    const float walked = Distance(first, crowd.front()->Position());
    for (NavAgent* agent : crowd) agent->GetObject().Destroy();
    for (NavAgent* agent : chasers) agent->GetObject().Destroy();
    bed.Step();
    return Walk{trail,
                NavAgent::CornersFoundAhead() - corners,
                NavAgent::StepsFoundAhead() - steps,
                NavAgent::AnswersReused() - reused,
                NavAgent::SearchesFoundAhead() - searched,
                walked};
  };
  const Walk alone = walk(false), ahead = walk(true);
  NavAgent::SetReusingAnswers(true);
  EXPECT_EQ(alone.corners + alone.steps + alone.reused + alone.searched, 0);
  EXPECT_GT(ahead.corners, 48 * 60);
  EXPECT_GT(ahead.steps, 48 * 60);
  EXPECT_LT(ahead.steps, 56 * 5 * 60);
  EXPECT_GT(ahead.reused, 4 * 60);
  EXPECT_GT(ahead.searched, 8 * 5 * 30 * 9 / 10);
  EXPECT_LT(ahead.searched, 8 * 5 * 60 - 10);
  EXPECT_TRUE(alone.trail == ahead.trail);
  EXPECT_GT(alone.walked, 10);
}

// A knot of bodies that presses through the doorway, each among three or more others, walks the same the second time
// as the first, though the bodies of the first have left the colliders' index otherwise than they found it.
TEST_F(NavigationTest, AKnotOfBodiesPressesThroughTheDoorTheSameWayAgain) {
  Bake();
  const auto walk = [this] {
    std::vector<NavAgent*> knot;
    for (float z = 4; z < 7; z += 0.6f) {
      for (float x = 8; x < 12; x += 0.6f) knot.push_back(&AddBody({x, 0, z}));
    }
    for (NavAgent* body : knot) body->SetDestination({10, 0, 16});
    std::vector<Vec3> trail;
    for (int frame = 0; frame < 4 * 60; ++frame) {
      bed.Step();
      for (const NavAgent* body : knot) trail.push_back(body->Position());
    }
    for (NavAgent* body : knot) body->GetObject().Destroy();
    bed.Step();
    return trail;
  };
  NavAgent::SetLookingAhead(false);
  NavAgent::SetReusingAnswers(false);
  const std::vector<Vec3> first = walk();
  EXPECT_TRUE(walk() == first);
  EXPECT_GT(first.back().z, 10);  // through
}

// A knot presses through the doorway beside a crowd that walks apart, past a post that is moved now and then in the
// middle of the walk, after the knot's turn and before the crowd's. Each feels the bodies around it ahead, from where
// all stood as the walk began, and takes that unless the post moved within its reach before its turn: the walk of the
// others spoils none.
TEST_F(NavigationTest, BodiesWalkTheSameWhetherTheirPushesAreFeltAheadOrNot) {
  Bake();
  Object& post = Object::Create("post");
  post.Add<CapsuleCollider>();
  struct Walk {
    std::vector<Vec3> trail;
    std::uint64_t pushes;
    int bodies;
  };
  const auto walk = [&](bool ahead) {
    NavAgent::SetLookingAhead(ahead);
    post.SetPosition({-9, 1, 2});
    std::vector<NavAgent*> bodies;
    for (float z = 4; z < 7; z += 0.6f) {
      for (float x = 8; x < 12; x += 0.6f) bodies.push_back(&AddBody({x, 0, z}));
    }
    for (NavAgent* body : bodies) body->SetDestination({10, 0, 16});
    Shover& shover = post.Add<Shover>();
    for (float x = -18; x < -6; x += 1.5f) {
      for (float z = 1; z < 5; z += 2) {
        bodies.push_back(&AddBody({x, 0, z}));
        bodies.back()->SetDestination(kBehind);
      }
    }
    const std::uint64_t pushes = NavAgent::PushesFoundAhead();
    std::vector<Vec3> trail;
    for (int frame = 0; frame < 4 * 60; ++frame) {
      bed.Step();
      for (const NavAgent* body : bodies) trail.push_back(body->Position());
    }
    for (NavAgent* body : bodies) body->GetObject().Destroy();
    shover.Destroy();
    bed.Step();
    return Walk{trail, NavAgent::PushesFoundAhead() - pushes, static_cast<int>(bodies.size())};
  };
  const Walk alone = walk(false), ahead = walk(true);
  NavAgent::SetLookingAhead(false);
  EXPECT_EQ(alone.pushes, 0);
  EXPECT_GT(ahead.pushes, (ahead.bodies - 4) * 4 * 60);
  EXPECT_LT(ahead.pushes, ahead.bodies * (4 * 60 + 1) - 4);  // some near the post, in the frames and the last
  EXPECT_TRUE(alone.trail == ahead.trail);
  EXPECT_GT(alone.trail[alone.trail.size() - 17].z, 10);  // the last of the knot is through
}

// Bodies that press through the doorway, turn to and fro, stop and go on, are turned by others or do not turn at all,
// while a leaf comes into the doorway and goes, face the same way to the bit whether their turns are found ahead or
// not, and stand where they would.
TEST_F(NavigationTest, BodiesTurnTheSameWhetherTheirTurnsAreFoundAheadOrNot) {
  Bake();
  Object& post = Object::Create("post");
  post.Add<CapsuleCollider>();
  NavWorld& world = NavWorld::Current();
  const int leaf = 0;
  struct Walk {
    std::vector<Vec3> trail;
    std::vector<Quat> turns;
    std::uint64_t taken;
    int walks;
  };
  const auto walk = [&](bool ahead) {
    NavAgent::SetLookingAhead(ahead);
    post.SetPosition({-9, 1, 2});
    Shover& shover = post.Add<Shover>();
    Twister& twister = post.Add<Twister>();
    std::vector<NavAgent*> bodies;
    for (float z = 4; z < 7; z += 0.6f) {
      for (float x = 8; x < 12; x += 0.6f) bodies.push_back(&AddBody({x, 0, z}));
    }
    for (float x = -18; x < -6; x += 1.5f) {
      for (float z = 1; z < 5; z += 2) bodies.push_back(&AddBody({x, 0, z}));
    }
    for (const int i : {3, 11, 40}) twister.turned.push_back(&bodies[i]->GetObject());
    bodies[7]->updateRotation = false;
    bodies[41]->angularSpeed = 40;
    std::vector<Vec3> trail;
    std::vector<Quat> turns;
    const std::uint64_t taken = NavAgent::TurnsFoundAhead();
    int walks = 0;
    for (int frame = 0; frame < 4 * 60; ++frame) {
      for (std::size_t i = frame % 5; i < bodies.size(); i += 5) {
        const bool knot = bodies[i]->Position().x > 0;
        bodies[i]->SetDestination(knot ? Vec3(10, 0, 16) : (frame / 40 % 2 ? kBehind : kBefore + Vec3(2, 0, -3)));
      }
      for (std::size_t i = 0; i < bodies.size(); i += 9) bodies[i]->isStopped = frame % 50 > 40;
      if (frame == 60) world.SetObstacle(&leaf, Primitive::Box({10, 1.1f, 10}, {}, {0.5f, 1.1f, 0.04f}));
      if (frame == 100) world.SetObstacle(&leaf, std::nullopt);
      bed.Step();
      for (const NavAgent* body : bodies) {
        trail.push_back(body->Position());
        turns.push_back(body->GetObject().Rotation());
        walks += body->HasPath() && !body->isStopped;
      }
    }
    for (NavAgent* body : bodies) body->GetObject().Destroy();
    shover.Destroy();
    twister.Destroy();
    bed.Step();
    return Walk{trail, turns, NavAgent::TurnsFoundAhead() - taken, walks};
  };
  const Walk alone = walk(false), ahead = walk(true);
  NavAgent::SetLookingAhead(false);
  EXPECT_EQ(alone.taken, 0);
  EXPECT_GT(ahead.taken, ahead.walks / 2);
  EXPECT_LT(ahead.taken, ahead.walks);
  EXPECT_TRUE(alone.trail == ahead.trail);
  const auto bits = [](const std::vector<Quat>& turns) {
    std::vector<std::uint32_t> all;
    for (const Quat& turn : turns) {
      for (const float part : {turn.x, turn.y, turn.z, turn.w}) all.push_back(std::bit_cast<std::uint32_t>(part));
    }
    return all;
  };
  EXPECT_TRUE(bits(alone.turns) == bits(ahead.turns));
  EXPECT_FALSE(bits(alone.turns) == bits(std::vector<Quat>(alone.turns.size())));
}

// Each edges around the others where they stood as the walk of the frame began, so a crowd walks the same to the bit
// whichever of its bodies happens to walk first, with the pushes felt ahead or not.
TEST_F(NavigationTest, ACrowdWalksTheSameInWhateverOrderItsBodiesWalk) {
  Bake();
  std::vector<Vec3> places;
  for (float z = 4; z < 7; z += 0.6f) {
    for (float x = 8; x < 12; x += 0.6f) places.emplace_back(x, 0, z);
  }
  for (float x = -18; x < -6; x += 1.5f) places.emplace_back(x, 0, 1 + std::fmod(x, 2.f));
  const auto walk = [&](bool ahead, bool backwards) {
    NavAgent::SetLookingAhead(ahead);
    std::vector<NavAgent*> bodies(places.size());
    for (std::size_t n = 0; n < places.size(); ++n) {
      const std::size_t i = backwards ? places.size() - 1 - n : n;
      bodies[i] = &AddBody(places[i]);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->SetDestination(places[i].x > 0 ? Vec3(10, 0, 16) : kBehind);
    std::vector<Vec3> trail;
    for (int frame = 0; frame < 3 * 60; ++frame) {
      bed.Step();
      for (const NavAgent* body : bodies) trail.push_back(body->Position());
    }
    for (NavAgent* body : bodies) body->GetObject().Destroy();
    bed.Step();
    return trail;
  };
  for (const bool ahead : {false, true}) {
    const std::vector<Vec3> forwards = walk(ahead, false);
    EXPECT_TRUE(walk(ahead, true) == forwards) << ahead;
    EXPECT_GT(Distance(forwards[forwards.size() - places.size()], places[0]), 2) << ahead;
  }
  NavAgent::SetLookingAhead(false);
}

// A door swung in the doorway again and again remakes the fine tile; the coarse one beside it stays as it was.
TEST_F(NavigationTest, OnlyAgentsOnOrNearARemadeTileFindTheirPlaceAgain) {
  Bake();
  NavWorld& world = NavWorld::Current();
  const int leaf = 0;
  bool shut = false;
  const auto swing = [&] {
    shut = !shut;
    world.SetObstacle(&leaf,
                      shut ? std::optional(Primitive::Box({10, 1.1f, 10}, {}, {0.5f, 1.1f, 0.04f})) : std::nullopt);
  };
  const auto remake = [&] {
    const int revision = world.Revision();
    swing();
    for (int frame = 0; frame < 60 && world.Revision() == revision; ++frame) bed.Step();
    ASSERT_NE(world.Revision(), revision);
  };

  struct Case {
    const char* what;
    Vec3 from, to;
    bool kept;
  };
  const Case cases[] = {
      {"far from it, with its corridor beside it", {-18, 0, 3}, {-12, 0, 3}, true},
      {"far from it, with its corridor into it", {-18, 0, 3}, {5, 0, 3}, false},
      {"near it", {-4, 0, 3}, {-10, 0, 3}, false},
  };
  for (const Case& c : cases) {
    NavAgent& agent = AddAgent(c.from);
    ASSERT_TRUE(agent.SetDestination(c.to));
    bed.Step();
    const std::uint64_t kept = NavAgent::PlacesKept();
    remake();
    bed.Step();
    EXPECT_EQ(NavAgent::PlacesKept() > kept, c.kept) << c.what;
    agent.GetObject().Destroy();
  }

  // A crowd that keeps to the coarse tile walks the same to the bit as where no door swings.
  const auto walk = [&](bool swinging) {
    std::vector<NavAgent*> crowd;
    for (float z = 1; z < 6; ++z) {
      for (float x = -19; x < -11; x += 1.2f) crowd.push_back(&AddBody({x, 0, z}));
    }
    for (std::size_t i = 0; i < crowd.size(); ++i) crowd[i]->SetDestination(i % 2 ? Vec3(-9, 0, 8) : Vec3(-18, 0, 8));
    const std::uint64_t kept = NavAgent::PlacesKept();
    const Vec3 first = crowd.front()->Position();
    std::vector<Vec3> trail;
    for (int frame = 0; frame < 4 * 60; ++frame) {
      if (swinging && frame % 20 == 0) swing();
      bed.Step();
      for (const NavAgent* agent : crowd) trail.push_back(agent->Position());
    }
    const float walked = Distance(first, crowd.front()->Position());
    for (NavAgent* agent : crowd) agent->GetObject().Destroy();
    world.SetObstacle(&leaf, std::nullopt);
    shut = false;
    bed.Run(1);
    return std::tuple(trail, NavAgent::PlacesKept() - kept, walked);
  };
  const auto [still, stillKept, walked] = walk(false);
  const auto [swung, swungKept, swungWalked] = walk(true);
  EXPECT_EQ(stillKept, 0);
  EXPECT_GT(swungKept, 35 * 5);  // each of the 35 through most of the twelve swings
  EXPECT_TRUE(still == swung);
  EXPECT_GT(walked, 3);
}

TEST_F(NavigationTest, APlankBlocksTheDoorWhileItIsThere) {
  Object& plank = Object::Create("plank");
  plank.Add<NavObstacle>().SetBox({}, {1.4f, 0.2f, 0.04f});
  plank.SetPose({10, 1.1f, 9.88f}, FromEuler(0, 0, 20));
  Bake();
  NavAgent& agent = AddAgent({10, 0, 5});
  agent.SetDestination({10, 0, 15});
  bed.Run(4);
  EXPECT_EQ(agent.PathStatus(), Status::partial);
  EXPECT_LT(agent.Position().z, 10);
  EXPECT_EQ(Navigation::CalculatePath(kBefore, {10, 0, 5}).status, Status::complete);
  plank.Destroy();
  bed.Run(4);
  EXPECT_NEAR(agent.Position().z, 15, 0.1);
}

// A door shut in front of one already on its way through the doorway, before the mesh knows of it.
TEST_F(NavigationTest, AnAgentDoesNotWalkThroughAnObstacleThatItsPathStillCrosses) {
  Bake();
  NavAgent& agent = AddAgent({10, 0, 8});
  agent.SetDestination({10, 0, 15});
  bed.Run(0.3);
  ASSERT_GT(agent.Position().z, 8.5);
  Object& door = Object::Create("door");
  door.SetPosition({10, 1.1f, 10});
  door.Add<NavObstacle>().SetBox({}, {1, 2.2f, 0.08f});
  for (int frame = 0; frame < 3 * 60; ++frame) {
    if (frame % 2 == 0) agent.SetDestination({10, 0, 15});
    bed.Step();
    ASSERT_LT(agent.Position().z, 10 - 0.04f) << frame;
  }
  EXPECT_EQ(agent.PathStatus(), Status::partial);
  door.Destroy();
  bed.Run(4);
  EXPECT_NEAR(agent.Position().z, 15, 0.1);
}

TEST_F(NavigationTest, AnObstacleStopsABallThatWouldGoInOrThroughButLetsOneThatTouchesItSlideOrLeave) {
  NavWorld& world = NavWorld::Current();
  const int leaf = 0;
  world.SetObstacle(&leaf, Primitive::Box({10, 1.1f, 10}, {}, {0.5f, 1.1f, 0.04f}));
  const float radius = 0.3f;
  struct Case {
    const char* what;
    Vec3 from, step;
    bool stopped;
  };
  const Case cases[] = {
      {"up to it", {10, 0.9f, 9.5f}, {0, 0, 0.2f}, true},
      {"past its edge", {10.9f, 0.9f, 9.5f}, {0, 0, 1}, false},
      {"through it in one stride", {10, 0.9f, 9.6f}, {0, 0, 0.8f}, true},
      {"from touching it, deeper", {10, 0.9f, 9.7f}, {0, 0, 0.05f}, true},
      {"from touching it, along", {10, 0.9f, 9.7f}, {0.1f, 0, 0}, false},
      {"from touching it, away", {10, 0.9f, 9.7f}, {0, 0, -0.1f}, false},
      {"from within it, out", {10, 0.9f, 10.01f}, {0, 0, 0.1f}, false},
      {"nowhere", {10, 0.9f, 9.7f}, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(world.Obstructs(c.from, c.step, radius), c.stopped) << c.what;
  // Another leaf in the same cells that comes and goes leaves the first where it was.
  const int other = 0;
  world.SetObstacle(&other, Primitive::Box({12, 1.1f, 10}, {}, {0.5f, 1.1f, 0.04f}));
  EXPECT_TRUE(world.Obstructs({12, 0.9f, 9.5f}, {0, 0, 0.2f}, radius));
  world.SetObstacle(&other, std::nullopt);
  EXPECT_FALSE(world.Obstructs({12, 0.9f, 9.5f}, {0, 0, 0.2f}, radius));
  EXPECT_TRUE(world.Obstructs({10, 0.9f, 9.5f}, {0, 0, 0.2f}, radius));
  world.SetObstacle(&leaf, std::nullopt);
  EXPECT_FALSE(world.Obstructs({10, 0.9f, 9.5f}, {0, 0, 0.2f}, radius));
}

TEST_F(NavigationTest, ALinkLeadsOffTheRoofOneWay) {
  yard.Add<NavLink>([](NavLink& link) {
    link.start = {13.6f, 3, 5};
    link.end = {12, 0, 5};
    link.bothWays = false;
  });
  Bake();
  EXPECT_EQ(Navigation::CalculatePath(kBefore, kRoof).status, Status::partial);
  NavAgent& agent = AddAgent(kRoof);
  agent.SetDestination({5, 0, 5});
  bed.Run(6);
  EXPECT_LT(Distance(agent.Position(), {5, 0, 5}), 0.1);
}

TEST_F(NavigationTest, DamagedDataIsRefused) {
  Bake();
  const std::string bytes = surface.data->Encode();
  EXPECT_THROW(NavData::Decode(bytes.substr(0, bytes.size() - 5), "cut"), DataError);
  EXPECT_THROW(NavData::Decode("<html>", "page"), DataError);
}

}  // namespace
}  // namespace df
