/*
 * Takes a wooden box from its site through its parts and the hammering to an open storage, and
 * checks each stage on the server, on the players' peers and after a restart. Tests press the
 * box's commands in Anna's name, then compare the server's numbers with what a peer shows.
 * Hammering is offered only once all the parts are in, and the storage opens only once the box is
 * finished, so the helpers have to be called in that order.
 */
#include "camp_buildings.h"
#include "game/building/types/building_wooden_box.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/item_records.h"
#include "game/records/item_info.h"

namespace df {
namespace {

class WoodenBoxTest : public CampTest {
 protected:
  // Turns each action that Anna's peer offers into one line, such as "count nails x12 0s". "count"
  // marks an action that takes a number from the player, and "-" stands for an action without an
  // item.
  std::vector<std::string> Menu(const Ref<BuildingWoodenBox>& box) {
    return Read(anna.peer, box, [](BuildingWoodenBox& shown) {
      std::vector<std::string> entries;
      for (const BuildingBase::BuildingAction& action : shown.GetActions()) {
        entries.push_back(fmt::format("{} {} x{} {}s", action.intAction ? "count" : "plain",
                                      action.item ? NameOfKind(*action.item) : "-", action.count, action.time));
      }
      return entries;
    });
  }

  // The numbers the box saves, read on the server. Planks come first and nails third, so two
  // planks alone give 2, 0, 0, 0 and a finished box gives 4, 1, 12, 1.
  std::vector<int> Slots(const Ref<BuildingWoodenBox>& box) const {
    return server->Do([&] { return box->IntSaves(); });
  }

  int Health(const Ref<BuildingWoodenBox>& box) const {
    return server->Do([&] { return box->health.Get(); });
  }

  /// Which of the box's parts the peer shows.
  std::string Look(BedPeer& peer, const Ref<BuildingWoodenBox>& box) const {
    return Read(peer, box, [](BuildingWoodenBox& shown) {
      std::string look;
      // The names are joined in this fixed order and not in the order the parts appeared, so a
      // site with two planks reads "Frame Front Back". Find is not checked, so each name has to
      // exist in the box's object.
      for (const char* part : {"Box", "Frame", "Front", "Back", "Left", "Right"}) {
        if (shown.GetObject().Find(part)->ActiveSelf()) look += std::string(look.empty() ? "" : " ") + part;
      }
      return look;
    });
  }

  /// Everything but the hammering.
  void PutAllParts(const Ref<BuildingWoodenBox>& box) {
    Give(anna, "plank", 4);
    Give(anna, "scrap_metal", 1);
    Give(anna, "nails", 12);
    // Planks go in one to a press, while the nails below go in with a single press that carries
    // their number.
    for (int plank = 0; plank < 4; ++plank) Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutPlank(id); });
    Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutMetal(id); });
    Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutNails(id, 12); });
  }

  // The 5.5 seconds are a little more than the 5 the menu gives for hammering, so the work is over
  // when this returns. It hands out no hammer: without one the box stays as it is.
  void Hammer(const Ref<BuildingWoodenBox>& box) {
    Press(
        anna, box, [](BuildingWoodenBox& b, int id) { b.CmdHammerIt(id); }, 5.5);
  }

  /// Opens the box's storage as the interact key does, and tells whether the server let the player in.
  bool Open(BedPlayer& player, const Ref<BuildingWoodenBox>& box) {
    // The request below names no box, so the player has to stand beside this one and look at it
    // first.
    player.Place(server->Do([&] { return box->Position(); }) + Vec3(-1.6f, 0, 0));
    player.LookAt(server->Do([&] { return box->Position(); }) + kUp * 0.35f);
    player.Own<PlayerInventory>([](PlayerInventory& inventory) { inventory.InteractRequest(); });
    bed.Run(0.3);
    // Compared with this player's own inventory, so a storage that someone else is inspecting
    // gives false.
    return server->Do([&] { return box->Storage()->inspector == player.OnServer()->PI; });
  }

  BedPlayer anna = Equipped("Anna");
};

