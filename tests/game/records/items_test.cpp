/*
 * Tests how items get their numbers, texts and durability, and how the grid of a bag accepts,
 * moves and refuses them. The fixture builds its kinds by hand and keeps a bag of 4 by 3 cells;
 * Put places an item in it and returns the record that later calls use to name it. Refusals matter
 * as much as successes: they come back as -1, false or an empty optional, and must leave the grid
 * unchanged.
 */
#include "game/records/craft_base.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "game/records/items_database.h"
#include "platform/localization/localization.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;

class ItemsTest : public PeerTest {
 protected:
  // Uses one size for the cells an item takes up and for the grid it would offer, so even a plank
  // has a backX of 2.
  static ItemBase Kind(ItemType type, int width, int height) {
    ItemBase kind;
    kind.type = type;
    kind.sizeX = kind.backX = width;
    kind.sizeY = kind.backY = height;
    kind.damaged = 100;
    return kind;
  }

  static ItemInfoPtr Make(const ItemBase& kind) {
    // The item keeps a pointer to its kind, so the kind must outlive it; pass the fixture's
    // members, not temporaries.
    auto item = std::make_shared<ItemInfo>(&kind, 1, 0, -1, ItemInfo::kFull);
    item->Init();
    return item;
  }

  PlayerItem Put(const ItemInfoPtr& item, int x, int y) {
    // The cells must be free: `value` throws if they are not, which ends a badly prepared test at
    // once.
    const Cells cells = bag->GetEmptySlots(item->itemBase, x, y, false).value();
    // Fills in the index and the cells and leaves the rest at its defaults.
    return {.whatInc = bag->AddItem(item, cells, false), .slots = cells};
  }

  const ItemBase backpack = Kind(ItemType::backpack, 4, 3);
  const ItemBase pants = Kind(ItemType::pants, 4, 1);
  const ItemBase plank = Kind(ItemType::material, 2, 1);
  const ItemBase nail = Kind(ItemType::material, 1, 1);
  // Declared after `backpack`, from which it is made.
  const ItemInfoPtr bag = Make(backpack);
};

TEST_F(ItemsTest, TheCatalogueNumbersItsKindsAndFollowsTheLanguage) {
  AddContent("texts/fixture.json", R"({"T/Peg": ["Колышек", "Peg", "a", "a", "a", "a", "a", "a"]})");
  AddContent("t/peg.json",
             R"({"nameTransID": "T/Peg", "wepOptics": ["pistol_1", "sniper_x6_1"], "ammoType": "smallСaliber"})");
  AddContent("t/log.json", "{}");
  AddContent("t/whittle.json", R"({"craftItem": "t/peg"})");
  AddContent("templates/t.json",
             R"({"components": {"ItemsDatabase": {"gameItems": ["t/log", "t/peg"], "gameCrafts": ["t/whittle"]}}})");
  const Ref<ItemsDatabase> first = Template("t").Instantiate().Get<ItemsDatabase>();
  const Ref<ItemsDatabase> second = Template("t").Instantiate().Get<ItemsDatabase>();
  bed.Step();
  // One catalogue at a time: the second gives way to the first, and its reference has become null
  // after the step.
  EXPECT_TRUE(first && !second);

  const ItemBase* peg = ItemsDatabase::GetItemById(1);
  // The number is the position in gameItems: the log is 0 and the peg 1. With two kinds, 2 is the
  // first number that throws.
  EXPECT_EQ(peg->itemID, 1);
  // 68 is 64 + 4, one bit for each of the two optics named in the file.
  EXPECT_EQ(peg->wepOptics.bits, 68);
  EXPECT_EQ(peg->name, "Peg");
  EXPECT_EQ(peg->description, "");
  Localization::SetLanguage(0);
  EXPECT_EQ(peg->name, "Колышек");
  EXPECT_EQ(first->gameCrafts[0]->itemsToCraft.at(0).reference->craftItem, peg);
  EXPECT_THROW(ItemsDatabase::GetItemById(2), std::out_of_range);
}

TEST_F(ItemsTest, DurabilityCodes) {
  const auto durability = [this](int code) { return ItemInfo(&nail, 1, 0, -1, code).damaged; };
  // Code -1 gives the kind's own 100, and 500 is cut down to it; 0 and 7 are taken as they are.
  EXPECT_THAT((std::array{durability(-1), durability(500), durability(0), durability(7)}), ElementsAre(100, 100, 0, 7));
  // Code -2 may give a different value each time, hence the hundred tries.
  for (int i = 0; i < 100; ++i) EXPECT_THAT(durability(-2), testing::AllOf(testing::Ge(40), testing::Le(100)));
}

