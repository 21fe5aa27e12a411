#include "physics_fixture.h"
#include "platform/core/workers.h"
#include "platform/physics/physics_world.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() { zone.SetTrigger(true); }

  std::vector<std::string> Heard() {
    bed.Run(0.1);
    return witness.Take();
  }

  BoxCollider& zone = AddBox("zone", kZone, {}, {4, 4, 4});
  Witness& witness = zone.GetObject().Add<Witness>();
};

TEST_F(TriggerTest, BothSidesHearOfEnteringStayingAndLeaving) {
  Object& walker = Place("walker", kWalker, {50, 0, 0});
  walker.Add<Rigidbody>().SetKinematic(true);
  Witness& carried = walker.Add<Witness>();
  Place("foot", kWalker, {50, 0, 0}, &walker).Add<CapsuleCollider>();
  AddBox("ghost", kGhost, {}, Vec3(1));
  EXPECT_THAT(Heard(), IsEmpty());

  walker.SetPosition(kFarOut + Vec3(2.4f, 0, 0));
  EXPECT_THAT(Heard(), ElementsAre("enter foot"));
  EXPECT_EQ(witness.stays, 5);
  walker.SetPosition(kFarOut + Vec3(2.4f, 0, 2.4f));  // off the corner, though the bounds still meet
  EXPECT_THAT(Heard(), ElementsAre("exit foot"));
  EXPECT_EQ(witness.stays, 5);
  EXPECT_THAT(carried.Take(), ElementsAre("enter zone", "exit zone"));
}

TEST_F(TriggerTest, SwitchingOnReportsWhatIsInsideAndSwitchingOffReportsNothing) {
  AddLand();
  BoxCollider& crate = AddBox("crate", kGround, {2.6f, 0, 0}, Vec3(1));
  EXPECT_THAT(Heard(), ElementsAre("enter land"));
  crate.GetObject().SetEuler({0, 45, 0});
  EXPECT_THAT(Heard(), ElementsAre("enter crate"));
  zone.SetEnabled(false);
  EXPECT_THAT(Heard(), IsEmpty());
  zone.SetEnabled(true);
  EXPECT_THAT(Heard(), UnorderedElementsAre("enter land", "enter crate"));
  Physics::IgnoreCollision(zone, crate);
  EXPECT_THAT(Heard(), ElementsAre("exit crate"));
}

// A collider keeps its bounds and shape until it changes: each change of its size, centre or scale, or of its
// parent's, is heard of at the next step, and so is one made while it was switched off.
TEST_F(TriggerTest, EveryChangeOfAShapeIsHeardOfAtTheNextStep) {
  Object& carrier = Place("carrier", kWalker, {4, 0, 0});
  BoxCollider& crate = AddBox("crate", kWalker, {4, 0, 0}, Vec3(1), &carrier);
  EXPECT_THAT(Heard(), IsEmpty());
  const std::tuple<std::string, std::function<void()>, std::string> cases[]{
      {"grown",
       [&] {
         crate.SetSize({5, 1, 1});
       },
       "enter crate"},
      {"shrunk", [&] { crate.SetSize(Vec3(1)); }, "exit crate"},
      {"its centre moved in",
       [&] {
         crate.SetCenter({-2, 0, 0});
       },
       "enter crate"},
      {"its centre moved back", [&] { crate.SetCenter({}); }, "exit crate"},
      {"its parent scaled up", [&] { carrier.SetLocalScale(Vec3(5)); }, "enter crate"},
      {"its parent scaled down", [&] { carrier.SetLocalScale(Vec3(1)); }, "exit crate"},
      {"grown while off",
       [&] {
         crate.SetEnabled(false);
         crate.SetSize({5, 1, 1});
         crate.SetEnabled(true);
       },
       "enter crate"},
  };
  for (const auto& [change, make, heard] : cases) {
    make();
    EXPECT_THAT(Heard(), ElementsAre(heard)) << change;
    EXPECT_EQ(Physics::OverlapSphere(kFarOut + Vec3(1.7f, 0, 0), 0.1f, LayerMask::Of({kWalker})).size(),
              heard == "enter crate" ? 1u : 0u)
        << change;
  }
}

