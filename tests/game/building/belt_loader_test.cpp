/*
 * Tests the belt loader, which joins links and rifle rounds into a belt, through what the server
 * counts and what a client shows. Commands go in through Press as the player, and the counts come
 * back from the server in the order links, rounds, belt. Menus and piles are read on the client,
 * so they also show that the counts got there. The tests build a loader first; the last one finds
 * it anew after a restart.
 */
#include "camp_buildings.h"
#include "game/building/types/building_vestin.h"
#include "game/combat/throwables/item.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

using Loader = BuildingVestin;

class BeltLoaderTest : public CampTest {
 protected:
  std::vector<int> Counts(const Ref<Loader>& loader) const {
    return server->Do([&] { return loader->IntSaves(); });
  }

  /// The menu as the player's client builds it: each entry's item and count, or its time.
  std::vector<std::string> Menu(const Ref<Loader>& loader) {
    // An entry without an item is told by its time, so "0s" stands for an action that takes
    // nothing and ends at once.
    return Read(anna.peer, loader, [](Loader& shown) {
      std::vector<std::string> entries;
      for (const BuildingBase::BuildingAction& action : shown.GetActions()) {
        entries.push_back(action.item ? fmt::format("{} x{}", NameOfKind(*action.item), action.count)
                                      : fmt::format("{}s", action.time));
      }
      return entries;
    });
  }

  /// How many models of each pile the peer shows.
  std::vector<int> Piles(BedPeer& peer, const Ref<Loader>& loader) const {
    return Read(peer, loader, [](Loader& shown) {
      std::vector<int> piles;
      for (const char* pile : {"Links", "Rounds", "Belt"}) {
        int active = 0;
        // The five models of a pile are children named 1 to 5. Counting the active ones gives the
        // step shown, but not which of them they are.
        for (int i = 1; i <= 5; ++i) active += shown.GetObject().Find(fmt::format("{}/{}", pile, i))->ActiveSelf();
        piles.push_back(active);
      }
      return piles;
    });
  }

  /// The stacks of a kind that the player carries, largest first.
  std::vector<int> Stacks(const std::string& kind) const { return StacksOfKind(anna, kind); }

  BedPlayer anna = Equipped("Anna");
};

TEST_F(BeltLoaderTest, ThePilesGrowInFiveStepsWithWhatIsInside) {
  const Ref<Loader> loader = Build<Loader>(anna, "belt_loader");
  ASSERT_TRUE(loader);
  EXPECT_EQ(Counts(loader), (std::vector{0, 0, 0}));
  EXPECT_FALSE(server->Do([&] { return loader->Builded(); }));
  EXPECT_EQ(Piles(anna.peer, loader), (std::vector{0, 0, 0}));
  // Pairs of count and step, chosen at the edges: 50 is still the first step and 51 the second,
  // 500 the fourth and 501 the fifth. The closing zero shows that the models are hidden again when
  // the loader is emptied.
  for (const auto& [inside, shown] : {std::pair(50, 1), {51, 2}, {100, 2}, {250, 3}, {500, 4}, {501, 5}, {0, 0}}) {
    server->Do([&, inside = inside] {
      for (int slot = 0; slot < 3; ++slot) loader->intSaves.Set(slot, inside);
    });
    // The counts were set on the server and need a moment to reach the client.
    bed.Run(0.2);
    EXPECT_EQ(Piles(anna.peer, loader), std::vector(3, shown)) << inside;
  }
}

TEST_F(BeltLoaderTest, ThePutModeDecidesWhatGoesInAndAFullCountIsNeeded) {
  const Ref<Loader> loader = Build<Loader>(anna, "belt_loader");
  // The loader starts in the mode for links. The leading "0s" stays first in both modes, and the
  // sizes 1, 10 and 100 are offered though nothing is carried yet.
  EXPECT_EQ(Menu(loader), (std::vector<std::string>{"0s", "belt_links x1", "belt_links x10", "belt_links x100"}));
  Give(anna, "belt_links", 99);
  Press(anna, loader, [](Loader& l, int id) { l.CmdPutShells100(id); });
  EXPECT_EQ(Counts(loader)[Loader::kShells], 0) << "99 links are not 100";
  Press(anna, loader, [](Loader& l, int id) { l.CmdPutShells10(id); });
  Press(anna, loader, [](Loader& l, int id) { l.CmdPutShells1(id); });
  // Ten and one went in, so 88 of the 99 links are still carried.
  EXPECT_EQ(Counts(loader), (std::vector{11, 0, 0}));
  EXPECT_EQ(Menu(loader).back(), "0s") << "the links can be taken out again";

  Press(anna, loader, [](Loader& l, int id) { l.CmdSwitch(id); });
  EXPECT_EQ(Menu(loader), (std::vector<std::string>{"0s", "ammo_rifle x1", "ammo_rifle x10", "ammo_rifle x100"}));
  // With 11 links inside there are still just four entries, as the one that takes links out is
  // missing in the mode for rounds.
  EXPECT_EQ(Read(anna.peer, loader, [](Loader& l) { return l.GetActions().size(); }), 4u)
      << "the links are taken out in their own mode";
  Press(anna, loader, [](Loader& l, int id) { l.CmdTakeShells(id); });
  EXPECT_EQ(Counts(loader)[Loader::kShells], 0);
  // The 11 from the loader join the 88 that were kept, so none got lost.
  EXPECT_EQ(Carried(anna, "belt_links"), 99);
}

