/*
 * Checks how a player's items find places, stack, split, move, get used up and fall to the ground,
 * and what is left of them after leaving or dying. Requests go out from Anna's own side through
 * Ask, while Served calls the inventory on the server directly. The results are read from the
 * server's records and from the items lying in the world. Many tests hand out a knife first to
 * fill the hands, so that later items go to their own slots or into a bag.
 */
#include "game/combat/player_attack.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/durability.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_lies.h"
#include "game/records/item_base.h"
#include "gamebed/belongings.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class InventoryTest : public GameTest {
 protected:
  /// The first goes into the hands.
  void GiveAll(const std::vector<std::string>& kinds) const {
    for (const std::string& kind : kinds) Give(anna, kind);
  }

  // Runs the request on the inventory Anna owns and then lets the bed run, so that the server has
  // carried it out before the caller reads any records.
  void Ask(const std::function<void(PlayerInventory&)>& request) {
    anna.Own<PlayerInventory>(request);
    bed.Run(0.2);
  }

  PlayerItemPtr Record(const std::string& kind) const { return RecordOfKind(anna, kind); }
  int Id(const std::string& kind) const {
    return server->Do([&] { return KindNamed(kind)->itemID; });
  }

  // One number for each stack of the kind, in the order of the server's records, so tests can see
  // how stacks were split or merged and not just the total.
  std::vector<int> Counts(const std::string& kind) const {
    std::vector<int> counts;
    for (const PlayerItemPtr& record : ServerRecords(anna)) {
      if (record->itemID == Id(kind)) counts.push_back(record->curStuck);
    }
    return counts;
  }

  // Names what lies in the world, with a name repeated for each item of that kind. What is packed
  // inside a lying bag has no entry of its own.
  std::vector<std::string> Lying() const {
    std::vector<std::string> kinds;
    for (const Ref<Item>& item : ItemsInWorld(*server)) kinds.push_back(NameOfKind(*item->itemInfo->itemBase));
    return kinds;
  }

  BedPlayer anna = JoinAwake("Anna");
};

// Needs no player, so it runs on the plainer PeerTest.
TEST_F(PeerTest, DurabilityFallsIntoCategories) {
  using enum DamageCategory;
  // The first number is the durability left. The pairs sit on both sides of the borders: 10 and
  // 11, 40 and 41, 99 and 100. One of 1 is pristine, which shows that the share counts and not the
  // bare number.
  for (const auto& [damage, full, category] : {std::tuple(0, 100, ruined),
                                               {1, 100, badlyDamaged},
                                               {10, 100, badlyDamaged},
                                               {11, 100, damaged},
                                               {40, 100, damaged},
                                               {41, 100, worn},
                                               {99, 100, worn},
                                               {100, 100, pristine},
                                               {1, 1, pristine}}) {
    EXPECT_EQ(GetItemDamageCategory(damage, full), category) << damage << " of " << full;
  }
  // More than full durability is no category at all and is also reported as an error.
  EXPECT_EQ(GetItemDamageCategory(101, 100), invalid);
  ExpectError("Wrong Damage Category");
}

TEST_F(InventoryTest, NewItemsFindTheirSlotsAndStacks) {
  GiveAll({"knife", "rifle", "smg", "school_bag"});
  EXPECT_EQ(Record("knife")->whatInc, BodySlot::kHands);
  EXPECT_EQ(Record("smg")->whatInc, BodySlot::kSecondWeapon);

  // A stack of this kind holds 60: the second gift fills the 55 up with 5 of its 10, and the other
  // 5 start a new stack.
  Give(anna, "ammo_rifle", 55);
  Give(anna, "ammo_rifle", 10);
  EXPECT_EQ(Record("ammo_rifle")->whatInc, BodySlot::kFirstWeaponAmmo);
  EXPECT_THAT(Counts("ammo_rifle"), ElementsAre(60, 5));

  // Rags merge only within one durability category. 40 and 11 are both damaged and make a stack of
  // 4, while 100 is pristine and 41 is worn, so those stay apart.
  for (const int durability : {100, 40, 11, 41}) {
    anna.Served<PlayerInventory>(
        [&](auto& inventory) { inventory.AddCraftedItem(MakeItem(KindNamed("rag"), 2, durability)); });
  }
  EXPECT_THAT(Counts("rag"), ElementsAre(2, 4, 2));
}

