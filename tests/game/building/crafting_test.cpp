/*
 * Sends craft requests from the owning client, first as plain commands and then through the
 * crafting screen, and checks the result by counting the player's stacks. A request takes effect
 * after the recipe's time, so the tests let the bed run to just short of that time or past it
 * before they look. The stock that the fixture hands out, six scrap metal and one hammer, sets
 * most of the numbers expected below, and the screen tests inherit it.
 */
#include <gmock/gmock.h>

#include <tuple>

#include "game/building/player_craft.h"
#include "game/combat/player_attack.h"
#include "game/inventory/places.h"
#include "game/inventory/player_inventory.h"
#include "game/records/craft_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "gamebed/belongings.h"
#include "platform/ui/button.h"
#include "support/game_test.h"

namespace df {
namespace {

using testing::ElementsAre;

/// Anna, with bags to carry what she makes, at the nails recipe: one scrap metal and a hammer that is kept make 20
/// nails in 5 s.
struct CraftingTest : GameTest {
  // The body runs after the members below are initialised, so Anna has already joined when she is
  // given her goods.
  CraftingTest() {
    Give(anna, "hiking_pack");  // goes into the hands, so that the next is worn
    Give(anna, "school_bag");
    Give(anna, "hammer");
    Give(anna, "scrap_metal", 6);
    bed.Run(0.5);
  }

  // The index into the server's recipe list, which is what the craft command takes. An unknown
  // item gives the list's size, an index the list does not hold.
  int Recipe(const std::string& made) const {
    return server->Do([&] {
      const auto& crafts = ItemsDatabase::_instance->gameCrafts;
      const auto found = std::ranges::find(crafts, KindNamed(made), &CraftBase::craftItem);
      return static_cast<int>(found - crafts.begin());
    });
  }

  void Craft(int recipe, int alternative, int units) const {
    anna.Own<PlayerCraft>([&](PlayerCraft& craft) { craft.CmdWannaCraft(recipe, alternative, units); });
  }

  std::vector<int> Stacks(const std::string& kind) const { return StacksOfKind(anna, kind); }

  // Ruined stacks are included here, unlike in the game's own `GetItemCount`.
  int Count(const std::string& kind) const {
    int count = 0;
    for (const int stack : Stacks(kind)) count += stack;
    return count;
  }

  // The condition left, which falls with use, so a worn tool shows a smaller number than before.
  int Wear(const std::string& kind) const { return RecordOfKind(anna, kind)->damaged; }

