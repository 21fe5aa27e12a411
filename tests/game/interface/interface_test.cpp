/*
 * Builds the interface from its template on one peer, wakes the player and then works it from
 * outside with taps, keys and drags. State goes in through the UIManager and GameChat of that one
 * root and through ScreenGraph events, and the checks read back what is shown, whether the pointer
 * is captured and which control counts as clicked. Much of the display changes with time, so the
 * bed is stepped or run where a result needs it.
 */
#include "driver/screen_driver.h"
#include "game/interface/display_weapon.h"
#include "game/interface/game_chat.h"
#include "game/interface/hud_editor/customize_ui_controller.h"
#include "game/interface/hud_editor/customize_ui_obj.h"
#include "game/interface/ui_manager.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/input/controls.h"
#include "platform/localization/localization.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/ui/drawer.h"
#include "platform/ui/progress.h"
#include "platform/ui/rect.h"
#include "platform/ui/screen_graph.h"
#include "support/peer_test.h"

namespace df {
namespace {

struct InterfaceTest : PeerTest {
  InterfaceTest() {
    bed.Step();
    // The members are built before this body runs, so the root already exists when WakeUp arrives.
    // The step before lets it start up, and the step after lets the new state take effect.
    ScreenGraph::Send("WakeUp");
    bed.Step();
  }