TEST_F(BeltLoaderTest, LoadingMakesOneUnitPerStepUntilOneRunsOutAndAStopKeepsWhatIsMade) {
  const Ref<Loader> loader = Build<Loader>(anna, "belt_loader");
  constexpr float step = 0.5f;  // the template's time per unit
  Give(anna, "belt_links", 30);
  Give(anna, "ammo_rifle", 20);
  for (int ten = 0; ten < 3; ++ten) Press(anna, loader, [](Loader& l, int id) { l.CmdPutShells10(id); });
  Press(anna, loader, [](Loader& l, int id) { l.CmdSwitch(id); });
  for (int ten = 0; ten < 2; ++ten) Press(anna, loader, [](Loader& l, int id) { l.CmdPutBullets10(id); });
  EXPECT_EQ(Counts(loader), (std::vector{30, 20, 0}));
  // A unit takes a link and a round, so the 20 rounds set the limit: 20 units of 0.5 s are 10 s.
  EXPECT_EQ(Menu(loader).back(), fmt::format("{}s", 20 * step));

  // 2.6 s are enough for five units and too short for a sixth. The stop is then given another
  // second, two units' time, in which the counts must not move: 30 - 5 links, 20 - 5 rounds, 5 in
  // the belt.
  Press(
      anna, loader, [](Loader& l, int id) { l.CmdLoadBullets(id); }, 5 * step + 0.1);
  Press(
      anna, loader, [](Loader& l, int) { l.CmdStopAction(); }, 2 * step);
  EXPECT_EQ(Counts(loader), (std::vector{25, 15, 5}));
  Press(anna, loader, [](Loader& l, int id) { l.CmdTakeBullets(id); });
  EXPECT_EQ(Stacks("ammo_rifle"), std::vector{15});
  // Of the 15 rounds taken out, ten go back in. They run out before the 25 links do, which leaves
  // 15 links and no rounds, and adds ten to the five already in the belt.
  Press(anna, loader, [](Loader& l, int id) { l.CmdPutBullets10(id); });
  Press(
      anna, loader, [](Loader& l, int id) { l.CmdLoadBullets(id); }, 10 * step + 0.5);
  EXPECT_EQ(Counts(loader), (std::vector{15, 0, 15}));
  Press(anna, loader, [](Loader& l, int id) { l.CmdTakeBelt(id); });
  EXPECT_EQ(Stacks("ammo_belt"), std::vector{15});
  EXPECT_EQ(Counts(loader), (std::vector{15, 0, 0}));
}

TEST_F(BeltLoaderTest, TheBeltComesOutInFullStacksAndTheCountsOutlastAStop) {
  const Ref<Loader> loader = Build<Loader>(anna, "belt_loader");
  // Setting the counts directly spares the time that 250 units would take. They have to be saved
  // by hand before the restart.
  server->Do([&] {
    loader->intSaves.Set(Loader::kShells, 7);
    loader->intSaves.Set(Loader::kBelt, 250);
    loader->boolSaves.Set(Loader::kPutBullets, true);
    loader->Resave();
  });
  game.Leave(anna.peer);
  Restart();
  // The restarted server has loaded a new object, and the old reference does not lead to it.
  const Ref<Loader> again = server->Do([] { return Scenes::FindComponent<Loader>(); });
  ASSERT_TRUE(again);
  EXPECT_EQ(Counts(again), (std::vector{7, 0, 250}));
  EXPECT_EQ(server->Do([&] { return again->BoolSaves(); }), std::vector{true});
  BedPlayer back = game.Join(anna.peer);
  back.WakeUp();
  // 7 links show one model and 250 units of belt show three, by the same steps as before the
  // restart.
  EXPECT_EQ(Piles(back.peer, again), (std::vector{1, 0, 3}));

  Press(back, again, [](Loader& l, int id) { l.CmdTakeBelt(id); });
  const int id = server->Do([] { return KindNamed("ammo_belt")->itemID; });
  std::vector<int> stacks;
  // A stack may end up with the player or on the ground. Both are gathered, so the test depends on
  // how 250 is split and not on where the parts land.
  for (const PlayerItemPtr& record : ServerRecords(back)) {
    if (record->itemID == id) stacks.push_back(record->curStuck);
  }
  for (const Ref<Item>& lying : ItemsInWorld(*server)) {
    if (lying->itemInfo->itemBase->itemID == id) stacks.push_back(lying->itemInfo->curStuck);
  }
  // The order of gathering says nothing, so the stacks are sorted before they are compared.
  std::ranges::sort(stacks, std::greater());
  EXPECT_EQ(stacks, (std::vector{100, 100, 50}));
}

}  // namespace
}  // namespace df
