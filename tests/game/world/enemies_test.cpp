/*
 * Tests enemies from both ends: how one strikes, holds, is stopped, dies and is used again from
 * the pool, and how spawn zones fill, refill and lie on the map. `EnemiesTest` keeps one player,
 * Anna, awake near the enemies it places; it acts on the server and compares what her client sees.
 * `EnemyZonesTest` serves the game's own map and measures its zones against spawn points and
 * buildings, with no player at all.
 */
#include "game/combat/damage.h"
#include "game/player/player_stats.h"
#include "game/session/server_saving.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemies_spawn_zone.h"
#include "game/world/enemies/enemy_ai.h"
#include "game/world/enemies/enemy_animation.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/bed_enemies.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

// Where a joining player stands, so enemies placed a few metres from here find Anna at once.
constexpr Vec3 kHome{0, 0, -10};

class EnemiesTest : public GameTest {
 protected:
  // The zone lies 55 m from `kHome`; the two seconds give it time to wake and put out its enemies.
  void AddZone() {
    server->Do([] { Template("enemies/zone_stray").Instantiate({0, 1, 45}, {}); });
    bed.Run(2);
  }

  void Kill(const Ref<EnemyControl>& enemy) {
    server->Do([&] { enemy->enemyStats->mainDamage->TakeDamage(1000, DamageType::Blunt); });
  }

  /// Leaves for long enough that zones sleep but enemies stay, and comes again.
  void WakeTheZoneAgain() {
    // In the tests that call this Anna is the only player, so the server is empty for those two
    // seconds. A zone makes up for its dead on waking, which is why the tests need this detour.
    game.Leave(anna.peer);
    bed.Run(2);
    game.Join(anna.peer);
    bed.Run(1);
  }

  // The server's copy, looked up anew on each call, since leaving and joining may put another
  // object in its place.
  PlayerStats& Stats() const { return *anna.OnServer()->PS; }

  BedPlayer anna = JoinAwake("Anna");
};

TEST_F(EnemiesTest, EveryKindComesAndStrikes) {
  for (int kind = 0; kind <= ZombieType::kHyper; ++kind) {
    // Read anew for each kind, because the strikes of those before have already cost health.
    const int before = Stats().health;
    PlaceEnemy(*server, kind, kHome + Vec3(2, 0, 2));
    EXPECT_TRUE(bed.RunUntil([&] { return Stats().health < before; }, 12)) << kind;
    server->Do([] { EnemiesManager::_instance->ClearAll(); });
    bed.Run(0.5);
    // Asked on the client: clearing on the server must take the copies away there too.
    EXPECT_THAT(EnemiesOn(anna.peer), IsEmpty());
  }
}

TEST_F(EnemiesTest, APooledEnemyLetsGoAndStartsAfresh) {
  const Ref<EnemyControl> first = PlaceEnemy(*server, ZombieType::kGrabber, kHome + Vec3(0, 0, 2));
  // A grabber's hold shows as the player being unable to move.
  const auto held = [&] { return !Stats().canMove; };
  ASSERT_TRUE(bed.RunUntil(held, 8));
  server->Do([&] { first->DeSpawn(false); });
  // No step runs between the despawn and this check, so the release has to happen within the
  // despawn itself.
  EXPECT_FALSE(held());

  for (int life = 0; life < 2; ++life) {
    // Asserts that the pool hands out the same object. Without that, the second life would prove
    // nothing about state left over from the first.
    ASSERT_EQ(PlaceEnemy(*server, ZombieType::kGrabber, kHome + Vec3(0, 0, 2)), first);
    ASSERT_TRUE(bed.RunUntil(held, 8));
    Kill(first);
    EXPECT_FALSE(held());
    bed.Run(1);
    // Two stages of a death: after one second the client's copy hides its figure, and within 3.5 s
    // the enemy is gone from the server.
    EXPECT_FALSE(CopyOn(anna.peer, *first)->GetObject().Find("Figure")->Active());
    bed.Run(2.5);
    EXPECT_THAT(EnemiesOn(*server), IsEmpty());
  }
}