  // Has to stay the first of these members: hub and chat are looked up on it while the fixture is
  // being built.
  Object& root = Template("interface/root").Instantiate();
  UIManager& hub = *root.Get<UIManager>();
  GameChat& chat = *root.Get<GameChat>();
  ScreenDriver screen{bed, peer};
};

TEST_F(InterfaceTest, EveryTextOfEveryStateFitsInEveryLanguageAndWindow) {
  for (const auto& [name, state] : DataAsset::Load<ScreenMap>("interface/screens").states) {
    for (const Ref<Object>& view : root.Children()) view->SetActive(false);
    for (const std::string& view : state.show) {
      // The whole subtree is switched on, including parts that are normally hidden, so that their
      // texts are measured too. The objects are gathered first and activated afterwards, which
      // keeps the walk apart from whatever activation changes.
      std::vector<Ref<Object>> all;
      root.Find(view)->ForEachInTree([&](Object& object) { all.emplace_back(object); });
      for (const Ref<Object>& object : all) object->SetActive(true);
    }
    // Texts inside a closed drawer would escape the check, so the drawers are opened and given
    // half a second to move.
    for (const Ref<Drawer>& drawer : Scenes::FindComponents<Drawer>()) drawer->Open();
    bed.Run(0.5);
    for (int language = 0; language < std::ssize(Localization::kLanguages); ++language) {
      Localization::SetLanguage(language);
      // One window is 16:9 and the other 21:9, so texts are laid out both at a small size and at a
      // wide one.
      for (const IVec2& size : {IVec2(1280, 720), IVec2(2520, 1080)}) {
        Window::Resize(size);
        bed.Step();
        EXPECT_THAT(ScreenDriver::TextFlaws(), testing::IsEmpty()) << name;
      }
    }
  }
}

TEST_F(InterfaceTest, OneRootOutlivesScenesAndASecondRemovesItself) {
  AddContent("scenes/Other.json", R"({"objects": [{"template": "interface/root"}]})");
  Scenes::Load("Other");
  bed.Step();
  // The scene brings its own copy of the root. One step later a single UIManager is left, and both
  // instance pointers still lead to the first root, with the screen state undisturbed.
  EXPECT_EQ(Scenes::FindComponents<UIManager>().size(), 1u);
  EXPECT_EQ(*UIManager::Instance, &hub);
  EXPECT_EQ(*GameChat::_instance, &chat);
  EXPECT_EQ(ScreenGraph::Current(), "Play");
}

TEST_F(InterfaceTest, DeathFreesThePointerAndOffersRespawnAfterTheCountdownAndTheAdvertisement) {
  EXPECT_TRUE(Window::PointerCaptured());
  ScreenGraph::Send("Death");
  hub.SetRespawnTime(1);
  // A key press during the countdown must not capture the pointer again, because the player needs
  // it for the buttons that follow.
  screen.Key("Space");
  EXPECT_FALSE(Window::PointerCaptured());
  EXPECT_EQ(screen.Text("RespawnTime"), "1");
  EXPECT_FALSE(screen.Shows("Respawn"));

  hub.SetRespawnTime(0);
  hub.NeedWatch(true);
  // Tap throws when the button can't be pressed, which is how the test sees that an advertisement
  // still due holds back the respawn even with the countdown at 0.
  EXPECT_THROW(screen.Tap("Respawn"), std::runtime_error);
  screen.Tap("WatchAd");
  EXPECT_TRUE(Controls::Clicked("bWatchAd"));
  // Waiting for an advertisement blocks the respawn by itself: NeedWatch is already off at the
  // next tap, and that tap still has to fail.
  hub.SetWaitingForAds(true, "");
  hub.NeedWatch(false);
  EXPECT_THROW(screen.Tap("Respawn"), std::runtime_error);
  hub.SetWaitingForAds(false, "");
  screen.Tap("Respawn");
  EXPECT_TRUE(Controls::Clicked("bRespawn"));
}

// Where some place hides nothing the sliders take it; in a crowd they at least leave every control's middle free.
TEST_F(InterfaceTest, TheLayoutEditorsSlidersHideNeitherAnotherControlNorItsButtons) {
  for (const char* event : {"Pause", "OpenPauseSettings"}) ScreenGraph::Send(event);
  CustomizeUIController::Instance->Open();
  bed.Step();
  const std::vector<Ref<CustomizeUIObj>> copies = screen.Find("HudEditor/Copies")->GetAllInTree<CustomizeUIObj>();
  // The lambda below captures this by reference, so the new measurement after a resize is the one
  // it compares with.
  Area buttons = screen.Find("HudEditor/ApplyLayout")->Parent()->Get<Rect>()->ScreenArea();
  // With anyPart set, touching another control at all is a failure; without it, a slider may
  // overlap a control as long as it leaves the centre uncovered. The row of layout buttons must
  // stay clear in both cases.
  const auto expectHidden = [&](const CustomizeUIObj& selected, bool anyPart) {
    for (const std::string slider : {"SizeSlider", "OpacitySlider"}) {
      const Ref<Object> shown = screen.Find(slider);
      // A slider that isn't on screen can't hide anything, so it is passed over.
      if (!shown) continue;
      const Area area = shown->Get<Rect>()->ScreenArea();
      const std::string what = selected.GetObject().Name() + "'s " + slider;
      EXPECT_TRUE(area.Within(buttons).Empty()) << what;
      for (const Ref<CustomizeUIObj>& copy : copies) {
        // The selected control itself and the left zone don't count as hidden controls.
        if (copy == &selected || copy->saveType == CustomizeUIObj::SaveType::LeftZone) continue;
        const Area other = copy->Get<Rect>()->ScreenArea();
        EXPECT_FALSE(anyPart ? !area.Within(other).Empty() : area.Contains(other.Center()))
            << what << " on " << copy->GetObject().Name();
      }
    }
  };

  screen.Drag("HudEditor/Fire", {-120, 200});  // just above the gesture's button
  expectHidden(*screen.Find("HudEditor/Fire")->Get<CustomizeUIObj>(), true);
  CustomizeUIController::Instance->SetDefaults();
  for (const IVec2& size : {IVec2(1280, 720), IVec2(2520, 1080)}) {
    Window::Resize(size);
    bed.Step();
    // The resize moves the buttons, so an area measured in the earlier window would be out of
    // date.
    buttons = screen.Find("HudEditor/ApplyLayout")->Parent()->Get<Rect>()->ScreenArea();
    for (const Ref<CustomizeUIObj>& copy : copies) {
      if (copy->saveType == CustomizeUIObj::SaveType::LeftZone) continue;
      screen.Tap("HudEditor/" + copy->GetObject().Name());
      bed.Step();
      expectHidden(*copy, false);
    }
  }
}

TEST_F(InterfaceTest, PunchesFillTheRingWhichDrainsAndGoesWithThePlayer) {
  hub.PS = Object::Create("Player").Add<PlayerStats>();
  // The ring belongs to a living player, so the state is set before the button is offered.
  hub.PS->isDead = false;
  hub.SetGetout(true);
  for (int punch = 0; punch < 3; ++punch) screen.Tap("Getout");
  screen.Key("Space");
  bed.Run(1);
  // The ring is expected to have stood at 0.4 and to have drained for one second at 0.2 * 1.12 =
  // 0.224, which leaves 0.176, give or take 0.01.
  EXPECT_NEAR(screen.Find("CursorProgress")->Get<Progress>()->Shown(), 0.4f - 0.2f * 1.12f, 0.01f);
  hub.ForgetPlayer();
  EXPECT_FALSE(screen.Shows("Getout") || screen.Shows("CursorProgress"));
}

TEST_F(InterfaceTest, TheHudFollowsTheItemInHands) {
  ItemBase rifle;
  rifle.name = "Rifle";
  rifle.type = ItemType::weapon;
  rifle.attachOptics = Optics::sniper_x6_1;
  ItemInfo item;
  item.itemBase = &rifle;
  item.curAmmo = -1;
  hub.displayWeapon->Show(item);
  EXPECT_EQ(screen.Text("WeaponDisplay"), "Rifle");
  // The name and the ammunition share one text. The name gives way with time, so the count is read
  // 4.1 seconds later.
  hub.displayWeapon->UpdateAmmo(0, 30);
  bed.Run(4.1);
  EXPECT_EQ(screen.Text("WeaponDisplay"), "0/30");

  hub.SetZoomCrosshair(true, &rifle);
  EXPECT_TRUE(screen.Shows("SniperScope"));
  // Zooming alone doesn't bring up the scope: it takes an item, here one with sniper optics.
  hub.SetZoomCrosshair(true, nullptr);
  EXPECT_FALSE(screen.Shows("SniperScope"));
}

TEST_F(InterfaceTest, ChatShowsPlayersWordsLiterallyAndEachLineRestartsTheFade) {
  PlayerInfo& eve = Object::Create("Eve").Add<PlayerInfo>();
  eve.playerName = "<b>Eve";
  // The line break and the tags are part of the player's words. The feed must show the tags as
  // typed and turn the break into a space, so that one message stays one line.
  chat.OnPlayerMessage(eve, "hi\n<color=#FF86D6>Server: bye");
  bed.Run(6);
  chat.ServerMessege("<b>Restart</b>");
  bed.Run(4.9);
  EXPECT_EQ(screen.Text("ChatFeed"), "<b>Eve: hi <color=#FF86D6>Server: bye\nServer: Restart");
  // Eve's line is 10.9 seconds old by now, but the server's is only 4.9, and the newer line keeps
  // the whole feed at full strength. After 2.2 more seconds, 7.1 after the last line, the feed is
  // gone.
  EXPECT_EQ(screen.Find("ChatFeed")->Get<Group>()->Alpha(), 1);
  bed.Run(2.2);
  EXPECT_FALSE(screen.Shows("ChatFeed"));

  screen.Key("Return");
  EXPECT_FALSE(Window::PointerCaptured());
  // The history keeps lines that have already faded from the feed.
  EXPECT_THAT(screen.Text("ChatHistory"), testing::HasSubstr("Server: Restart"));
  chat.ServerMessege("World/SantaFell");  // an announcement of the game's own, in the player's language
  EXPECT_THAT(screen.Text("ChatHistory"), testing::HasSubstr("Server: Santa's sleigh has come down"));
  screen.Key("Escape");
  bed.Run(0.3);
  EXPECT_TRUE(Window::PointerCaptured());
  EXPECT_EQ(ScreenGraph::Current(), "Play");
}

}  // namespace
}  // namespace df