TEST_F(WoodenBoxTest, PartsGoInInAnyOrderAndEachPlankAddsItsShareOfHealth) {
  const Ref<BuildingWoodenBox> box = Build<BuildingWoodenBox>(anna, "wooden_box");
  ASSERT_TRUE(box);
  EXPECT_EQ(Slots(box), (std::vector{0, 0, 0, 0}));
  EXPECT_EQ(Health(box), 100);
  EXPECT_EQ(Menu(box),
            (std::vector<std::string>{"plain plank x1 0s", "plain scrap_metal x1 0s", "count nails x12 0s"}));
  EXPECT_EQ(Look(anna.peer, box), "Frame");

  Give(anna, "nails", 4);
  Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutNails(id, 4); });
  EXPECT_EQ(Slots(box), (std::vector{0, 0, 4, 0}));
  // 12 nails are needed and 4 are in, so the entry asks for the remaining 8.
  EXPECT_EQ(Menu(box).back(), "count nails x8 0s");
  EXPECT_EQ(Carried(anna, "nails"), 0);

  // Asking for more nails than are missing, or than are carried, changes nothing.
  Give(anna, "nails", 10);
  // 9 is one more than the 8 still missing, though 10 are carried. The 0 after it tests the lower
  // end.
  Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutNails(id, 9); });
  Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutNails(id, 0); });
  EXPECT_EQ(Slots(box)[BuildingWoodenBox::kNails], 4);
  EXPECT_EQ(Carried(anna, "nails"), 10);

  Give(anna, "plank", 5);
  const char* looks[] = {"Frame Front", "Frame Front Back", "Frame Front Back Left", "Frame Front Back Left Right"};
  for (int plank = 0; plank < 4; ++plank) {
    Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutPlank(id); });
    // A bare site has 100 and each plank adds 25, so the four rounds give 125, 150, 175 and 200.
    EXPECT_EQ(Health(box), 100 + 25 * (plank + 1));
    EXPECT_EQ(Look(anna.peer, box), looks[plank]);
  }
  Press(anna, box, [](BuildingWoodenBox& b, int id) { b.CmdPutPlank(id); });
  EXPECT_EQ(Carried(anna, "plank"), 1) << "a fifth plank has no place";
  EXPECT_EQ(Menu(box), (std::vector<std::string>{"plain scrap_metal x1 0s", "count nails x8 0s"}));
}

TEST_F(WoodenBoxTest, HammeringWearsTheFirstHammerHeldFinishesTheBoxOnceAndOpensItsStorage) {
  const Ref<BuildingWoodenBox> box = Build<BuildingWoodenBox>(anna, "wooden_box");
  PutAllParts(box);
  // With all the parts in, the menu turns from parts to tools, with one entry for each kind that
  // will do.
  EXPECT_EQ(Menu(box), (std::vector<std::string>{"plain hammer x1 5s", "plain mallet x1 5s"}));
  EXPECT_FALSE(Open(anna, box)) << "an unfinished box has no storage yet";
  Hammer(box);
  // IsBusy is checked too, as a refused hammering must not leave the box occupied.
  EXPECT_FALSE(server->Do([&] { return box->Builded() || box->IsBusy(); })) << "no hammer, no box";

  // The mallet is given first, so the wear expected on the hammer cannot come from the order of
  // giving.
  const ItemInfoPtr mallet = Give(anna, "mallet");
  const ItemInfoPtr hammer = Give(anna, "hammer");
  const auto wear = [&] { return server->Do([&] { return std::pair(hammer->damaged, mallet->damaged); }); };
  const auto [hammerBefore, malletBefore] = wear();
  Hammer(box);
  // Finishing lifts the health from the 200 of four planks to 1000.
  EXPECT_EQ(Health(box), 1000);
  EXPECT_EQ(Slots(box), (std::vector{4, 1, 12, 1}));
  EXPECT_TRUE(server->Do([&] { return box->Builded(); }));
  EXPECT_EQ(wear(), std::pair(hammerBefore - 4, malletBefore));
  EXPECT_EQ(Look(anna.peer, box), "Box");
  EXPECT_TRUE(Menu(box).empty());

  Hammer(box);
  // The hammer stays 4 below where it began; a second round of wear would make that 8.
  EXPECT_EQ(wear(), std::pair(hammerBefore - 4, malletBefore)) << "a finished box is not hammered again";
  EXPECT_EQ(Health(box), 1000);

  // Boris joins after the box is finished, so he has to learn its look from its present state and
  // not from the change.
  BedPlayer boris = Equipped("Boris");
  EXPECT_EQ(Look(boris.peer, box), "Box");
  EXPECT_TRUE(Open(anna, box));
  // Anna has not closed the storage, so its one place for an inspector is still taken.
  EXPECT_FALSE(Open(boris, box)) << "one inspector at a time";
}

TEST_F(WoodenBoxTest, ABoxThatGoesWhileOpenClosesThatInspectionFirstAndLeavesNothingBehind) {
  const Ref<BuildingWoodenBox> box = Build<BuildingWoodenBox>(anna, "wooden_box");
  PutAllParts(box);
  Give(anna, "hammer");
  Hammer(box);
  ASSERT_TRUE(Open(anna, box));
  // All of this happens in one call on the server with no frame between, so the inspection has to
  // end within DamageMain itself.
  server->Do([&] {
    const ItemInfoPtr apple = MakeItem(KindNamed("apple"));
    box->Storage()->storage->AddItem(apple, *box->Storage()->storage->GetEmptySlots(apple->itemBase, 0, 0, false),
                                     false);
    // Far more than the 1000 health of a finished box.
    box->DamageMain(5000);
    EXPECT_FALSE(box->Storage()->inspector);
  });
  bed.Run(0.5);
  EXPECT_FALSE(On(anna.peer, box));
  // The apple goes with the box and is not dropped into the world.
  EXPECT_TRUE(ItemsInWorld(*server).empty());
  // The category keeps its entry even with no buildings left, since at() would throw if it were
  // gone.
  EXPECT_TRUE(
      server->Do([&] { return ConstructManager::Instance->buildings.at(Construction("wooden_box").ID).empty(); }));
  EXPECT_TRUE(std::ranges::none_of(ShownRecords(anna), [](const PlayerItemPtr& record) {
    return record->whatSide == Side::kStorage;
  })) << "her screen no longer shows the box";
}