TEST_F(EnemiesTest, OneThatGivesUpStopsStrikingAndCanNoticeAgainAtOnce) {
  const Ref<EnemyControl> enemy = PlaceEnemy(*server, ZombieType::kGrabber, kHome + Vec3(0, 0, 2));
  ASSERT_TRUE(bed.RunUntil([&] { return !Stats().canMove; }, 8));
  // One `Do` with no step inside: letting go, the change to walking and the new pursuit must work
  // without a frame in between.
  server->Do([&] {
    enemy->enemyAi->ServerStopFollow(*anna.OnServer()->playerSensor);
    EXPECT_TRUE(Stats().canMove);
    EXPECT_EQ(*enemy->enemyAnimation->curState, EnemyState::Walk);
    enemy->enemyAi->ServerStartFollow(*anna.OnServer()->playerSensor);
  });
  // Two seconds instead of the eight above, so a pause before it notices again would fail here.
  EXPECT_TRUE(bed.RunUntil([&] { return !Stats().canMove; }, 2));
}

TEST_F(EnemiesTest, ATrapOrAStunStopsItOnlyForAWhile) {
  const Ref<EnemyControl> enemy = PlaceEnemy(*server, ZombieType::kShambler, kHome + Vec3(0, 0, 18));
  // Each call itself lets two seconds pass and then compares positions; 0.2 m separates walking
  // from small shifts.
  const auto walks = [&] {
    const Vec3 from = enemy->Position();
    bed.Run(2);
    return Distance(from, enemy->Position()) > 0.2f;
  };
  server->Do([&] { enemy->enemyStats->Trap(); });
  EXPECT_FALSE(walks());
  server->Do([&] { enemy->enemyStats->UnTrap(); });
  EXPECT_TRUE(walks());

  server->Do([&] { enemy->ServerEnemyStunCallback(); });
  EXPECT_FALSE(walks());
  // A stun ends by itself within 35 s, while the trap above had to be lifted by `UnTrap`.
  EXPECT_TRUE(bed.RunUntil([&] { return *enemy->enemyAnimation->curState == EnemyState::Walk; }, 35));
  EXPECT_TRUE(walks());
}

TEST_F(EnemiesTest, AZonePatrolsAndMakesUpForTheDeadOnlyAfterItsBlock) {
  AddZone();
  ASSERT_THAT(EnemiesOn(*server), SizeIs(2));
  const Ref<EnemyControl> enemy = EnemiesOn(*server).front();
  bed.Run(180, 0.1);  // it has been to several points by now
  const Vec3 resting = enemy->Position();
  // It may be resting at a point when the wait begins, so it gets 15 s to set off again.
  ASSERT_TRUE(bed.RunUntil([&] { return Distance(resting, enemy->Position()) > 0.5f; }, 15));

  Kill(enemy);
  const Vec3 fallen = enemy->Position();
  bed.Run(2);
  // Exact equality: the dead must not slide on along their path.
  EXPECT_EQ(enemy->Position(), fallen);
  WakeTheZoneAgain();
  // About 5 s after the death the zone wakes without a replacement. Over 125 s later it wakes
  // again and is back at two.
  EXPECT_THAT(EnemiesOn(*server), SizeIs(1));
  bed.Run(125, 0.25);
  WakeTheZoneAgain();
  EXPECT_THAT(EnemiesOn(*server), SizeIs(2));
}

TEST_F(EnemiesTest, TheOperatorsSwitchWaitsForARestart) {
  server->Do([] { ServerSaving::Instance->SetZombiesSpawning(false); });
  AddZone();
  // The switch is already off, yet the zone still puts out its two: the running server goes by the
  // value it started with.
  EXPECT_THAT(EnemiesOn(*server), SizeIs(2));

  game.Quit(*server);
  server = &game.Serve(bed.AddPeer("server"));
  // Someone has to be in play for a zone to wake; otherwise the empty list below would prove
  // nothing.
  Join("Boris");
  AddZone();
  EXPECT_THAT(EnemiesOn(*server), IsEmpty());
}

