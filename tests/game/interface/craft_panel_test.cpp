#include "game/building/player_craft.h"
#include "gamebed/belongings.h"
#include "platform/ui/button.h"
#include "support/game_test.h"

namespace df {
namespace {

/// Anna at the crafting screen with six scrap metal and a hammer: enough for nails (one scrap metal a unit, the hammer
/// kept), not for a hatchet (it also takes a stick).
struct CraftPanelTest : GameTest {
  CraftPanelTest() {
    Give(anna, "hiking_pack");  // goes into the hands, so that the next is worn
    Give(anna, "school_bag");
    Give(anna, "hammer");
    Give(anna, "scrap_metal", 6);
    bed.Run(0.5);
    Tap("OpenCraft");
  }

  void Tap(std::string_view widget) {
    anna.screen.Tap(widget);
    bed.Run(0.3);
  }

  void Show(const std::string& search) {
    anna.screen.Type("CraftSearch", search);
    bed.Run(0.2);
    Tap("Recipe");
  }

  bool CanCraft() {
    return anna.peer.Do([&] { return anna.screen.Find("CraftButton")->Get<Button>()->Interactable(); });
  }

  int Count(const std::string& kind) {
    const PlayerItemPtr record = RecordOfKind(anna, kind);
    return record ? record->curStuck : 0;
  }

  BedPlayer anna = JoinAwake("Anna");
};

TEST_F(CraftPanelTest, TheCountStaysWithinOneAndAHundredAndATypoMakesItOne) {
  Show("nails");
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
  EXPECT_EQ(anna.screen.Text("Ingredients"), "3\u00d7\nScrap Metal\n6\n/ 3\n1\u00d7\nHammer\n1\n/ 1");
  Tap("CraftMax");
  EXPECT_EQ(anna.screen.Text("CraftCount"), "6");
}

TEST_F(CraftPanelTest, WithAPlaceMissingMaxCountsOneAndTheButtonStaysOff) {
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
  anna.screen.Type("CraftSearch", "");
  Tap("CraftAll");
  EXPECT_GT(anna.peer.Do([&] { return anna.screen.Find("Recipes/Content")->ChildCount(); }), 10);
}

// The list is built anew when a craft ends: the button then makes what the screen shows, not what was chosen before.
TEST_F(CraftPanelTest, AfterACraftTheButtonMakesTheRecipeShown) {
  Show("nails");
  Tap("CraftButton");
  Show("HATCHET");  // looked at while the nails are made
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