TEST_F(ItemsTest, AnItemFitsOnFreeCellsOfOnePocket) {
  EXPECT_EQ(bag->GetEmptySlots(&plank, 2, 0, false), (Cells{{2, 0}, {3, 0}}));
  EXPECT_EQ(bag->GetEmptySlots(&plank, 0, 1, true), (Cells{{0, 1}, {0, 2}}));
  // Would need a cell at x = 4, but the bag ends at 3; the turned plank below would likewise need
  // y = 3.
  EXPECT_FALSE(bag->GetEmptySlots(&plank, 3, 0, false));
  EXPECT_FALSE(bag->GetEmptySlots(&plank, 0, 2, true));
  // The pants have four cells in a row, but each is a pocket of its own, so a plank of two cells
  // does not fit while a nail does.
  EXPECT_FALSE(Make(pants)->GetEmptySlots(&plank, 0, 0, false));
  EXPECT_TRUE(Make(pants)->GetEmptySlots(&nail, 3, 0, false));

  Put(Make(nail), 1, 0);
  EXPECT_FALSE(bag->GetEmptySlots(&plank, 0, 0, false));
  // Asks for index 0, which the first nail already has. The free cell does not help, and the
  // refusal is logged with two errors.
  EXPECT_EQ(bag->AddItem(Make(nail), {{3, 2}}, false, 0), -1);
  EXPECT_THAT(bed.TakeErrors(), ElementsAre("peer: ячейка 0 уже занята", "peer: no index"));
}

TEST_F(ItemsTest, MovesAndSwapsThatFailLeaveTheGridAsItWas) {
  const ItemInfoPtr wide = Make(plank), small = Make(nail), corner = Make(nail);
  const PlayerItem wideRecord = Put(wide, 0, 0), smallRecord = Put(small, 0, 1), cornerRecord = Put(corner, 3, 2);
  const std::vector<Vec3> free = bag->GetEmptySlots();

  EXPECT_TRUE(bag->CanReplaceItems(smallRecord, *wide));
  // The plank would start in the corner at x = 3 and stick out of the grid.
  EXPECT_FALSE(bag->CanReplaceItems(cornerRecord, *wide));
  EXPECT_TRUE(bag->CanReplaceSameItems(wideRecord, smallRecord, *wide, *small, 0, 0));
  EXPECT_FALSE(bag->CanReplaceSameItems(wideRecord, cornerRecord, *wide, *corner, 0, 0));
  // Cell (0, 1) is taken by the nail. Cutting -0.5 to 0 would hit free cells and wrongly succeed,
  // so the sign has to be checked first. The last three have no valid int value, and converting
  // them unchecked would be undefined.
  for (const Vec2& cell : {Vec2(0, 1), Vec2(-0.5f, 2), Vec2(NAN, 0), Vec2(0, INFINITY), Vec2(3e9f, 0)}) {
    EXPECT_EQ(bag->PlaceItem(nullptr, wideRecord, wide, cell.x, cell.y, false), -1);
  }
  // None of these belongs to an item in the bag: one is negative, one equals the number of cells,
  // and one is merely unused.
  for (const int index : {-7, 12, 5}) {
    const PlayerItem stray{.whatInc = index, .slots = Cells{{0, 0}}};
    EXPECT_FALSE(bag->CanReplaceItems(stray, *small) || bag->ChangeStuckItem(stray) ||
                 bag->CanReplaceSameItems(wideRecord, stray, *wide, *small, 0, 0));
  }
  EXPECT_EQ(bag->AddItem(Make(nail), {{-1, 0}}, false), -1);
  // A plank is no bag: despite the backX and backY that Kind gave it, it must take nothing in.
  EXPECT_EQ(wide->AddItem(small, {{0, 0}}, false), -1);
  EXPECT_EQ(bag->GetEmptySlots(), free);
  EXPECT_EQ(bag->GetItemByIndex(wideRecord.whatInc), wide);

  // A positive fraction is dropped, so 1.9 means column 1. The plank moves from columns 0 and 1 to
  // 1 and 2: its own old cell does not block it, and it keeps its index.
  EXPECT_EQ(bag->PlaceItem(nullptr, wideRecord, wide, 1.9f, 0, false), wideRecord.whatInc);
  EXPECT_EQ(bag->GetFirstSlotOfItem(wide), Vec2(1, 0));
}

}  // namespace
}  // namespace df