TEST_F(InventoryTest, AmmunitionFollowsItsGunAndFallsWhenThereIsNoRoom) {
  GiveAll({"knife", "rifle", "ammo_rifle"});
  // Kept to show below that the same record moved along with the gun, rather than being replaced
  // by a new one.
  const int hash = Record("ammo_rifle")->hash;
  Ask([&](auto& inventory) { inventory.CmdPlaceToPlayer(Record("rifle"), BodySlot::kSecondWeapon); });
  EXPECT_EQ(Record("ammo_rifle")->whatInc, BodySlot::kSecondWeaponAmmo);
  EXPECT_EQ(Record("ammo_rifle")->hash, hash);

  // The ammunition loses its slot together with the gun, and with no bag there is nowhere else to
  // put it, so it falls too and Anna is told.
  Ask([&](auto& inventory) { inventory.CmdDropItem(Record("rifle")); });
  EXPECT_THAT(Lying(), UnorderedElementsAre("rifle", "ammo_rifle"));
  EXPECT_TRUE(anna.screen.Reads("No room"));
}

TEST_F(InventoryTest, AReloadDrawsOnTheAmmunitionThatWasSwappedIn) {
  GiveAll({"knife", "rifle", "school_bag"});
  Give(anna, "ammo_rifle", 7);
  Give(anna, "box_rifle", 100);
  // Both records are fetched before the swap, so the requests below refer to the stacks as they
  // were handed out.
  const PlayerItemPtr loose = Record("ammo_rifle"), box = Record("box_rifle");
  Ask([&](auto& inventory) { inventory.CmdTakeInHands(2); });
  // The loose rounds have to leave the ammunition slot first, so that the box can take it.
  Ask([&](auto& inventory) { inventory.CmdPlaceToEmptyInventory(loose, Side::kBackpack, {0, 3}, false); });
  Ask([&](auto& inventory) { inventory.CmdPlaceToPlayer(box, BodySlot::kFirstWeaponAmmo); });
  bed.Run(1);
  anna.screen.Tap("Reload");
  bed.Run(4);
  EXPECT_THAT(Counts("ammo_rifle"), ElementsAre(7));
  // The reload took its 30 rounds from the box now in the slot, and the 7 loose ones in the bag
  // stayed untouched.
  EXPECT_THAT(Counts("box_rifle"), ElementsAre(70));
}

TEST_F(InventoryTest, BoxesLoadSplitAndUnload) {
  GiveAll({"knife", "army_pack"});
  Give(anna, "box_9mm", 90);
  Give(anna, "ammo_9mm", 25);
  // The box holds 100, so it takes 10 of the 25 loose rounds and leaves 15.
  Ask([&](auto& inventory) { inventory.CmdReplaceOrStuckToInventory(Record("box_9mm"), Record("ammo_9mm"), {}); });
  EXPECT_THAT(Counts("box_9mm"), ElementsAre(100));
  // Splitting a box gives loose rounds, not a second box: 5 come out and 95 stay in.
  Ask([&](auto& inventory) { inventory.CmdSplit(Record("box_9mm"), 5); });
  EXPECT_THAT(Counts("ammo_9mm"), ElementsAre(15, 5));
  // The 95 rounds first fill the loose stacks to 50, which takes 35 and 45, and the last 15 form a
  // new stack. The empty box is kept with a count of 0.
  Ask([&](auto& inventory) { inventory.CmdUnloadSomething(Record("box_9mm")); });
  EXPECT_THAT(Counts("ammo_9mm"), ElementsAre(50, 50, 15));
  EXPECT_THAT(Counts("box_9mm"), ElementsAre(0));
}

TEST_F(InventoryTest, AStackInTheHandsSplitsForGoodAndDoesNotMergeWithItself) {
  Give(anna, "plank", 4);
  Give(anna, "army_pack");
  Ask([&](auto& inventory) { inventory.CmdPlaceToPlayer(Record("plank"), BodySlot::kHands); });
  Ask([&](auto& inventory) { inventory.CmdSplit(Record("plank"), 1); });
  // The plank split off has to remain a stack of its own. Merging it back into the stack in the
  // hands would show a single 4.
  EXPECT_THAT(Counts("plank"), ElementsAre(3, 1));
}

TEST_F(InventoryTest, ANewBackpackTakesOverWhatTheOldOneHeld) {
  GiveAll({"knife", "army_pack", "sack", "rag", "hatchet", "helmet", "helmet"});
  Ask([&](auto& inventory) { inventory.CmdReplaceOrStuckToInventory(Record("army_pack"), Record("sack"), kNoCell); });
  EXPECT_EQ(Place::Of(*Record("sack")), Place::Body(BodySlot::kBackpack));
  EXPECT_EQ(Record("rag")->whatSide, Side::kBackpack);
  // The old pack is the one thing on the ground, so nothing it held fell out during the exchange.
  EXPECT_THAT(Lying(), ElementsAre("army_pack"));
}