  BedPlayer anna = JoinAwake("Anna");
  const int nails = Recipe("nails");
};

// Six units of 5 s make a job of 30 s. The checks fall at 29 s, when nothing may have changed, and
// at 31 s. The 120 nails then fill one stack of 100 and start another with 20, and the hammer
// loses 2 for the whole job, not 2 for each unit.
TEST_F(CraftingTest, AToolWearsOnceAJobAndTheYieldComesInFullStacks) {
  const int hammer = Wear("hammer");
  Craft(nails, 0, 6);
  bed.Run(1);
  Craft(nails, 0, 1);  // refused while the first runs, which goes on
  bed.Run(28);
  EXPECT_EQ(Count("scrap_metal"), 6) << "nothing is taken before the time is up";
  EXPECT_EQ(Count("nails"), 0);
  bed.Run(2);
  EXPECT_EQ(Count("scrap_metal"), 0);
  EXPECT_THAT(Stacks("nails"), ElementsAre(100, 20));
  EXPECT_EQ(Wear("hammer"), hammer - 2);
  bed.Run(6);
  EXPECT_EQ(Count("nails"), 120) << "the refused request made nothing afterwards";
}

TEST_F(CraftingTest, ARefusedOrStoppedCraftTakesNothing) {
  const struct {
    const char* why;
    int recipe, alternative, units;
  } refused[] = {
      {"no such recipe", -1, 0, 1},
      {"no such recipe", 100000, 0, 1},
      {"no such alternative", nails, 99, 1},
      {"no units", nails, 0, 0},
      {"more units than the metal allows", nails, 0, 7},
  };
  for (const auto& request : refused) {
    Craft(request.recipe, request.alternative, request.units);
    // Longer than the 35 s that seven units would take, so a request wrongly accepted would show
    // up in the counts.
    bed.Run(40);
    EXPECT_EQ(Count("scrap_metal"), 6) << request.why;
    EXPECT_EQ(Count("nails"), 0) << request.why;
  }

  const std::function<void()> stops[] = {
      [&] { anna.Own<PlayerCraft>([](PlayerCraft& craft) { craft.CmdWannaStopCraft(); }); },
      [&] {
        anna.Own<PlayerInventory>(
            [](PlayerInventory& inventory) { inventory.CmdTakeInHands(QuickAccessNumberOf(BodySlot::kMelee)); });
      },
  };
  // Both ways of stopping come 3 s into a job of 10 s, by command or by taking another item in
  // hand. The 12 s afterwards go past the end the job would have had.
  for (const auto& stop : stops) {
    Craft(nails, 0, 2);
    bed.Run(3);
    stop();
    bed.Run(12);
    EXPECT_EQ(Count("scrap_metal"), 6);
    EXPECT_EQ(Count("nails"), 0);
  }
  // Shows that the second stop really changed what is held, so the craft did not end for some
  // other reason.
  EXPECT_EQ(anna.Served<PlayerAttack>([](PlayerAttack& hands) { return hands.curBaseItemInHands; }),
            server->Do([] { return KindNamed("hammer"); }));
}

TEST_F(CraftingTest, TheCountsLeaveOutRuinedStacksAndAKindNotCarriedIsNeverEnoughOnTheClient) {
  Give(anna, "rag", 3);
  // Adds a second stack of four with no condition left. Anna then carries seven rags, but three of
  // them are usable, so asking for four has to fail.
  anna.Served<PlayerInventory>(
      [](PlayerInventory& inventory) { inventory.AddCraftedItem(MakeItem(KindNamed("rag"), 4, 0)); });
  bed.Run(0.5);
  ASSERT_EQ(Count("rag"), 7);
  const auto [rags, ruined, absent] = anna.Own<PlayerCraft>([](PlayerCraft& craft) {
    return std::tuple{craft.GetItemCount(KindNamed("rag")->itemID), craft.PlayerHasItems(*KindNamed("rag"), 4),
                      craft.PlayerHasItems(*KindNamed("bandage"), 0)};
  });
  EXPECT_EQ(rags, 3);
  EXPECT_FALSE(ruined);
  EXPECT_FALSE(absent);
  // The server answers the same question, zero of a kind not carried, with yes, so the two sides
  // must not be expected to agree on it.
  EXPECT_TRUE(
      anna.Served<PlayerCraft>([](PlayerCraft& craft) { return craft.PlayerHasItems(*KindNamed("bandage"), 0); }));
}

// Places that share a kind add up in the check, but the bound divides each against what the places before it leave.
TEST_F(CraftingTest, PlacesOfOneKindAddUpAndToolsAloneAllowAHundredUnits) {
  // With 12 sticks the first alternative is bounded by 12 / 2 = 6 for its first place and (12 - 2)
  // / 3 = 3 for its second, hence 3. A unit really uses 5 sticks, so three units need 15 and are
  // refused, while two use 10 and leave 2.
  Give(anna, "stick", 12);
  CraftBase doubled;
  const int recipe = server->Do([&] {
    const ItemBase* stick = KindNamed("stick");
    const ItemBase* hammer = KindNamed("hammer");
    doubled.craftItem = KindNamed("rope");
    doubled.itemsToCraft = {
        {.firstItem = stick,
         .firstItemAmount = 2,
         .firstItemDestroy = true,
         .secondItem = stick,
         .secondItemAmount = 3,
         .secondItemDestroy = true,
         .time = 1},
        {.firstItem = hammer, .firstItemAmount = 1, .time = 1},
        {.secondItem = stick, .secondItemAmount = 1, .secondItemDestroy = true, .time = 1},
    };
    auto& crafts = ItemsDatabase::_instance->gameCrafts;
    // The list holds a pointer to this local recipe, so the entry has to be removed again before
    // the test returns. The new entry is the last one, which gives its index.
    crafts.push_back(&doubled);
    return static_cast<int>(crafts.size()) - 1;
  });
  bed.Run(0.5);
  const auto bounds = anna.Served<PlayerCraft>([&](PlayerCraft& craft) {
    return std::array{craft.GetMaxCraftCount(doubled, 0), craft.GetMaxCraftCount(doubled, 1),
                      craft.GetMaxCraftCount(doubled, 2), craft.CanBeCraftedRecipe(doubled)};
  });
  // The second alternative has just a hammer that is kept, so no stock limits it and the cap of
  // 100 applies. The third has no first item and gives -1.
  EXPECT_THAT(bounds, ElementsAre(3, 100, -1, 0));

  Craft(recipe, 0, 3);  // within the bound, but 15 sticks are needed
  bed.Run(5);
  EXPECT_EQ(Count("stick"), 12);
  Craft(recipe, 2, 1);
  bed.Run(3);
  EXPECT_EQ(Count("stick"), 12) << "a recipe without its first place is never made";
  Craft(recipe, 0, 2);
  bed.Run(3);
  EXPECT_EQ(Count("stick"), 2);
  EXPECT_EQ(Count("rope"), 2);
  server->Do([] { ItemsDatabase::_instance->gameCrafts.pop_back(); });
}

/// The same at the crafting screen: enough for nails, not for a hatchet (it also takes a stick).
struct CraftPanelTest : CraftingTest {
  // The base has handed out the goods by now, so the screen opens on a filled inventory.
  CraftPanelTest() { Tap("OpenCraft"); }

