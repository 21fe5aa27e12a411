/*
 * Tests what the world does to players and enemies: zones that hurt or heal, doors and the paths
 * through them, an apparition, felled trees and a bunker door. `LivingWorldTest` has a separate
 * server and one armed player, and builds what it needs at `kInside`; the later fixtures load the
 * game's own map, hosted by the player or served to her. Changes are made on the server, and the
 * tests then let time pass before they compare the server's state with the client's.
 */
#include "game/combat/damage.h"
#include "game/player/player_stats.h"
#include "game/world/doors/door.h"
#include "game/world/doors/doors_manager.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/events/slender_guy.h"
#include "game/world/trees/trees_manager.h"
#include "game/world/trees/trees_terrain.h"
#include "game/world/zones/damage_zone.h"
#include "game/world/zones/healing_zone.h"
#include "gamebed/armed_player.h"
#include "gamebed/bed_enemies.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"
#include "platform/scene/object_builder.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain.h"
#include "support/game_test.h"

namespace df {
namespace {

const Vec3 kInside(20, 0, 20), kOutside(0, 0, 0);
constexpr int kMending = 1;  // health that comes back by itself meanwhile

class LivingWorldTest : public GameTest {
 protected:
  /// A zone around `kInside`, on the server.
  template <class Zone>
  Ref<Zone> AddZone(const std::string& component) {
    // `component` is one name with its JSON object, put beside the trigger box, so it must come
    // without outer braces. The box is 4 m on each side.
    const std::string text =
        R"({"layer": 2, "components": {"BoxCollider": {"isTrigger": true, "size": [4, 4, 4]}, )" + component + "}}";
    return server->Do([&] {
      ObjectBuilder builder("zone", Json::Parse(text));
      return builder.BuildTemplate("zone").Instantiate(kInside, {}).Get<Zone>();
    });
  }

  // Moves the zone over a creature instead of walking the creature in. The 0.2 s let the physics
  // report who entered or left.
  void MoveZone(const BaseZone& zone, Vec3 position) {
    server->Do([&] { zone.GetObject().SetPosition(position); });
    bed.Run(0.2);
  }

