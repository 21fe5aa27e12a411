/*
 * Props and world events are created on a live server, spawned where clients should know them, and
 * looked at after some game time on the server, on a client or on both. Small objects are built
 * from JSON text by Build, larger ones from templates. Since each peer has its own scenes,
 * creation and inspection run inside Do of the peer concerned. Results are read only after bed.Run
 * has let frames pass, as removal and placement take effect over time.
 */
#include "game/combat/throwables/grenade.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"
#include "game/world/events/slender_guy.h"
#include "game/world/land/scenes_controller.h"
#include "game/world/props/lifetimes.h"
#include "game/world/props/motions.h"
#include "gamebed/belongings.h"
#include "platform/net/network.h"
#include "platform/net/network_object.h"
#include "platform/physics/collider.h"
#include "platform/scene/object_builder.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

/// Builds an object from its description on the current peer.
Object& Build(const std::string& text, Vec3 position = {}) {
  ObjectBuilder builder("thing", Json::Parse(text));
  return builder.BuildTemplate("thing").Instantiate(position, {});
}

/// Nobody plays here.
using ServedPropsTest = GameTest;

class WorldPropsTest : public GameTest {
 protected:
  BedPlayer anna = JoinAwake("Anna");
};

TEST_F(WorldPropsTest, AnEffectIsTakenAwayForEverybodyWhenItsTimeIsUp) {
  const auto blasts = [](BedPeer& peer) {
    return peer.Do([] { return static_cast<bool>(Scenes::FindObject("Blast")); });
  };
  server->Do([] { Network::Server().Spawn(Template("effects/blast_air").Instantiate({0, 2, 8}, {})); });
  bed.Run(1);
  EXPECT_TRUE(blasts(anna.peer));
  // The blast is seen after 1 second and gone after 4.5. Its removal on the server has to reach
  // the client as well, hence both checks.
  bed.Run(3.5);
  EXPECT_FALSE(blasts(*server));
  EXPECT_FALSE(blasts(anna.peer));
}

TEST_F(ServedPropsTest, AGrenadeFallsFasterThanTheWorldPulls) {
  const auto drop = [&](bool extraGravity) {
    const Ref<Grenade> grenade = server->Do([&] {
      Object& object = Network::Retrieve(KindNamed("grenade")->projectile, {40, 100, 40});
      object.Get<Grenade>()->SetItem(MakeItem(KindNamed("grenade")));
      // The comparison grenade loses its Gravity component before it is spawned, so it falls by
      // the pull of the world alone.
      if (!extraGravity) object.Get<Gravity>()->DestroyNow();
      Network::Server().Spawn(object);
      object.Get<Grenade>()->LetFall();
      return object.Get<Grenade>();
    });
    bed.Run(1);
    // Gives the metres fallen in one second. Plain free fall covers about 5 m, so the start at 100
    // leaves ample room above the ground.
    return server->Do([&] { return 100 - grenade->Position().y; });
  };
  EXPECT_GT(drop(true), drop(false) + 1);
}

TEST_F(ServedPropsTest, AHeadFollowerStaysWithItsHeadButLevel) {
  const Ref<Object> pair = server->Do([] {
    Object& both = Build(
        R"({"children": [{"name": "Head"}, {"name": "Follower", "components": {"HeadFollower": {"parent": "../Head"}}}]})");
    // The head is tilted on every axis, so a follower that simply copied the pose would fail the
    // check of its up direction.
    both.Find("Head")->SetPose({1, 2, 3}, FromEuler({40, 70, 10}));
    return Ref<Object>(both);
  });
  bed.Run(0.1);
  server->Do([&] {
    const Object& follower = *pair->Find("Follower");
    EXPECT_LT(Distance(follower.Position(), Vec3(1, 2, 3)), 1e-4f);
    // For unit vectors the dot product is the cosine of the angle between them, so a value above
    // cos(1.5°) means a tilt of less than 1.5 degrees.
    EXPECT_GT(Dot(follower.Up(), kUp), std::cos(glm::radians(1.5f)));
  });
}

TEST_F(WorldPropsTest, ACleanerTakesItsObjectOrTheCollidersAboveIt) {
  // What should remain for a given set of flags. ownCollider and childCollider are compared only
  // when the cleaner itself stays, as there is nothing to look at otherwise.
  struct Case {
    const char* flags;
    bool objectStays, ownCollider, parentCollider, childCollider;
  };
  // "colliders" strips the cleaner and its parent but spares the child below. With both flags set
  // "wholeObject" wins: the cleaner goes and the parent keeps its collider.
  for (const Case& test : {Case{R"("wholeObject": true)", false, false, true, false},
                           Case{R"("colliders": true)", true, false, false, true},
                           Case{R"("wholeObject": true, "colliders": true)", false, false, true, false},
                           Case{"", true, true, true, true}}) {
    SCOPED_TRACE(test.flags);
    const std::string text = R"({"components": {"BoxCollider": {}}, "children": [{"name": "Cleaner", "components": {
        "BoxCollider": {}, "DestroyServerObject": {)" +
                             std::string(test.flags) +
                             R"(}}, "children": [{"name": "Below", "components": {"BoxCollider": {}}}]}]})";
    const Ref<Object> parent = anna.peer.Do([&] { return Ref<Object>(Build(text)); });
    bed.Run(0.1);
    anna.peer.Do([&] {
      const Ref<Object> cleaner = parent->Find("Cleaner");
      EXPECT_EQ(static_cast<bool>(cleaner), test.objectStays);
      EXPECT_EQ(static_cast<bool>(parent->Get<Collider>()), test.parentCollider);
      if (cleaner) {
        EXPECT_EQ(static_cast<bool>(cleaner->Get<Collider>()), test.ownCollider);
        EXPECT_EQ(static_cast<bool>(cleaner->Find("Below")->Get<Collider>()), test.childCollider);
      }
      parent->Destroy();
    });
  }
}