  void Tap(std::string_view widget) {
    anna.screen.Tap(widget);
    bed.Run(0.3);
  }

  // Narrows the list by the search text and then taps a recipe row, so the text must leave the
  // wanted recipe as the row that is found.
  void Show(const std::string& search) {
    anna.screen.Type("CraftSearch", search);
    bed.Run(0.2);
    Tap("Recipe");
  }

  bool CanCraft() {
    return anna.peer.Do([&] { return anna.screen.Find("CraftButton")->Get<Button>()->Interactable(); });
  }
};

TEST_F(CraftPanelTest, TheCountStaysWithinOneAndAHundredAndATypoMakesItOne) {
  Show("nails");
  // The order matters: the last entry leaves a count of 4 in the field, from which the yield of 4
  // x 20 = 80 is read afterwards.
  for (const auto& [typed, kept] : {std::pair("0", "1"), {"150", "100"}, {"abc", "1"}, {"4", "4"}}) {
    anna.screen.Type("CraftCount", typed);
    bed.Run(0.2);
    EXPECT_EQ(anna.screen.Text("CraftCount"), kept) << typed;
  }
  EXPECT_EQ(anna.screen.Text("CraftYield"), "80");
  EXPECT_TRUE(CanCraft());
  anna.screen.Type("CraftCount", "7");
  bed.Run(0.2);
  EXPECT_FALSE(CanCraft()) << "six scrap metal make six units";
}

TEST_F(CraftPanelTest, AKeptToolIsNeededOnceAndAConsumedItemForEachUnit) {
  Show("nails");
  anna.screen.Type("CraftCount", "3");
  bed.Run(0.2);
  // Each ingredient reads as amount, name, number carried and number needed. Three units need
  // three scrap metal but still one hammer.
  EXPECT_EQ(anna.screen.Text("Ingredients"), "3\u00d7\nScrap Metal\n6\n/ 3\n1\u00d7\nHammer\n1\n/ 1");
  Tap("CraftMax");
  EXPECT_EQ(anna.screen.Text("CraftCount"), "6");
}

TEST_F(CraftPanelTest, WithAPlaceMissingMaxCountsOneAndTheButtonStaysOff) {
  // Capitals on purpose, since the search does not depend on case.
  Show("HATCHET");
  EXPECT_FALSE(CanCraft());
  Tap("CraftMax");
  EXPECT_EQ(anna.screen.Text("CraftCount"), "1");
  EXPECT_FALSE(CanCraft());
}

TEST_F(CraftPanelTest, TheSearchLooksWithinTheCategory) {
  anna.screen.Type("CraftSearch", "NAILS");
  bed.Run(0.2);
  EXPECT_TRUE(anna.screen.Shows("Recipe"));
  Tap("CraftSurvival");
  EXPECT_FALSE(anna.screen.Shows("Recipe")) << "nails are a material";
  Tap("CraftMaterials");
  EXPECT_TRUE(anna.screen.Shows("Recipe"));
  // Search text and category both narrow the list, so both are reset before the full list is
  // counted.
  anna.screen.Type("CraftSearch", "");
  Tap("CraftAll");
  EXPECT_GT(anna.peer.Do([&] { return anna.screen.Find("Recipes/Content")->ChildCount(); }), 10);
}

// The list is built anew when a craft ends: the button then makes what the screen shows, not what was chosen before.
TEST_F(CraftPanelTest, AfterACraftTheButtonMakesTheRecipeShown) {
  Show("nails");
  Tap("CraftButton");
  Show("HATCHET");  // looked at while the nails are made
  // One unit takes 5 s, so this passes the end of the craft, when the selection goes back from the
  // hatchet to the nails.
  bed.Run(5.5);
  EXPECT_EQ(Count("nails"), 20);
  EXPECT_EQ(anna.screen.Text("CraftName"), "Nails");
  ASSERT_TRUE(CanCraft());
  Tap("CraftButton");
  bed.Run(5.5);
  EXPECT_EQ(Count("nails"), 40);
  EXPECT_EQ(Count("scrap_metal"), 4);
}

}  // namespace
}  // namespace df
