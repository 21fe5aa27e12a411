/*
 * Follows a paper note from the item in a bag to the wall and back, with one server and up to two
 * players. Notes are made in the server's inventory, pinned by Anna's build, worked on through
 * commands, and then checked both on the server and in what a client sees. A note can be taken
 * back while it is loosely pinned, and hammering makes it permanent. The later tests cover the
 * refusals and the panel that shows the words.
 */
#include "camp_buildings.h"
#include "game/building/types/building_note.h"
#include "game/records/item_info.h"
#include "platform/localization/localization.h"

namespace df {
namespace {

// Nothing in it is markup or a placeholder: it is read as it was written.
const std::string kWords = "<b>Meet</b> at the {0} mill, 5% past noon\nBring nails";

class NoteTest : public CampTest {
 protected:
  /// A note item with those words, as writing on paper makes one.
  void HandNote(const BedPlayer& player, const std::string& words) {
    // The words are set before the item is added, so the record made from it already carries them.
    // The run afterwards gives the inventory time to reach the client.
    player.Served<PlayerInventory>([&](PlayerInventory& inventory) {
      const ItemInfoPtr note = MakeItem(KindNamed("note"));
      note->notetext = words;
      inventory.AddCraftedItem(note);
    });
    bed.Run(0.2);
  }

  // The note item has to be in Anna's bag first, since pinning uses it up. The result is empty if
  // the build was refused, so callers assert it. The tag stands for the surface that the note
  // hangs on.
  Ref<BuildingNote> Pin(const std::string& tag = "Wood") {
    HandNote(anna, kWords);
    return Build<BuildingNote>(anna, "note", {3, 1.2f, 0}, tag, true);
  }

  // An entry that carries an item is listed by its kind, such as "hammer"; the others appear under
  // their localized name.
  std::vector<std::string> Menu(const Ref<BuildingNote>& note) {
    return Read(anna.peer, note, [](BuildingNote& shown) {
      std::vector<std::string> entries;
      for (const BuildingBase::BuildingAction& action : shown.GetActions()) {
        entries.push_back(action.item ? NameOfKind(*action.item) : action.name);
      }
      return entries;
    });
  }

  /// The words on the note items that the player carries.
  std::vector<std::string> NotesCarried(const BedPlayer& player) const {
    std::vector<std::string> words;
    const int note = server->Do([] { return KindNamed("note")->itemID; });
    for (const PlayerItemPtr& record : ServerRecords(player)) {
      if (record->itemID == note) words.push_back(record->noteText.value_or("(none)"));
    }
    return words;
  }

  // The set is kept on the server and keyed by building id; membership means that the note may
  // still be despawned.
  bool InDespawn(const Ref<BuildingNote>& note) const {
    return server->Do([&] { return ConstructManager::Instance->buildingsToDespawnCheck.contains(note->buildingId); });
  }