TEST_F(WoodenBoxTest, AfterAStopEachBoxHasItsStageAndItsBagsInsideBags) {
  const Ref<BuildingWoodenBox> site = Build<BuildingWoodenBox>(anna, "wooden_box", {3, 0, 0});
  Give(anna, "plank", 2);
  for (int plank = 0; plank < 2; ++plank) Press(anna, site, [](BuildingWoodenBox& b, int id) { b.CmdPutPlank(id); });
  const Ref<BuildingWoodenBox> box = Build<BuildingWoodenBox>(anna, "wooden_box", {-3, 0, 0});
  PutAllParts(box);
  Give(anna, "hammer");
  Hammer(box);
  // A storage that yields nothing to save is listed as an empty one.
  const auto contents = [&](const Ref<BuildingWoodenBox>& which) {
    return server->Do(
        [&] { return Listing(SaveContents(*which->Storage()->storage, Side::kStorage).value_or(PlayerItems())); });
  };
  // Follows the first item at each level: pack, bag, then what the bag holds. at(0) throws if a
  // level has come back empty.
  const auto nested = [&](const Ref<BuildingWoodenBox>& which) {
    return server->Do([&] {
      const ItemInfoPtr pack = which->Storage()->storage->GetAllItemsShifted().at(0)->itemInfo;
      const ItemInfoPtr bag = pack->GetAllItemsShifted().at(0)->itemInfo;
      return NameOfKind(*pack->itemBase) + "/" + NameOfKind(*bag->itemBase) + "/" +
             NameOfKind(*bag->GetAllItemsShifted().at(0)->itemInfo->itemBase);
    });
  };
  // What the inventory does after each change of a storage's contents.
  server->Do([&] {
    // Packed from the inside out: the apple into the bag, the bag into the pack, and the pack into
    // the storage away from its corner, at 2, 1.
    const ItemInfoPtr pack = MakeItem(KindNamed("hiking_pack")), bag = MakeItem(KindNamed("school_bag"));
    const ItemInfoPtr apple = MakeItem(KindNamed("apple"));
    bag->AddItem(apple, *bag->GetEmptySlots(apple->itemBase, 0, 0, false), false);
    pack->AddItem(bag, *pack->GetEmptySlots(bag->itemBase, 0, 0, false), false);
    ItemInfo& grid = *box->Storage()->storage;
    grid.AddItem(pack, *grid.GetEmptySlots(pack->itemBase, 2, 1, false), false);
    box->Storage()->Save();
  });
  // Taken before the restart, as the box it reads belongs to the old run.
  const std::vector<std::string> stored = contents(box);
  ASSERT_EQ(nested(box), "hiking_pack/school_bag/apple");

  game.Leave(anna.peer);
  Restart();
  const auto category = server->Do([] { return Construction("wooden_box").ID; });
  // The boxes are looked up afresh through the manager, because the earlier references belong to
  // the run that was stopped.
  const auto loaded = server->Do([&] {
    std::vector<Ref<BuildingWoodenBox>> boxes;
    for (const auto& [id, record] : ConstructManager::Instance->buildings.at(category)) {
      boxes.push_back(ConstructManager::Instance->FindBuilding(id)->Get<BuildingWoodenBox>());
    }
    return boxes;
  });
  ASSERT_EQ(loaded.size(), 2u);
  // Relies on the manager listing the site, which was built first, ahead of the box.
  const Ref<BuildingWoodenBox>&siteAgain = loaded[0], &boxAgain = loaded[1];
  EXPECT_EQ(Slots(siteAgain), (std::vector{2, 0, 0, 0}));
  EXPECT_EQ(Slots(boxAgain), (std::vector{4, 1, 12, 1}));
  EXPECT_EQ(contents(boxAgain), stored);
  EXPECT_EQ(nested(boxAgain), "hiking_pack/school_bag/apple");

  BedPlayer again = game.Join(anna.peer);
  again.WakeUp();
  EXPECT_EQ(Look(again.peer, siteAgain), "Frame Front Back");
  EXPECT_EQ(Look(again.peer, boxAgain), "Box");
  // Planks, metal and nails are all still wanted, which makes three actions.
  EXPECT_EQ(Read(again.peer, siteAgain, [](BuildingWoodenBox& b) { return b.GetActions().size(); }), 3u);
  EXPECT_TRUE(Open(again, boxAgain)) << "the storage of a loaded box opens on the server too";
}

}  // namespace
}  // namespace df