TEST_F(InventoryTest, CraftingConsumesStacksInOrderAndPassesOverWhatIsRuined) {
  GiveAll({"knife", "army_pack"});
  anna.Served<PlayerInventory>([&](PlayerInventory& inventory) {
    // The four durabilities fall into four categories, so the stacks stay separate. The 9 ruined
    // rags don't count, which leaves 2 + 5 + 4 = 11 to craft with.
    for (const auto& [count, durability] : {std::pair(9, 0), {2, 100}, {5, 50}, {4, 5}}) {
      inventory.AddCraftedItem(MakeItem(KindNamed("rag"), count, durability));
    }
    EXPECT_TRUE(inventory.HaveItemsToCraft(Id("rag"), 11));
    EXPECT_FALSE(inventory.HaveItemsToCraft(Id("rag"), 12));
    EXPECT_FALSE(inventory.HaveItemsToCraft(Id("army_pack"), 1)) << "it holds something";
    // Six are taken in order: both from the stack of 2 and four from the stack of 5, which leaves
    // 1. The result is false even though the rags are used up.
    EXPECT_FALSE(inventory.UseItemCraft(Id("rag"), 6));
    // Far more damage than the knife can take must stop at 0 and not go below it.
    inventory.DamageItem(Id("knife"), 100000);
  });
  EXPECT_THAT(Counts("rag"), ElementsAre(9, 1, 4));
  EXPECT_EQ(Record("knife")->damaged, 0);
}

TEST_F(InventoryTest, WritingTakesPaperAndAPenAndUsingThePaperTakesNothing) {
  GiveAll({"knife", "school_bag", "paper"});
  // A copy, so the text is written on what is sent and not on the server's paper.
  const auto words = std::make_shared<PlayerItem>(*Record("paper"));
  words->noteText = "Gone north";
  // Using the paper must leave it in place: there is just one, and the writing at the end still
  // needs it.
  Ask([&](auto& inventory) { inventory.CmdUse(words); });
  Ask([&](auto& inventory) { inventory.CmdWriteNote(words); });
  EXPECT_FALSE(Record("note"));

  Give(anna, "pen");
  Ask([&](auto& inventory) { inventory.CmdWriteNote(words); });
  EXPECT_EQ(Record("note")->noteText, "Gone north");
  EXPECT_THAT(Counts("paper"), IsEmpty());
}

TEST_F(InventoryTest, AKeyCountsOnlyInTheHands) {
  Give(anna, "card_blue");
  const auto has = [&](CardType card) {
    return anna.Served<PlayerInventory>([card](auto& inventory) { return inventory.HasCard(card) != nullptr; });
  };
  // Carrying the card isn't enough. It counts once key 5 has brought it into the hands.
  EXPECT_FALSE(has(CardType::blue));
  anna.screen.Key("5");
  bed.Run(0.2);
  EXPECT_TRUE(has(CardType::blue));
  EXPECT_FALSE(has(CardType::green));
}

TEST_F(InventoryTest, AStorageThatIsRemovedCloses) {
  anna.Place({0, 0, -2});
  anna.LookAt({0, 1, 0});
  const Ref<Object> locker = server->Do([] { return Ref<Object>(Template("storage/locker").Instantiate()); });
  Ask([](auto& inventory) { inventory.InteractRequest(); });
  // Given while the locker is open and Anna has no bag, the rag ends up in the locker's grid.
  GiveAll({"rag"});
  bed.Run(0.3);
  ASSERT_TRUE(anna.screen.Shows("StorageGrid/rag"));

  server->Do([&] { locker->Destroy(); });
  bed.Run(0.3);
  EXPECT_FALSE(anna.screen.Shows("StoragePanel"));
  // The contents of an open storage are among Anna's records, so an empty list shows that the rag
  // went with the locker and wasn't handed back to her.
  EXPECT_THAT(ServerRecords(anna), IsEmpty());
}

TEST_F(InventoryTest, AMapStorageKeepsItsContentsWhileItsSceneIsAway) {
  AddContent("scenes/Shed.json", R"({"objects": [{"template": "storage/locker", "position": [0, 0, 0]}]})");
  anna.Place({0, 0, -2});
  anna.LookAt({0, 1, 0});
  const auto open = [&] {
    Ask([](auto& inventory) { inventory.InteractRequest(); });
    bed.Run(0.3);
  };
  server->Do([] { Scenes::Load("Shed", Scenes::Mode::additive); });
  bed.Run(0.2);
  open();
  GiveAll({"rag"});
  bed.Run(0.3);
  ASSERT_TRUE(anna.screen.Shows("StorageGrid/rag"));

  // Unloading the scene removes the locker and closes its panel, yet the contents must be there
  // when the scene is loaded again.
  server->Do([] { Scenes::Unload("Shed"); });
  bed.Run(0.3);
  EXPECT_FALSE(anna.screen.Shows("StoragePanel"));
  server->Do([] { Scenes::Load("Shed", Scenes::Mode::additive); });
  bed.Run(0.2);
  open();
  EXPECT_TRUE(anna.screen.Shows("StorageGrid/rag"));
  // Exactly one rag: the contents came back and were not doubled by the second load.
  EXPECT_THAT(Counts("rag"), ElementsAre(1));
}