TEST_F(TriggerTest, AHandlerMayDestroyWhatEntered) {
  witness.destroysVisitors = true;
  Object& twins = AddBox("twins", kWalker, {}, Vec3(1)).GetObject();
  twins.Add<SphereCollider>();
  EXPECT_THAT(Heard(), ElementsAre("enter twins"));
  EXPECT_EQ(witness.stays, 0);
}

// Walkers stepping about among triggers that come, move, turn and go: after every step, each trigger has heard of
// exactly the walkers that it overlaps.
TEST_F(TriggerTest, WalkersAreHeardOfWhereverTheyStepAndWhateverChangesAroundThem) {
  struct Zone {
    Ref<BoxCollider> box;
    Witness* witness;
    std::set<std::string> inside;
  };
  std::vector<Zone> zones{{zone, &witness, {}}};
  const auto addZone = [&](Vec3 at) {
    BoxCollider& box = AddBox("zone", kZone, at, {RandomFloat(0.3f, 3), 2, RandomFloat(0.3f, 3)});
    box.SetTrigger(true);
    box.GetObject().SetEuler({0, RandomFloat(0, 360), 0});
    zones.push_back({box, &box.GetObject().Add<Witness>(), {}});
  };
  for (int i = 0; i < 6; ++i) addZone({RandomFloat(-6, 6), 0, RandomFloat(-6, 6)});
  std::vector<Ref<CapsuleCollider>> walkers;
  for (int i = 0; i < 8; ++i) {
    Object& walker = Place(fmt::format("walker{}", i), kWalker, {RandomFloat(-6, 6), 0, RandomFloat(-6, 6)});
    walker.Add<Rigidbody>().SetKinematic(true);
    walkers.emplace_back(walker.Add<CapsuleCollider>());
  }
  for (int step = 0; step < 120; ++step) {
    for (const Ref<CapsuleCollider>& walker : walkers) {
      walker->GetObject().SetPosition(walker->Position() + Vec3(RandomFloat(-0.3f, 0.3f), 0, RandomFloat(-0.3f, 0.3f)));
    }
    Zone& changed = zones[RandomInt(0, static_cast<int>(zones.size()))];
    switch (step % 8) {
      case 2: changed.box->GetObject().SetPosition(changed.box->Position() + Vec3(RandomFloat(-1, 1), 0, 0)); break;
      case 4: changed.box->GetObject().SetEuler({0, RandomFloat(0, 360), 0}); break;
      case 6: addZone(walkers[RandomInt(0, 8)]->Position() - kFarOut); break;
      case 7:
        if (changed.box != &zone) {
          changed.box->GetObject().DestroyNow();
          zones.erase(zones.begin() + (&changed - zones.data()));
        }
        break;
    }
    bed.Run(0.05);
    for (Zone& each : zones) {
      for (const std::string& heard : each.witness->Take()) {
        const std::string name = heard.substr(heard.find(' ') + 1);
        if (heard.starts_with("enter")) {
          EXPECT_TRUE(each.inside.insert(name).second) << "step " << step << ": entered twice, " << name;
        } else {
          EXPECT_EQ(each.inside.erase(name), 1u) << "step " << step << ": left unentered, " << name;
        }
      }
      std::set<std::string> overlapped;
      for (const Ref<CapsuleCollider>& walker : walkers) {
        if (each.box->Shape().Overlaps(walker->Shape())) overlapped.insert(walker->GetObject().Name());
      }
      ASSERT_EQ(each.inside, overlapped) << "step " << step;
    }
  }
}

/// Writes down, in one log for the whole world, what each of its colliders hears, stays included.
class Recorder final : public Component, public TriggerListener {
 public:
  void OnTriggerEnter(Collider& other) override { Note("enters", other); }
  void OnTriggerExit(Collider& other) override { Note("leaves", other); }
  void OnTriggerStay(Collider& other) override { Note("stays in", other); }