  BedPlayer anna = Equipped("Anna");
};

TEST_F(NoteTest, EveryoneReadsTheWordsAsWrittenAndEitherTakeGivesThemBackWithTheNails) {
  using Take = void (*)(BuildingNote&, int);
  // Both take commands run through the same round, since both have to return the words and the
  // nails.
  const Take takes[] = {[](BuildingNote& n, int id) { n.CmdTake(id); },
                        [](BuildingNote& n, int id) { n.CmdTakeSpecific(id); }};
  BedPlayer boris = Equipped("Boris");
  for (const Take take : takes) {
    const Ref<BuildingNote> note = Pin();
    ASSERT_TRUE(note);
    EXPECT_TRUE(NotesCarried(anna).empty()) << "the note item went into the building";
    EXPECT_EQ(Read(boris.peer, note, [](BuildingNote& n) { return n.Text(); }), kWords);
    EXPECT_EQ(server->Do([&] { return note->IntSaves(); }), (std::vector{0, 0}));

    Give(anna, "nails", 1);
    // The one nail goes from the bag into the note, so the count drops to 0 here and is back at 1
    // after the take.
    Press(anna, note, [](BuildingNote& n, int id) { n.CmdPutNails(id, 1); });
    EXPECT_EQ(Carried(anna, "nails"), 0);
    Press(anna, note, take);
    EXPECT_FALSE(On(anna.peer, note));
    EXPECT_EQ(NotesCarried(anna), std::vector{kWords});
    EXPECT_EQ(Carried(anna, "nails"), 1);

    // The next round pins the same note again.
    anna.Served<PlayerInventory>([](PlayerInventory& inventory) {
      // Without this the returned note would still be in the bag after the next pinning, and a
      // second nail would leave 1 where the next round expects 0.
      inventory.UseItemCraft(KindNamed("note")->itemID, 1);
      inventory.UseItemCraft(KindNamed("nails")->itemID, 1);
    });
  }
}

TEST_F(NoteTest, ANoteOnWoodIsOnlyHammeredElsewhereScrewedFirstAndOnceHammeredStaysForGood) {
  // The menu is compared once the nails are in, before any tool has been used.
  struct Case {
    std::string tag;
    std::vector<std::string> beforeScrewing;
  };
  Give(anna, "hammer");
  Give(anna, "screwdriver");
  // The menu names the tools that would do, not those at hand: mallet and stone are listed though
  // Anna has neither.
  for (const Case& wall : {Case{"Wood", {"UI/GameBuild/Take", "hammer", "mallet", "stone"}},
                           Case{"Metal", {"UI/GameBuild/Take", "screwdriver"}}}) {
    SCOPED_TRACE(wall.tag);
    const Ref<BuildingNote> note = Pin(wall.tag);
    ASSERT_TRUE(note);
    EXPECT_TRUE(InDespawn(note));
    Give(anna, "nails", 2);
    Press(anna, note, [](BuildingNote& n, int id) { n.CmdPutNails(id, 2); });
    std::vector<std::string> menu = Menu(note);
    // The take entry comes in the client's language; it is turned back into its key so that the
    // expected lists hold in any language. Another first entry is left as it is and fails the
    // comparison.
    if (menu[0] == anna.peer.Do([] { return Localization::Get("UI/GameBuild/Take"); })) menu[0] = "UI/GameBuild/Take";
    EXPECT_EQ(menu, wall.beforeScrewing);

    Press(
        anna, note, [](BuildingNote& n, int id) { n.CmdHammerIt(id); }, 5.5);
    // The hammer command is sent on metal too, past a menu that does not offer it, and the server
    // has to refuse it until the note is screwed.
    const bool hammeredAtOnce = server->Do([&] { return note->Builded(); });
    EXPECT_EQ(hammeredAtOnce, wall.tag == "Wood");
    if (!hammeredAtOnce) {
      Press(
          anna, note, [](BuildingNote& n, int id) { n.CmdScrewIt(id); }, 5.5);
      EXPECT_EQ(Menu(note).back(), "stone") << "screwed, it takes the hammer";
      Press(
          anna, note, [](BuildingNote& n, int id) { n.CmdHammerIt(id); }, 5.5);
    }
    // Both routes, hammered at once or screwed first, end at the same health.
    EXPECT_EQ(server->Do([&] { return note->health.Get(); }), 11);
    EXPECT_TRUE(Menu(note).empty());
    EXPECT_FALSE(InDespawn(note));
    // The menu is empty by now, so the commands are sent directly: the server itself has to turn
    // down both ways of taking.
    Press(anna, note, [](BuildingNote& n, int id) { n.CmdTake(id); });
    Press(anna, note, [](BuildingNote& n, int id) { n.CmdTakeSpecific(id); });
    EXPECT_TRUE(On(anna.peer, note)) << "a hammered note is there for good";
    EXPECT_TRUE(NotesCarried(anna).empty());
  }
}

TEST_F(NoteTest, BlankPaperMakesNoNoteAndWithoutANoteNothingIsPinned) {
  Give(anna, "paper");
  Give(anna, "pen");
  // A copy, so that setting the words does not alter the record in Anna's own inventory.
  const auto blank = std::make_shared<PlayerItem>(*RecordOfKind(anna, "paper"));
  blank->noteText = "";
  anna.Own<PlayerInventory>([&](PlayerInventory& inventory) { inventory.CmdWriteNote(blank); });
  bed.Run(0.3);
  EXPECT_TRUE(NotesCarried(anna).empty());
  // A refused note does not use up the paper.
  EXPECT_EQ(Carried(anna, "paper"), 1);
  EXPECT_FALSE(Build<BuildingNote>(anna, "note", {3, 1.2f, 0}, "Wood", true));
}

TEST_F(NoteTest, ItsWordsShowWhileItIsLookedAtThroughEveryRebuildOfThePanel) {
  const Ref<BuildingNote> note = Pin();
  BedPlayer boris = Equipped("Boris");
  const Vec3 at = server->Do([&] { return note->Position(); });
  // The note hangs 1.2 m up, so this puts Boris on the floor, 1.5 m in front of it.
  boris.Place(at + Vec3(0, -1.2f, -1.5f));
  boris.LookAt(at);
  // Asks first whether the panel is up, so that text left in a hidden panel does not count as
  // shown.
  const auto shown = [&] { return boris.screen.Shows("NoteGame") ? boris.screen.Text("NoteGameText") : "(hidden)"; };
  EXPECT_EQ(shown(), kWords);
  // Putting in a nail changes the building and the craft command refreshes the items while Boris
  // keeps looking; neither may blank the words.
  for (int nail = 0; nail < 2; ++nail) {
    Give(boris, "nails", 1);
    Press(
        boris, note, [](BuildingNote& n, int id) { n.CmdPutNails(id, 1); }, 0.6);
    boris.Own<PlayerCraft>([](PlayerCraft& craft) { craft.CmdFillItems(); });
    bed.Run(0.4);
    EXPECT_EQ(shown(), kWords) << "after nail " << nail;
  }
  boris.LookAt(at + Vec3(4, 0, 0));
  EXPECT_EQ(shown(), "(hidden)");
}

}  // namespace
}  // namespace df
