/*
 * Tests the panel of actions that a player sees while looking at a building: when it appears, what
 * it offers and what its buttons do on the server. The fixture has Anna mark out a wooden box and
 * stand before it. The tests then turn her view, tap widgets on her screen and compare that with
 * the box's state on the server. Most changes need the bed to run for a while, so that they can
 * travel between the two.
 */
#include "game/building/building_base.h"
#include "game/building/player_craft.h"
#include "game/building/types/building_note.h"
#include "game/building/types/building_wooden_box.h"
#include "game/interface/ui_manager.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "gamebed/belongings.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "support/game_test.h"

namespace df {
namespace {

const Vec3 kBox{0, 0, 0};

/// The action panel of a wooden box that only has its frame: planks, metal and nails go in.
struct BuildPanelTest : GameTest {
  // The order matters: the bags come first to make room for the rest, and the box is marked out
  // only once Anna stands before it with the four sticks it costs. The three nails are what the
  // tests find left to put in.
  BuildPanelTest() {
    Give(anna, "hiking_pack");  // goes into the hands, so that the next is worn
    Give(anna, "school_bag");
    Give(anna, "stick", 4);
    Give(anna, "nails", 3);
    anna.Place(kBox + Vec3(0, 0, -1.8f));
    anna.LookAt(kBox + Vec3(0, 0.3f, 0));
    anna.Own<PlayerCraft>([](PlayerCraft& craft) {
      const auto& catalogue = ItemsDatabase::_instance->constructions;
      // The command takes the construction's index in the catalogue, so it is looked up by name
      // and not written as a number.
      const auto box = std::ranges::find(catalogue, "Constructions/WoodenBox", &ConstructionBase::nameTransID);
      craft.CmdSpawnMarkupBuilding(KindNamed("stick")->itemID, 4, static_cast<int>(box - catalogue.begin()), kBox,
                                   Quat(1, 0, 0, 0), std::nullopt, std::nullopt, "");
    });
    bed.Run(1);
  }

  // Asks the button on the client; it must exist, though it may be disabled.
  bool Enabled(std::string_view widget) {
    return anna.peer.Do([&] { return anna.screen.Find(widget)->Get<Button>()->Interactable(); });
  }

  // Takes the first building in the scene, so a test that places another could get the wrong one.
  Ref<BuildingBase> ServerBox() {
    return server->Do([] { return Scenes::FindComponents<BuildingBase>().front(); });
  }

  // Without nails there is no record at all, which counts as 0.
  int Nails() {
    const PlayerItemPtr record = RecordOfKind(anna, "nails");
    return record ? record->curStuck : 0;
  }