  std::shared_ptr<std::vector<std::string>> log;

 private:
  void Note(const std::string& what, Collider& other) {
    log->push_back(fmt::format("{} {} {}", other.GetObject().Name(), what, GetObject().Name()));
  }
};

// The searches of a step may be spread over the workers or made in turn: a crowd walking among zones, crates and
// carried zones that come, move and go is heard of in the very same words and order either way, in pieces smaller
// than the distance that each piece asks for memory ahead and in larger ones.
// With `ahead`, the workers find the bounds of what moved before each step, as they do while a real-time loop waits for
// the next frame, and some are moved again before the step comes.
TEST_F(PhysicsTest, ACrowdIsHeardOfAlikeWhetherTheSearchesAreSpreadOrMadeInTurn) {
  std::uint64_t foundAhead = 0;
  const auto play = [this, &foundAhead](BedPeer& on, int pieceSize, bool ahead = false) {
    const Peer::Scope entered = on.Enter();
    TriggerTracker& triggers = PhysicsWorld::Current().triggers;
    triggers.SetPieceSize(pieceSize);
    RandomSource random(7);
    // The world goes on after the play, with nobody reading.
    const auto log = std::make_shared<std::vector<std::string>>();
    const auto record = [&log](Object& object) { object.Add<Recorder>().log = log; };
    record(AddLand().GetObject());
    std::vector<Ref<Object>> walkers, zones, crates;
    const auto anywhere = [&random] { return Vec3(random.Float(-12, 12), 0, random.Float(-12, 12)); };
    const auto addZone = [&](Vec3 at, Object* carrier) {
      BoxCollider& zone = AddBox(fmt::format("zone{}", zones.size()), kZone, at,
                                 {random.Float(0.5f, 4), 2, random.Float(0.5f, 4)}, carrier);
      zone.SetTrigger(true);
      zone.GetObject().SetEuler({0, random.Float(0, 360), 0});
      record(zone.GetObject());
      zones.emplace_back(zone.GetObject());
    };
    for (int i = 0; i < 60; ++i) {
      Object& walker = Place(fmt::format("walker{}", i), kWalker, anywhere());
      walker.Add<Rigidbody>().SetKinematic(true);
      walker.Add<CapsuleCollider>();
      if (i % 5 == 0)
        Place(fmt::format("head{}", i), kWalker, walker.Position() - kFarOut + kUp, &walker).Add<SphereCollider>();
      record(walker);
      walkers.emplace_back(walker);
    }
    for (int i = 0; i < 20; ++i) addZone(anywhere(), nullptr);
    for (int i = 0; i < 4; ++i) addZone(walkers[i]->Position() - kFarOut, walkers[i].Get());
    for (int i = 0; i < 10; ++i) {
      crates.emplace_back(AddBox(fmt::format("crate{}", i), kGround, anywhere(), Vec3(1)).GetObject());
      record(*crates.back());
    }
    for (int step = 0; step < 80; ++step) {
      for (const Ref<Object>& walker : walkers) {
        walker->SetPosition(walker->Position() + Vec3(random.Float(-0.4f, 0.4f), 0, random.Float(-0.4f, 0.4f)));
      }
      Object& crate = *crates[random.Int(0, static_cast<int>(crates.size()))];
      crate.SetEuler({0, random.Float(0, 360), 0});
      switch (step % 10) {
        case 3: addZone(anywhere(), nullptr); break;
        case 6: zones[random.Int(0, static_cast<int>(zones.size()))]->DestroyNow(); break;
        case 9: walkers[random.Int(0, static_cast<int>(walkers.size()))]->SetPosition(kFarOut + anywhere()); break;
      }
      std::erase_if(zones, [](const Ref<Object>& zone) { return !zone; });
      if (ahead) {
        triggers.KnowBoundsAhead();
        Workers::WaitUntilIdle();
        triggers.StopKnowingAhead();
      }
      if (step % 4 == 1) walkers[random.Int(0, static_cast<int>(walkers.size()))]->SetEuler({0, 45, 0});
      bed.Run(0.05);
    }
    foundAhead = triggers.BoundsFoundAhead();
    return *log;
  };
  const std::vector<std::string> inTurn = play(peer, 0);
  const auto count = [&inTurn](std::string_view what) {
    return std::ranges::count_if(inTurn,
                                 [what](const std::string& line) { return line.find(what) != std::string::npos; });
  };
  EXPECT_GT(count(" enters "), 100);
  EXPECT_GT(count(" leaves "), 100);
  EXPECT_GT(count(" stays in "), 1000);
  for (const bool ahead : {false, true}) {
    for (const int pieceSize : {3, 30}) {
      SCOPED_TRACE(fmt::format("{} a piece, bounds found ahead: {}", pieceSize, ahead));
      const std::vector<std::string> spread =
          play(bed.AddPeer(fmt::format("spread{}{}", pieceSize, ahead)), pieceSize, ahead);
      EXPECT_EQ(foundAhead > 0, ahead);
      ASSERT_EQ(inTurn.size(), spread.size());
      for (std::size_t i = 0; i < inTurn.size(); ++i) ASSERT_EQ(inTurn[i], spread[i]) << "line " << i;
    }
  }
}