  ArmedPlayer anna{bed, JoinAwake("Anna")};
};

TEST_F(LivingWorldTest, ADamageZoneHurtsOnEntryAndEachPeriodAndAgainAfterItWasDisabled) {
  const Ref<DamageZone> zone = AddZone<DamageZone>(
      R"("DamageZone": {"damageType": "Heat", "damageAmount": 10, "calPeriod": 2, "fireOnEnter": true})");
  // Entry costs 10 and the period of 2 s another 10. After the zone is disabled, 2.5 s pass,
  // longer than a period, with no further loss. The second round shows that it works again on the
  // next entry.
  for (int lit = 0; lit < 2; ++lit) {
    const int before = anna.Health();
    MoveZone(*zone, anna.OnServer()->Position());
    EXPECT_NEAR(anna.Health(), before - 10, kMending);
    bed.Run(2);
    EXPECT_NEAR(anna.Health(), before - 20, kMending);
    server->Do([&] { zone->DisableZone(); });
    bed.Run(2.5);
    EXPECT_NEAR(anna.Health(), before - 20, kMending);
    MoveZone(*zone, kInside);
  }
}

TEST_F(LivingWorldTest, OneWhoDiesOnEnteringIsNotLeftInTheZone) {
  const Ref<DamageZone> zone =
      AddZone<DamageZone>(R"("DamageZone": {"damageType": "Heat", "damageAmount": 500, "fireOnEnter": true})");
  // The blow on entry kills, so the death comes while the zone is still taking the player in; the
  // list must be empty afterwards all the same.
  MoveZone(*zone, anna.OnServer()->Position());
  anna.WaitFor("Dead");
  EXPECT_TRUE(zone->Players().empty());
}

TEST_F(LivingWorldTest, AnEnemyLeavesADamageZoneOnExitAndAtDespawn) {
  const Ref<DamageZone> zone =
      AddZone<DamageZone>(R"("DamageZone": {"damageType": "Stab", "damageAmount": 1, "triggerEnemies": true})");
  const auto inside = [&] { return server->Do([&] { return zone->Enemies().size(); }); };
  const Ref<EnemyControl> enemy = PlaceEnemy(*server, 0, kInside);
  bed.Run(0.2);
  EXPECT_EQ(inside(), 1u);
  MoveZone(*zone, -kInside * 2.f);
  EXPECT_EQ(inside(), 0u);
  MoveZone(*zone, enemy->Position());
  EXPECT_EQ(inside(), 1u);
  server->Do([&] { enemy->DeSpawn(false); });
  // The pool returns the same enemy, now far from the zone. Had the despawn not removed it, it
  // would still be counted as inside.
  ASSERT_EQ(PlaceEnemy(*server, 0, -kInside), enemy);
  EXPECT_EQ(inside(), 0u);
}

TEST_F(LivingWorldTest, AHealingZoneHealsOnlyThoseInIt) {
  AddZone<HealingZone>(R"("HealingZone": {"healAmount": 5})");
  // Low health leaves room for the doses: at least two of 5 must arrive in 3.5 s to lift it from
  // 20 to 30.
  anna.Served<PlayerStats>([](PlayerStats& stats) { stats.food = stats.thirst = 200, stats.SetHealth(20); });
  anna.Place(kInside + kUp);
  bed.Run(3.5);
  anna.Place(kOutside + kUp);
  const int healed = anna.Health();
  EXPECT_GE(healed, 30);
  bed.Run(4);
  // Less than one more dose in 4 s; the margin below 5 allows for health that returns by itself.
  EXPECT_LT(anna.Health(), healed + 5);
}

TEST_F(LivingWorldTest, TheLeavesOfADoubleDoorMoveAsOneForEverybody) {
  // Run once on each peer, so both hang their own copy of the door at the same place.
  const auto hang = [] { return Template("world/double_door").Instantiate(kInside, {}).GetAllInTree<Door>(); };
  const std::vector<Ref<Door>> served = server->Do(hang);
  bed.Run(1);
  const std::vector<Ref<Door>> seen = anna.peer.Do(hang);
  bed.Run(1);
  for (const bool open : {true, false}) {
    // The second use comes in mid-swing.
    for (int use = 0; use < 2; ++use)
      server->Do([&] { DoorsManager::_instance->ServerInteractWithDoor(served[1]->doorId); });
    bed.Run(1.5);
    for (const Ref<Door>& leaf : {served[0], served[1], seen[0], seen[1]}) EXPECT_EQ(leaf->isOpened, open);
  }
}

// Where each leaf stands shut, the ground is out of the mesh; once it has swung open, the doorway is back.
TEST_F(LivingWorldTest, EnemiesFindNoWayWhereALeafStandsShutTillItHasOpened) {
  struct Leaf {
    Ref<Door> door;
    Vec3 foot;  // on the ground below the middle of the leaf, shut
  };
  const auto hang = [&](const std::string& kind, Vec3 at) {
    return server->Do([&] {
      std::vector<Leaf> leaves;
      for (const Ref<Door>& door : Template(kind).Instantiate(at, {}).GetAllInTree<Door>()) {
        // Taken while the leaf is shut, since the collider swings with it. The height comes from
        // `at`, which puts the point on the ground.
        const Vec3 middle = door->GetObject().Find("Hinge")->Get<BoxCollider>()->Shape().a;
        leaves.push_back({door, {middle.x, at.y, middle.z}});
      }
      return leaves;
    });
  };
  // The pair hangs 4 m aside, so each doorway can be judged by itself.
  const std::vector<Leaf> single = hang("world/door", kInside),
                          pair = hang("world/double_door", kInside + kRight * 4.f);
  ASSERT_EQ(single.size(), 1);
  ASSERT_EQ(pair.size(), 2);
  const auto walkable = [&](const Leaf& leaf) {
    // A radius of 0.15 m is small enough that the mesh beside the leaf does not count as ground
    // under it.
    return server->Do([&] { return Navigation::SamplePosition(leaf.foot, 0.15f).has_value(); });
  };
  const auto blocking = [&](const Leaf& leaf) {
    return server->Do([&] { return leaf.door->GetObject().Get<NavObstacle>()->Running(); });
  };
  // Waits up to 10 s until all three leaves match, because the swing and the change of the mesh
  // take time. The leaves that were not used are checked too, so a wrong doorway opening also
  // fails.
  const auto settled = [&](bool singleOpen, bool pairOpen) {
    return bed.RunUntil(
        [&] {
          return walkable(single[0]) == singleOpen && walkable(pair[0]) == pairOpen && walkable(pair[1]) == pairOpen;
        },
        10);
  };
  const auto use = [&](const Leaf& leaf) {
    server->Do([&] { DoorsManager::_instance->ServerInteractWithDoor(leaf.door->doorId); });
  };
  ASSERT_TRUE(settled(false, false)) << "shut at first";

  use(single[0]);
  // The obstacle stays until the leaf has fully opened; an enemy sent earlier would walk into the
  // moving leaf.
  EXPECT_TRUE(blocking(single[0])) << "while it swings open";
  EXPECT_TRUE(settled(true, false));
  EXPECT_FALSE(blocking(single[0]));
  // One leaf is used and both doorways must open. Below, the other leaf is used to shut them.
  use(pair[1]);
  EXPECT_TRUE(settled(true, true)) << "both leaves of the pair";
  use(pair[0]);
  EXPECT_TRUE(blocking(pair[0]) && blocking(pair[1])) << "from the moment they swing shut";
  EXPECT_TRUE(settled(true, false));

  use(single[0]);
  ASSERT_TRUE(settled(false, false));
  // The door is shut at this point, so the ground returns because the obstacle goes with its
  // object, not because a leaf has swung.
  server->Do([&] { single[0].door->GetObject().Parent()->Destroy(); });
  EXPECT_TRUE(settled(true, false)) << "the doorway of a door taken down";
}

TEST_F(LivingWorldTest, TheApparitionVanishesOnceHoweverOftenItIsHit) {
  const Ref<Damage> apparition = server->Do([] {
    Object& object = Template("Easters/SlenderGuy").Instantiate({60, 0, 60}, {});
    Network::Server().Spawn(object);
    return object.Get<Damage>();
  });
  bed.Run(2);
  EXPECT_TRUE(server->Do([] { return *SlenderGuy::inGame; }));
  // Three hits before any step runs, so the later ones meet an apparition already vanishing. The
  // sound must still be heard once.
  for (int hit = 0; hit < 3; ++hit) server->Do([&] { apparition->TakeDamage(1, DamageType::Bullet); });
  bed.Run(1);
  // The reference turns false when its object is destroyed.
  EXPECT_FALSE(apparition);
  EXPECT_FALSE(server->Do([] { return *SlenderGuy::inGame; }));
  EXPECT_EQ(anna.Heard("World/Creature"), 1);
}

using HostedWorldTest = BedTest;

TEST_F(HostedWorldTest, AChopFindsItsTreeAfterOthersFellAndAReloadedTileDoesNotRegrow) {
  GameBed game(bed);
  BedPlayer anna = game.Host(bed.AddPeer("Anna"));
  anna.WakeUp();
  const Peer::Scope scope = anna.peer.Enter();
  const Ref<TreesTerrain> tile = Scenes::FindComponent<TreesTerrain>();
  const std::vector<TreeInstance> grown = tile->terrain->Trees();
  // Index and position both come from the list as first grown, like a blow from a client whose
  // list is out of date.
  const auto chop = [&](int tree, float damage) {
    TreesManager::Instance->ChopTree(*tile, tree, tile->terrain->WorldPositionOf(grown.at(tree)), damage);
  };
  chop(5, 60);
  chop(1, 100);
  chop(1, 100);
  // Tree 1 is gone by now, and this tree has moved from index 5 to 4, so the position has to find
  // it. Its two blows of 60 add up on the same tree.
  chop(5, 60);
  std::vector<TreeInstance> left = grown;
  // The higher index goes first; erasing 1 before it would shift tree 5 to index 4.
  left.erase(left.begin() + 5);
  left.erase(left.begin() + 1);
  EXPECT_TRUE(tile->terrain->Trees() == left);

  tile->GetObject().SetActive(false);
  // Stands in for loading the tile afresh: the terrain has its full list again, and activation
  // must take out the felled trees.
  tile->terrain->SetTrees(grown);
  tile->GetObject().SetActive(true);
  bed.Run(0.2);
  EXPECT_TRUE(tile->terrain->Trees() == left);
}

using StreamedWorldTest = BedTest;

TEST_F(StreamedWorldTest, ATileThatComesBackToAClientTakesTheTreesThatAreLeft) {
  const Vec3 wood(-330, 0, 405);
  GameBed game(bed);
  BedPeer& server = game.Serve(bed.AddPeer("server"));
  BedPlayer anna = game.Join(bed.AddPeer("Anna"));
  anna.WakeUp();
  anna.Place(wood + kUp * 300.f);
  const auto tileOn = [&](BedPeer& peer) {
    return peer.Do([&] {
      for (const Ref<TreesTerrain>& tile : Scenes::FindComponents<TreesTerrain>()) {
        const Vec3 corner = tile->Position();
        // Lower edges count and upper ones do not, so a point on a border belongs to one tile. A
        // tile with its corner at (-512, 0, 0) holds this wood, as -330 lies in [-512, 0) and 405
        // in [0, 512).
        if (wood.x >= corner.x && wood.x < corner.x + 512 && wood.z >= corner.z && wood.z < corner.z + 512) return tile;
      }
      return Ref<TreesTerrain>();
    });
  };
  const Ref<TreesTerrain> served = tileOn(server), seen = tileOn(anna.peer);
  ASSERT_TRUE(served && seen);
  const std::vector<TreeInstance> grown = anna.peer.Do([&] { return seen->terrain->Trees(); });
  server.Do([&] {
    // From high to low, so that felling one does not shift the index of the next.
    for (const int tree : {3, 0}) {
      const Vec3 place = served->terrain->WorldPositionOf(served->terrain->Trees().at(tree));
      TreesManager::Instance->ChopTree(*served, tree, place, 1000);
    }
  });
  bed.Run(0.5);
  const std::vector<TreeInstance> left = server.Do([&] { return served->terrain->Trees(); });
  EXPECT_EQ(left.size(), grown.size() - 2);

  anna.peer.Do([&] {
    seen->GetObject().SetActive(false);
    // The client puts back the full list it had before the felling; on activation it must come to
    // match the server's list.
    seen->terrain->SetTrees(grown);
    seen->GetObject().SetActive(true);
  });
  bed.Run(1);
  EXPECT_TRUE(anna.peer.Do([&] { return seen->terrain->Trees(); }) == left);
}

TEST_F(HostedWorldTest, TheBunkersDoorOpensOnlyForItsOwnColour) {
  const Vec3 wayIn(222, 70.13f, -1452);
  GameBed game(bed);
  ArmedPlayer anna(bed, game.Host(bed.AddPeer("Anna")));
  anna.WakeUp();
  anna.Place({225, 77, -1433});
  bed.Run(3);
  // Red comes first, since green leaves the door open and would let any later card through.
  for (const std::string card : {"card_red", "card_green"}) {
    anna.Arm(card);
    // She stands 1.5 m before the door on the side of greater z, so walking in makes her z smaller
    // than that of `wayIn`.
    anna.Place(wayIn + Vec3(0, 1, 1.5f));
    anna.LookAt(wayIn + Vec3(0.93f, 1.35f, 0.1f));
    bed.Run(0.3);
    EXPECT_EQ(anna.screen.Shows("BuildAction0"), card == "card_green");
    if (card == "card_green") anna.Use("BuildAction0");
    anna.LookAt(wayIn + kUp * 1.6f);
    anna.Use("Pickup", 1);
    // Walks forward for a second with either card; with the red one the shut door has to hold her
    // outside.
    anna.screen.Key("W", 1);
    EXPECT_EQ(anna.OnServer()->Position().z < wayIn.z, card == "card_green");
  }
}

}  // namespace
}  // namespace df