  BedPlayer anna = JoinAwake("Anna");
};

TEST_F(BuildPanelTest, ACountActionOffersWhatIsHeldAndAnotherNeedsItAll) {
  ASSERT_TRUE(anna.screen.Shows("BuildAction2"));
  EXPECT_FALSE(Enabled("BuildAction0")) << "a plank, of which none is held";
  EXPECT_TRUE(anna.screen.Shows("BuildAction0/Icon"));
  // The label tells what one tap would put in: the three nails held, not the twelve needed.
  EXPECT_EQ(anna.screen.Text("BuildAction2/Count"), "x3");
  EXPECT_TRUE(Enabled("BuildAction2")) << "three of twelve nails";
  EXPECT_FALSE(anna.screen.Shows("BuildAction3"));

  anna.screen.Tap("BuildAction2");
  bed.Run(1);
  EXPECT_EQ(Nails(), 0);
  // The third count is the nails. All three went in with one tap, so the server has 3 and Anna
  // none.
  EXPECT_EQ(server->Do([&] { return ServerBox()->IntSaves(); })[2], 3);
}

TEST_F(BuildPanelTest, OnlyWhatIsStillLookedAtAndIdleGetsAPanel) {
  ASSERT_TRUE(anna.screen.Shows("BuildAction0"));
  anna.LookAt(kBox + Vec3(0, 3, 0));
  EXPECT_FALSE(anna.screen.Shows("BuildAction0"));
  // Stands in for an answer that arrives after the view has moved on. It must not bring the panel
  // back.
  anna.peer.Do([] { UIManager::Instance->SetupBuildPanelCallback(); });
  bed.Run(0.2);
  EXPECT_FALSE(anna.screen.Shows("BuildAction0")) << "the counts came for a box that is no longer looked at";

  // Marks the box as busy on the server; the wait lets the client learn of it before she looks
  // back.
  server->Do([&] { ServerBox()->corRun = true; });
  bed.Run(0.3);
  anna.LookAt(kBox + Vec3(0, 0.3f, 0));
  bed.Run(0.5);
  EXPECT_FALSE(anna.screen.Shows("BuildAction0")) << "the box is busy";

  // Her view stays where it is, so the panel has to come from the change of state alone.
  server->Do([&] { ServerBox()->corRun = false; });
  bed.Run(0.5);
  EXPECT_TRUE(anna.screen.Shows("BuildAction0")) << "the box came to rest while she looked at it";
}

// The box's parts are all in, so that a hammer puts it together in five seconds.
TEST_F(BuildPanelTest, WalkingOnCutsTheRunningActionShortOnTheServerToo) {
  Give(anna, "hammer");
  server->Do([&] {
    const Ref<BuildingBase> box = ServerBox();
    box->intSaves.Set(BuildingWoodenBox::kPlanks, 4);
    box->intSaves.Set(BuildingWoodenBox::kMetal, 1);
    box->intSaves.Set(BuildingWoodenBox::kNails, 12);
  });
  // Looking away and back has the panel built afresh, now with the full counts.
  anna.LookAt(kBox + Vec3(0, 3, 0));
  anna.LookAt(kBox + Vec3(0, 0.3f, 0));
  bed.Run(0.5);
  ASSERT_TRUE(Enabled("BuildAction0"));
  anna.screen.Tap("BuildAction0");
  bed.Run(1);
  EXPECT_TRUE(anna.screen.Shows("CursorProgress"));
  EXPECT_TRUE(server->Do([&] { return ServerBox()->IsBusy(); }));
  // A short step is enough to break off the action, about one second into its five.
  anna.screen.Key("W", 0.2);
  // Longer than the action had left, so a server that had carried on would have finished the box
  // by now.
  bed.Run(5);
  EXPECT_FALSE(anna.screen.Shows("CursorProgress"));
  EXPECT_FALSE(server->Do([&] { return ServerBox()->IsBusy() || ServerBox()->Builded(); }));
}

TEST_F(GameTest, ADoorPanelForWhatIsNoKeyDoesNothingAndStaysOpen) {
  BedPlayer anna = JoinAwake("Anna");
  // An axe opens no door, yet the panel is set up with its name. The tap must neither close it nor
  // add a second action.
  anna.peer.Do([] { UIManager::Instance->SetupDoorPanel(0, KindNamed("axe")->itemID); });
  bed.Step();
  ASSERT_TRUE(anna.screen.Shows("BuildAction0"));
  EXPECT_EQ(anna.screen.Text("BuildAction0/Text"), anna.peer.Do([] { return KindNamed("axe")->name; }));
  anna.screen.Tap("BuildAction0");
  EXPECT_TRUE(anna.screen.Shows("BuildAction0"));
  EXPECT_FALSE(anna.screen.Shows("BuildAction1"));
}

// A note is read for as long as it is looked at, literally, whatever its panel does meanwhile.
TEST_F(GameTest, ANotesWordsStayWhileItIsLookedAtAndGoWithTheView) {
  BedPlayer anna = JoinAwake("Anna");
  Give(anna, "hiking_pack");
  Give(anna, "school_bag");
  Give(anna, "note");
  // The note hangs 1.5 m up, and Anna stands on the ground 1.2 m in front of it.
  const Vec3 note{0, 1.5f, 0};
  anna.Place(note + Vec3(0, -1.5f, -1.2f));
  anna.Own<PlayerCraft>([&](PlayerCraft& craft) {
    const auto& catalogue = ItemsDatabase::_instance->constructions;
    const auto entry = std::ranges::find(catalogue, "Constructions/Note", &ConstructionBase::nameTransID);
    craft.CmdSpawnMarkupBuilding(KindNamed("note")->itemID, 1, static_cast<int>(entry - catalogue.begin()), note,
                                 Quat(1, 0, 0, 0), std::nullopt, std::nullopt, "");
  });
  bed.Run(0.5);
  // The tags are there on purpose: they have to reach the screen as plain characters and not turn
  // the words bold.
  server->Do([] { Scenes::FindComponents<BuildingNote>().front()->SetText("Gone north <b>3 days</b>"); });
  anna.LookAt(note);
  bed.Run(0.5);
  EXPECT_EQ(anna.screen.Text("NoteGameText"), "Gone north <b>3 days</b>");
  Give(anna, "nails", 2);  // the counts change, and the panel is built again
  bed.Run(0.5);
  EXPECT_TRUE(anna.screen.Shows("BuildAction0"));
  EXPECT_EQ(anna.screen.Text("NoteGameText"), "Gone north <b>3 days</b>");
  // Two metres above the note she no longer looks at it, so the words go.
  anna.LookAt(note + Vec3(0, 2, 0));
  EXPECT_FALSE(anna.screen.Shows("NoteGame"));
}

}  // namespace
}  // namespace df
