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

}  // namespace
}  // namespace df