using EnemyZonesTest = BedTest;

TEST_F(EnemyZonesTest, TheyHaveGroundAndCannotNoticeAWakingPlayer) {
  constexpr float kSensorRadius = 20;
  GameBed game(bed);
  const Peer::Scope scope = game.Serve(bed.AddPeer("server")).Enter();
  const std::vector<Ref<EnemiesSpawnZone>> zones = Scenes::FindComponents<EnemiesSpawnZone>();
  EXPECT_GE(zones.size(), 30);
  for (const Ref<EnemiesSpawnZone>& zone : zones) {
    SCOPED_TRACE(ToJson(zone->Position()).Dump());
    int found = 0;
    for (int draw = 0; draw < 100; ++draw) found += zone->GetPoint().has_value();
    // A draw may miss, but more than half of the hundred must find ground.
    EXPECT_GT(found, 50);
    for (const Ref<Object>& spawn : Template("map/spawn_points").Prototype().Children()) {
      // Distance from the square's edge along each axis: 50 m from the middle of a zone 40 m wide
      // leaves 50 - 20 = 30. If the larger of x and z exceeds the radius, so does the true
      // distance.
      const Vec3 gap = glm::abs(spawn->Position() - zone->Position()) - zone->GetObject().Scale() / 2.f;
      EXPECT_GT(std::max(gap.x, gap.z), kSensorRadius) << spawn->Name();
    }
  }
}

// A zombie may appear anywhere in its zone's square, and notices a player within his sensor's 20 m. The first house,
// shed or barn that a newcomer reaches from where he wakes, where he comes unarmed to look for his first tools, stands
// clear of that: its middle lies 25 m from every square, the 20 m and about half a building's width to its walls.
TEST_F(EnemyZonesTest, TheFirstShelterReachedFromWhereAPlayerWakesIsQuiet) {
  constexpr float kQuiet = 25, kListed = 40;
  GameBed game(bed);
  const Peer::Scope scope = game.Serve(bed.AddPeer("server")).Enter();
  // Drops the height, so that distances are measured on the map.
  const auto plan = [](const Object& object) { return Vec2(object.Position().x, object.Position().z); };
  std::vector<const Object*> shelters;
  for (const Ref<Object>& root : Scenes::Roots()) {
    root->ForEachInTree([&shelters](const Object& object) {
      if (object.TemplateName().starts_with("buildings/")) shelters.push_back(&object);
    });
  }
  ASSERT_FALSE(shelters.empty());
  const std::vector<Ref<EnemiesSpawnZone>> zones = Scenes::FindComponents<EnemiesSpawnZone>();
  for (const Ref<Object>& spawn : Template("map/spawn_points").Prototype().Children()) {
    const Object& shelter = **std::ranges::min_element(
        shelters, {}, [&](const Object* each) { return glm::distance(plan(*each), plan(*spawn)); });
    std::string near;
    // Starts at the listing range, so a shelter with no zone within 40 m passes the check with 40.
    float nearest = kListed;
    for (const Ref<EnemiesSpawnZone>& zone : zones) {
      const Vec2 half = Vec2(zone->GetObject().Scale().x, zone->GetObject().Scale().z) / 2.f;
      // True distance to the square: with offsets (30, 10) and halves (10, 20) the difference (20,
      // -10) is raised to (20, 0), which gives 20 m. A shelter inside the square gets 0.
      const float gap = glm::length(glm::max(glm::abs(plan(shelter) - plan(zone->GetObject())) - half, Vec2(0)));
      if (gap >= kListed) continue;
      near +=
          fmt::format(" {} {} {:.0f} m away;", zone->GetObject().Name(), ToJson(plan(zone->GetObject())).Dump(), gap);
      nearest = std::min(nearest, gap);
    }
    EXPECT_GE(nearest, kQuiet) << spawn->Name() << " reaches " << shelter.TemplateName() << " at "
                               << ToJson(plan(shelter)).Dump() << ":" << near;
  }
}

}  // namespace
}  // namespace df
