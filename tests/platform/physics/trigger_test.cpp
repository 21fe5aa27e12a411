#include "physics_fixture.h"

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

}  // namespace
}  // namespace df