// Hit boxes, capsules and spheres walking and turning about trip wires (long, thin, turned boxes whose bounds take in
// far more than they touch) and other triggers, some carried past crates, some stepping to and fro across a wire's side
// or its end by less than a hair: the listeners hear the very same words in the same order whether the tests of the
// shapes take their shortcuts or are all made exactly, searched in turn or spread.
TEST_F(PhysicsTest, HitBoxesAboutTripWiresAreHeardOfAlikeWithAndWithoutTheShortcuts) {
  const auto play = [this](BedPeer& on, bool shortcuts, int pieceSize) {
    const Peer::Scope entered = on.Enter();
    PhysicsWorld::Current().triggers.SetShortcuts(shortcuts);
    PhysicsWorld::Current().triggers.SetPieceSize(pieceSize);
    RandomSource random(13);
    const auto log = std::make_shared<std::vector<std::string>>();
    const auto record = [&log](Object& object) { object.Add<Recorder>().log = log; };
    const auto anywhere = [&random] { return Vec3(random.Float(-8, 8), 0, random.Float(-8, 8)); };
    // The wires stand upright and turned, one of them leaning; the other triggers are spheres and small boxes.
    std::vector<Ref<BoxCollider>> wires;
    for (int i = 0; i < 6; ++i) {
      BoxCollider& wire = AddBox(fmt::format("wire{}", i), kZone, anywhere(), {0.02f, 0.1f, random.Float(2, 6)});
      wire.SetTrigger(true);
      wire.GetObject().SetEuler({i == 5 ? 20.f : 0.f, random.Float(0, 360), 0});
      record(wire.GetObject());
      wires.emplace_back(wire);
    }
    for (int i = 0; i < 4; ++i) {
      Object& zone = Place(fmt::format("ball{}", i), kZone, anywhere());
      zone.Add<SphereCollider>().SetTrigger(true);
      record(zone);
      AddBox(fmt::format("post{}", i), kZone, anywhere(), {0.3f, 2, 0.3f}).SetTrigger(true);
    }
    for (int i = 0; i < 8; ++i) record(AddBox(fmt::format("crate{}", i), kGround, anywhere(), Vec3(0.6f)).GetObject());
    // Walkers with a capsule and turned hit boxes; every fourth carries a wire of its own past the crates.
    std::vector<Ref<Object>> walkers;
    for (int i = 0; i < 40; ++i) {
      Object& walker = Place(fmt::format("walker{}", i), kWalker, anywhere());
      walker.Add<Rigidbody>().SetKinematic(true);
      walker.Add<CapsuleCollider>();
      record(walker);
      for (int bone = 0; bone < 2; ++bone) {
        BoxCollider& hitBox =
            AddBox(fmt::format("bone{}.{}", i, bone), kWalker,
                   walker.Position() - kFarOut + kUp * (0.6f * static_cast<float>(bone)), {0.3f, 0.4f, 0.2f}, &walker);
        hitBox.GetObject().SetLocalEuler({random.Float(-30, 30), random.Float(0, 360), 0});
        record(hitBox.GetObject());
      }
      if (i % 4 == 0) {
        BoxCollider& carried =
            AddBox(fmt::format("carried{}", i), kZone, walker.Position() - kFarOut, {0.02f, 0.1f, 3}, &walker);
        carried.SetTrigger(true);
        record(carried.GetObject());
      }
      walkers.emplace_back(walker);
    }
    // Hit boxes turned as their wire, each stepping across its side or its end, about where they would just touch.
    struct Edge {
      Ref<Object> box;
      Ref<BoxCollider> wire;
      Vec3 along;
      float touching;
      float phase;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < 24; ++i) {
      BoxCollider& wire = *wires[i % 5];
      const Vec3 half = wire.Size() / 2.f, ownHalf(0.2f, 0.3f, 0.15f);
      const bool atEnd = i % 3 == 0;
      Object& box = AddBox(fmt::format("edge{}", i), kWalker, {}, ownHalf * 2.f).GetObject();
      box.SetRotation(wire.GetObject().Rotation());
      record(box);
      edges.push_back({box, wire, wire.GetObject().Rotation() * (atEnd ? kForward : kRight),
                       atEnd ? half.z + ownHalf.z : half.x + ownHalf.x, random.Float(0, 6)});
    }
    for (int step = 0; step < 100; ++step) {
      for (const Ref<Object>& walker : walkers) {
        walker->SetPosition(walker->Position() + Vec3(random.Float(-0.3f, 0.3f), 0, random.Float(-0.3f, 0.3f)));
        walker->SetEuler({0, random.Float(0, 360), 0});
      }
      // A few hundredths either way of touching, where each step of a float this far out is a ten-thousandth.
      for (const Edge& edge : edges) {
        const float off = 0.004f * std::sin(0.3f * static_cast<float>(step) + edge.phase);
        const Vec3 across = edge.wire->GetObject().Rotation() * kUp * random.Float(-0.05f, 0.05f);
        edge.box->SetPosition(edge.wire->GetObject().Position() + edge.along * (edge.touching + off) + across);
      }
      if (step % 10 == 5) walkers[random.Int(0, static_cast<int>(walkers.size()))]->SetPosition(kFarOut + anywhere());
      bed.Run(0.05);
    }
    return *log;
  };
  const std::vector<std::string> exact = play(peer, false, 0);
  const auto count = [&exact](std::string_view who, std::string_view what) {
    return std::ranges::count_if(
        exact, [&](const std::string& line) { return line.starts_with(who) && line.find(what) != std::string::npos; });
  };
  EXPECT_GT(count("bone", " enters wire"), 20);
  EXPECT_GT(count("edge", " enters wire"), 40);
  EXPECT_GT(count("edge", " leaves wire"), 40);
  EXPECT_GT(count("crate", " enters carried"), 5);
  for (const auto& [shortcuts, pieceSize] : {std::pair(true, 0), std::pair(true, 7), std::pair(false, 7)}) {
    SCOPED_TRACE(fmt::format("shortcuts {}, pieces of {}", shortcuts, pieceSize));
    const std::vector<std::string> heard =
        play(bed.AddPeer(fmt::format("shortcuts{}.{}", shortcuts, pieceSize)), shortcuts, pieceSize);
    ASSERT_EQ(exact.size(), heard.size());
    for (std::size_t i = 0; i < exact.size(); ++i) ASSERT_EQ(exact[i], heard[i]) << "line " << i;
  }
}

}  // namespace
}  // namespace df