TEST_F(InventoryTest, ALeaversBodyDropsEachItemOnce) {
  GiveAll({"knife", "school_bag", "rag"});
  game.Leave(anna.peer);
  // After Anna leaves, her body stays behind in the world, and this much damage kills it.
  server->Do([] { Scenes::FindComponent<PlayerLies>()->TakeDamage(1000, DamageType::Stab, BodyPart::Body); });
  // The rag isn't listed because it lies inside the school bag.
  EXPECT_THAT(Lying(), UnorderedElementsAre("knife", "school_bag"));
  const BedPlayer back = game.Join(anna.peer);
  bed.Run(2);
  // The items now lie on the ground, so coming back must not bring them a second time.
  EXPECT_THAT(ServerRecords(back), IsEmpty());
}

TEST_F(InventoryTest, WhatTheDeadCarriedLiesApartAndOnThisSideOfTheWall) {
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "by a wall" : "in the open");
    const Vec3 death(wall ? 20 : -20, 0, 0);
    anna.Place(death);
    if (wall) {
      server->Do([&] {
        Object& brick = Object::Create("Wall");
        // The wall is 0.2 thick and centred 0.6 away, so its near face is at 0.5, the limit that
        // the items are checked against below.
        brick.SetPosition(death + Vec3(0.6f, 1.5f, 0));
        brick.Add<BoxCollider>().SetSize({0.2f, 3, 6});
      });
    }
    GiveAll({"rifle", "pistol", "knife", "helmet", "jeans", "school_bag", "army_boots"});
    anna.Served<PlayerInventory>([](PlayerInventory& inventory) { inventory.ServerDie(); });
    // Gives the dropped items time to come to rest before they are measured.
    bed.Run(4);

    const std::vector<Vec3> lying = server->Do([] {
      std::vector<Vec3> places;
      for (const Ref<Item>& item : Scenes::FindComponents<Item>()) places.push_back(item->Position());
      return places;
    });
    ASSERT_EQ(lying.size(), 7u);
    for (std::size_t i = 0; i < lying.size(); ++i) {
      EXPECT_LT(Length(lying[i] - death), 2.f);
      if (wall) {
        EXPECT_LT(lying[i].x, death.x + 0.5f);
      }
      // Compares each pair once, so that no two items lie on the same spot.
      for (std::size_t j = 0; j < i; ++j) EXPECT_GT(Length(lying[i] - lying[j]), 0.3f) << i << " and " << j;
    }
    server->Do([] {
      // Clears the ground, as the second round would otherwise count the first round's seven items
      // as well.
      for (const Ref<Item>& item : Scenes::FindComponents<Item>()) item->Despawn();
    });
  }
}

TEST_F(InventoryTest, LeavingBeforeTheItemsAreRestoredKeepsThem) {
  GiveAll({"knife", "jeans", "rag"});
  const std::vector<std::string> carried = Listing(ServerRecords(anna));
  game.Leave(anna.peer);
  // Connects without waiting for the whole join, to catch the moment when Anna exists on both
  // sides but her items aren't back yet. The assertion below makes sure that this moment was
  // really met.
  game.Connect(anna.peer);
  ASSERT_TRUE(bed.RunUntil([&] { return anna.OnClient() && anna.OnServer(); }));
  ASSERT_THAT(ServerRecords(anna), IsEmpty());
  // Leaving now must not store the empty inventory over the saved one.
  game.Leave(anna.peer);
  game.Join(anna.peer);
  bed.Run(2);
  EXPECT_EQ(Listing(ServerRecords(anna)), carried);
}

TEST_F(InventoryTest, ASavedItemThatNoLongerFitsItsPlaceIsKeptAllTheSame) {
  anna.Served<PlayerInventory>([](PlayerInventory& inventory) {
    const auto saved = [](const char* kind, int slot) {
      return CreatePlayerItem(*MakeItem(KindNamed(kind)), Place::Body(slot));
    };
    // A helmet saved in the boots slot doesn't fit there. That is reported as an error, but the
    // item has to stay among her records.
    inventory.SetPlayerItems({saved("helmet", BodySlot::kBoots)}, std::nullopt);
  });
  ExpectError("inc: 8, side: 0");
  EXPECT_TRUE(Record("helmet"));
}

}  // namespace
}  // namespace df
