/*
 * Items are put into a served game by a loot zone, by a direct drop or as a live grenade, and the
 * tests check what becomes of them as time passes and a player moves. World changes run inside
 * server->Do, while Anna acts as a client whose position decides whether the zone's items exist.
 * The first argument of bed.Run is seconds of game time and the second a frame length, which keeps
 * the long waits cheap.
 */
#include "game/combat/throwables/grenade.h"
#include "game/combat/throwables/item.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/loot/items_spawn_manager.h"
#include "game/world/loot/items_spawn_zone.h"
#include "gamebed/belongings.h"
#include "platform/net/network.h"
#include "platform/physics/rigidbody.h"
#include "support/game_test.h"

namespace df {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

class LootTest : public GameTest {
 protected:
  // The range [3, 3] fixes the number of items, so tests can expect exactly three although their
  // kinds are still rolled.
  Ref<ItemsSpawnZone> AddZone() {
    AddContent("templates/test_zone.json",
               R"({"position": [0, 1, 0], "scale": [6, 0.1, 6], "components": {"ItemsSpawnZone": {
      "minMaxItemsRange": [3, 3],
      "items": [{"item": "items/knife", "spawnChance": 50}, {"item": "items/rifle", "spawnChance": 50}]}}})");
    return server->Do([] { return Template("test_zone").Instantiate().Get<ItemsSpawnZone>(); });
  }

  // Keyed by itemId, so an item can be matched with itself after the zone has taken it away and
  // put it back.
  std::map<std::uint32_t, Vec3> Lying() const {
    std::map<std::uint32_t, Vec3> places;
    for (const Ref<Item>& item : ItemsInWorld(*server)) places[item->itemId] = item->Position();
    return places;
  }

  Ref<Item> Drop(const char* kind, Vec3 at) const {
    return server->Do([&] { return ItemsSpawnManager::_instance->DropItem(MakeItem(KindNamed(kind)), at); });
  }

  void GoTo(Vec3 place) {
    anna.Place(place);
    bed.Run(3);
  }

  BedPlayer anna = JoinAwake("Anna");
};

TEST_F(LootTest, ARollPicksTheRowWhoseShareHoldsIt) {
  const Ref<ItemsSpawnZone> zone = AddZone();
  EXPECT_EQ(zone->Pick(0), nullptr);
  // Shares add up row by row: the knife holds rolls above 0 up to 50, the rifle those above 50 up
  // to 100. A roll of 0 or 100.5 lies in no share and gives null.
  EXPECT_EQ(zone->Pick(50), &zone->items[0]);
  EXPECT_EQ(zone->Pick(50.5f), &zone->items[1]);
  EXPECT_EQ(zone->Pick(100.5f), nullptr);
}

TEST_F(LootTest, AZoneRemembersWhatIsLeftUntilItRollsAnew) {
  const Vec3 near(0, 0, -10), far(0, 0, -50);
  AddZone();
  GoTo(near);
  ASSERT_THAT(Lying(), SizeIs(3));
  const Vec3 wanted = Lying().begin()->second;
  anna.Place(wanted + Vec3(0.5f, 0, 0.5f));
  anna.LookAt(wanted);
  anna.screen.Tap("Pickup");
  bed.Run(0.3);
  const std::map<std::uint32_t, Vec3> left = Lying();
  ASSERT_THAT(left, SizeIs(2));

  GoTo(far);
  EXPECT_THAT(Lying(), IsEmpty());
  GoTo(near);
  ASSERT_THAT(Lying(), SizeIs(2));
  // The same ids must return to the same places; a fresh roll of two items would fail here.
  for (const auto& [id, place] : left) EXPECT_LT(Distance(Lying().at(id), place), 0.1f);

  GoTo(far);
  // After 700 seconds away the zone rolls anew, so the item that was picked up is replaced and the
  // count is three again.
  bed.Run(700, 0.5);
  GoTo(near);
  EXPECT_THAT(Lying(), SizeIs(3));
}

TEST_F(LootTest, ADroppedItemSettlesAndExpiresAndItsObjectServesAnotherKind) {
  const Ref<Item> rifle = Drop("rifle", {0, 1, -8});
  bed.Run(3);
  EXPECT_FALSE(rifle->Get<Rigidbody>());
  EXPECT_LT(rifle->Position().y, 0.1f);
  EXPECT_LT(Distance(ItemsInWorld(anna.peer).at(0)->Position(), rifle->Position()), 0.02f);

  // The item has lain for 1173 seconds here and is still there; 70 seconds later it has expired.
  bed.Run(1170, 0.5);
  EXPECT_THAT(Lying(), SizeIs(1));
  bed.Run(70, 0.5);
  EXPECT_THAT(Lying(), IsEmpty());

  // The pooled object is handed out again, so the client must be told its new kind instead of
  // showing the old rifle.
  EXPECT_EQ(Drop("apple", {0, 1, -8}), rifle);
  bed.Run(0.5);
  EXPECT_EQ(NameOfKind(*ItemsInWorld(anna.peer).at(0)->itemInfo->itemBase), "apple");
}

TEST_F(LootTest, AGrenadeWaitsToBeLetGoAndItsBlastStopsAtAWall) {
  const auto health = [&] { return anna.Served<PlayerStats>([](PlayerStats& stats) { return stats.health; }); };
  const auto blast = [&] {
    const Ref<Grenade> grenade = server->Do([] {
      Object& object = Network::Retrieve(KindNamed("grenade")->projectile, {0, 1, -7});
      object.Get<Grenade>()->SetItem(MakeItem(KindNamed("grenade")));
      Network::Server().Spawn(object);
      return object.Get<Grenade>();
    });
    // Held for five seconds it must not go off; the fuse matters only once LetFall has been
    // called.
    bed.Run(5);
    EXPECT_TRUE(grenade->IsSpawned());
    server->Do([&] { grenade->LetFall(); });
    bed.Run(5);
    EXPECT_FALSE(grenade->IsSpawned());
  };

  AddContent("templates/test_wall.json",
             R"({"position": [0, 0, -8.5], "components": {"BoxCollider": {"size": [8, 8, 0.2]}}})");
  const Ref<Object> wall = server->Do([] { return Ref<Object>(Template("test_wall").Instantiate()); });
  const int before = health();
  blast();
  // Asks for no loss rather than equality, so a rise in health during the ten seconds of the blast
  // does no harm.
  EXPECT_GE(health(), before);

  server->Do([&] { wall->DestroyNow(); });
  blast();
  EXPECT_LT(health(), before - 20);
}

}  // namespace
}  // namespace df
