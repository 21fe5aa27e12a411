/*
 * Opens the note and phone panels through the UIManager with a callback, works them like a player
 * and checks what the callback receives. Each panel is opened several times in one test, because
 * what was typed or ticked before must not carry over. The fixture wakes the player first, as the
 * panels are used from the playing state.
 */
#include "driver/screen_driver.h"
#include "game/interface/ui_manager.h"
#include "game/records/player_item.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/text_field.h"
#include "support/peer_test.h"

namespace df {
namespace {

struct WorldPanelsTest : PeerTest {
  WorldPanelsTest() {
    bed.Step();
    ScreenGraph::Send("WakeUp");
    bed.Step();
  }

  // Also false when the widget isn't found or has nothing selectable in its tree, so a false
  // result alone doesn't prove that the widget is on screen.
  bool Interactable(std::string_view widget) {
    const Ref<Object> found = screen.Find(widget);
    const Ref<Selectable> selectable = found ? found->GetInTree<Selectable>() : nullptr;
    return selectable && selectable->Interactable();
  }

  Object& root = Template("interface/root").Instantiate();
  UIManager& hub = *root.Get<UIManager>();
  ScreenDriver screen{bed, peer};
};

TEST_F(WorldPanelsTest, ANoteWithWordsIsOnlyReadAndABlankOneIsWrittenAsTyped) {
  const auto record = std::make_shared<PlayerItem>();
  std::vector<std::string> sent;
  const auto send = [&](const PlayerItemPtr& written) { sent.push_back(written->noteText.value_or("")); };
  // A note that already has text opens for reading: the field shows its tags as plain characters
  // and neither the field nor the confirm button reacts.
  hub.OpenNote(send, record, "<b>Meet at the well</b>");
  bed.Step();
  EXPECT_EQ(screen.Text("NoteField"), "<b>Meet at the well</b>");
  EXPECT_FALSE(Interactable("NoteField"));
  EXPECT_FALSE(Interactable("NoteConfirm"));
  hub.CloseNote();
  bed.Step();
  EXPECT_FALSE(screen.Shows("NoteScreen"));

  hub.OpenNote(send, record, "");
  screen.Type("NoteField", "<i>gone north</i>");
  screen.Tap("NoteConfirm");
  // One entry shows that closing the first note sent nothing, and that the tags went out
  // unchanged.
  EXPECT_THAT(sent, testing::ElementsAre("<i>gone north</i>"));
  EXPECT_FALSE(screen.Shows("NoteScreen"));
}

TEST_F(WorldPanelsTest, ThePhoneIsSetToMeOnlyWhenAskedEachTime) {
  std::vector<std::pair<std::string, bool>> sent;
  const auto confirm = [&](int, const std::string& message, bool toMe) { sent.emplace_back(message, toMe); };
  hub.OpenPhoneNotScreen("Eve", "wolves", confirm);
  bed.Step();
  EXPECT_EQ(screen.Text("PhoneName"), "Eve");
  screen.Tap("PhoneMe");
  screen.Tap("PhoneConfirm");
  EXPECT_FALSE(screen.Shows("PhoneScreen"));

  // The tick from the first opening must be gone, so this message goes out with false.
  hub.OpenPhoneNotScreen("Eve", "", confirm);
  screen.Type("PhoneMessage", "bears");
  screen.Tap("PhoneConfirm");
  hub.OpenPhoneNotScreen("", "", confirm);
  screen.Tap("PhoneMe");
  // Closing sends nothing and also drops the tick just made, which the last opening proves by
  // sending false.
  screen.Tap("PhoneClose");
  hub.OpenPhoneNotScreen("", "", confirm);
  screen.Tap("PhoneConfirm");
  // Four openings give three entries, since the third was closed without confirming.
  EXPECT_THAT(sent, testing::ElementsAre(std::pair<std::string, bool>{"wolves", true},
                                         std::pair<std::string, bool>{"bears", false},
                                         std::pair<std::string, bool>{"", false}));
}

}  // namespace
}  // namespace df