TEST_F(WorldPropsTest, OnlyTheFirstObjectToBeKeptIsKept) {
  const auto kept = [&] { return anna.peer.Do([] { return Scenes::FindComponents<DontDestroy>().size(); }); };
  const std::size_t before = kept();
  anna.peer.Do([] {
    Build(R"({"components": {"DontDestroy": {}}})");
    Build(R"({"components": {"DontDestroy": {}}})");
  });
  bed.Run(0.1);
  // The peer may hold a kept object already. With none before, one of the two new ones survives;
  // with one before, neither does, and the count is 1 in both cases.
  EXPECT_EQ(kept(), std::max<std::size_t>(before, 1));
}

TEST_F(WorldPropsTest, AnApparitionThatIsDestroyedLeavesNoneInTheGame) {
  const Ref<SlenderGuy> apparition = server->Do([] {
    Object& object = Template("Easters/SlenderGuy").Instantiate({60, 0, 60}, {});
    Network::Server().Spawn(object);
    return object.Get<SlenderGuy>();
  });
  bed.Run(1);
  // Makes sure that the reference was set in the first place; otherwise the final check would pass
  // without showing that destruction clears it.
  ASSERT_TRUE(server->Do([] { return *SlenderGuy::inGame; }));
  server->Do([&] { apparition->GetObject().Destroy(); });
  bed.Run(0.1);
  EXPECT_FALSE(server->Do([] { return *SlenderGuy::inGame; }));
}

TEST_F(ServedPropsTest, TheSleighSkipsATurnThatFindsNoGround) {
  for (const bool onTheRange : {false, true}) {
    const Vec3 field = onTheRange ? Vec3(5, 3, 5) : Vec3(3000, 0, 3000);
    const Ref<Object> sleigh = server->Do([&] {
      Object& event = Template("world/festive_event").Instantiate();
      // The eight fields are put at the same spot, so whichever one the sleigh chooses, the target
      // is known.
      for (int i = 1; i <= 8; ++i) event.Find(fmt::format("Field{}", i))->SetPosition(field);
      Network::Server().Spawn(event);
      return event.Find("Sleigh");
    });
    bed.Run(61);
    // Height tells whether a turn took place: without ground at (3000, 0, 3000) the sleigh stays
    // below -10, while a field on the range brings it up.
    EXPECT_EQ(sleigh->Position().y > -10, onTheRange);
    if (onTheRange) {
      // Multiplying by (1, 0, 1) drops the height, since the sleigh need not fly at the level of
      // the field.
      EXPECT_LT(Distance(sleigh->Position() * Vec3(1, 0, 1), field * Vec3(1, 0, 1)), 1);
    }
    // The parent is the whole event; removing it keeps the first sleigh out of the second round.
    server->Do([&] { sleigh->Parent()->Destroy(); });
  }
}

TEST_F(ServedPropsTest, AClientSeesTheBunkerThatItLoadedBeforeItHadAPlayer) {
  server->Do([] { Scenes::Load("Bunker1", Scenes::Mode::additive); });
  BedPeer& peer = bed.AddPeer("Anna");
  game.Connect(peer);
  // Waits for the moment between two states: the client has the Range scene but no player yet.
  // Loading the bunker later would not test this order.
  ASSERT_TRUE(bed.RunUntil([&] { return peer.Do([] { return Scenes::Find("Range") && !UIManager::Instance->PI; }); }));
  peer.Do([] {
    // The client gets a controller made by hand, set as Instance before the bunker scene is
    // loaded.
    ScenesController::Instance =
        Build(R"({"components": {"ScenesController": {"main": true}}})").Get<ScenesController>();
    Scenes::Load("Bunker1", Scenes::Mode::additive);
  });
  BedPlayer(bed, peer, *server).WaitFor("Asleep");
  bed.Run(1);
  const std::vector<Ref<NetworkObject>> placed = peer.Do([] {
    std::vector<Ref<NetworkObject>> inTheBunker;
    for (const Ref<NetworkObject>& each : Scenes::FindComponents<NetworkObject>()) {
      if (each->GetObject().GetScene().Name() == "Bunker1") inTheBunker.push_back(each);
    }
    return inTheBunker;
  });
  // An empty list would let the loop below pass without checking a single object.
  ASSERT_FALSE(placed.empty());
  for (const Ref<NetworkObject>& each : placed) EXPECT_TRUE(each->IsSpawned());
}

}  // namespace
}  // namespace df
