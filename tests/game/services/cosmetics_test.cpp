/*
 * Tests rented and chosen skins and gestures, the shop and locker screens, the stored HUD layout
 * and the gesture wheel. The menu tests launch a client through LaunchTest and work on its
 * preferences, save file and screen. The gesture tests play on a game server instead: a command
 * goes out from the player's own object, the bed runs for a while, and the shown gesture is read
 * back from that same object.
 */
#include "game/interface/hud_editor/customize_ui_obj.h"
#include "game/player/player_control_client.h"
#include "game/player/player_gestures.h"
#include "game/records/create_player_message.h"
#include "game/services/cloud/cloud_save_manager.h"
#include "game/services/cloud/time_util.h"
#include "game/services/cosmetics/rent_manager.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/shop/shop_cards.h"
#include "launch_test.h"
#include "platform/localization/localization.h"
#include "platform/storage/preferences.h"
#include "platform/storage/save_file.h"
#include "support/game_test.h"

namespace df {

namespace {

using namespace std::chrono_literals;
using CosmeticsTest = LaunchTest;

TEST_F(CosmeticsTest, RentRunsByViewsLivesAndTime) {
  LaunchToMenu();
  RentState state{.StartWatchesCount = 5};  // more than a lowered offer asks for
  // The logic works on the caller's state and not on a copy, which lets the test move the start
  // time and read the count below.
  RentLogic track(
      state, {.cd = 24, .duration = 8, .eachCd = 2, .startCount = 2, .deathsCount = 2, .availablesForRent = {"a", "b"}},
      RentLogic::kSkins);
  EXPECT_TRUE(track.CanRent("a"));
  EXPECT_FALSE(track.CanRent("c"));

  track.Rent("a");
  for (int i = 0; i < 3; ++i) track.Extend();
  // A rent of 8 hours and three extensions come to 24 hours, the value of cd.
  EXPECT_NEAR(track.curTimer.Remaining(), 24 * 3600, 1);
  // The rent has two lives from deathsCount. The first death leaves one, and the second ends the
  // rent long before its time is up.
  track.PlayerDie();
  EXPECT_EQ(track.Lives(), 1);
  track.PlayerDie();
  EXPECT_FALSE(track.IsRented("a"));
  EXPECT_TRUE(track.totalTimer.isCounting());

  track.Rent("b");
  // Of the 8 hours 2 seconds are left. Resume takes up the changed start, and the 4 seconds run
  // below go past the end.
  state.StartRentTime -= 8h - 2s;
  track.Resume();
  EXPECT_TRUE(track.IsRented("b"));
  bed.Run(4);
  EXPECT_FALSE(track.IsRented("b"));
  EXPECT_EQ(state.StartWatchesCount, 0);
}

TEST_F(BedTest, RentWithoutAnOfferKeepsItsRecord) {
  bed.AddPeer("client").Do([] {
    const RentState running{
        .StartRentTime = TimeUtil::UtcNow() - 1h, .StartWatchesCount = -1, .LivesLeft = 2, .Name = "skin_a"};
    *CloudSaveManager::rentStateSkins = running;
    RentManager::Init();
    RentManager::PlayerDie();
    // Neither Init nor a death may touch the record without an offer, so both lives stay, although
    // the skin does not count as rented meanwhile.
    EXPECT_EQ(*CloudSaveManager::rentStateSkins, running);
    EXPECT_FALSE(RentManager::IsRented("skin_a"));
  });
}

TEST_F(CosmeticsTest, AStoredChoiceLosesWhatIsNotToBeHad) {
  LaunchToMenu();
  Preferences::SetString("playerSkin", "skin_gone");
  Preferences::SetString("playerGestures5", "gesture_gone");
  Preferences::SetString("playerGestures6", "gesture_dab");
  // Loading falls back to the default skin and writes "null" over the unknown gesture, while the
  // known one keeps its slot 6.
  EXPECT_EQ(PlayerProducts::LoadProducts(), "");
  EXPECT_TRUE(PlayerProducts::IsPlayerSkinDefault());
  EXPECT_EQ(Preferences::GetString("playerGestures5"), "null");
  EXPECT_EQ(PlayerProducts::SlotOf("gesture_dab"), 6);
}

TEST_F(CosmeticsTest, BundlesOpenedWhileThePicturesLoadDoNotMix) {
  LaunchToMenu();
  InAppManager& shop = **InAppManager::Instance;
  shop.OpenShop();
  // The bed does not run between the two calls, so the second bundle is asked for before the first
  // can finish loading.
  shop.OpenBundle("bundle_cool", 1);
  shop.OpenBundle("bundle_scout", 4);
  ASSERT_TRUE(bed.RunUntil([&] { return screen->Shows("BundlePanel"); }));
  EXPECT_LE(screen->Find("BundlePanel")->GetAllInTree<ShopCharacter>().size(), 7u);
}

TEST_F(CosmeticsTest, TheLockerAndTheShopFitEveryLanguage) {
  LaunchToMenu();
  for (int language = 0; language < std::ssize(Localization::kLanguages); ++language) {
    Localization::SetLanguage(language);
    InAppManager::Instance->SetupInventory();
    // The taps end by closing the last screen, so that the next language starts from the menu
    // again.
    for (const char* button :
         {"OpenLocker", "LockerGesturesTab", "LockerSkinsTab", "Back", "OpenShop", "Back", "OpenRent", "Close"}) {
      screen->Tap(button);
      bed.Run(1);
      EXPECT_EQ(ScreenDriver::TextFlaws(), std::vector<std::string>()) << button;
    }
  }
}

TEST_F(CosmeticsTest, ADamagedHudLayoutIsReplacedWithTheDefaults) {
  LaunchToMenu();
  SaveFile::Default().Save("Fire", std::string("damaged"));
  // The damaged entry has to be on disk before the next launch, which reads the same folder.
  SaveFile::Default().Flush();
  LaunchToMenu();
  EXPECT_EQ(bed.TakeErrors().size(), 1u);
  EXPECT_EQ(SaveFile::Default().Load<CustomUIParameters>("Fire").scale, Vec3(1));
}

TEST_F(BedTest, AHostPlaysAGestureToItsEnd) {
  GameBed game(bed, GameBed::kRange);
  BedPlayer host = game.Host(bed.AddPeer("host"));
  host.WakeUp();
  const auto shown = [&] {
    return host.Own<PlayerGestures>([](PlayerGestures& own) { return own.Shown() != nullptr; });
  };
  host.Own<PlayerGestures>([](PlayerGestures& own) { own.CmdPlayGesture(0); });
  EXPECT_TRUE(bed.RunUntil(shown, 1));
  EXPECT_TRUE(bed.RunUntil([&] { return !shown(); }, 4));
}

// One player, already awake, whose gestures are played by slot number. Shown gives an empty string
// while no gesture is shown.
class GesturesTest : public GameTest {
 protected:
  void Play(int slot, double seconds) {
    anna.Own<PlayerGestures>([slot](PlayerGestures& own) { own.CmdPlayGesture(slot); });
    bed.Run(seconds);
  }

  std::string Shown() {
    return anna.Own<PlayerGestures>([](PlayerGestures& own) { return own.Shown() ? own.Shown()->baseName : ""; });
  }

  BedPlayer anna = JoinAwake("Anna");
};

TEST_F(GesturesTest, WaitsForThePlayerAndSurvivesChangesDuringABreak) {
  // The gesture in slot 4 stops halfway and offers a button to go on. Another gesture played
  // during this break takes the button away and replaces it.
  Play(4, 3);
  ASSERT_TRUE(anna.screen.Shows("PlayGesture"));
  Play(0, 0.2);
  EXPECT_FALSE(anna.screen.Shows("PlayGesture"));
  Play(1, 1);
  EXPECT_EQ(Shown(), "gesture_like");

  Play(4, 3);
  anna.screen.Tap("PlayGesture");
  bed.Run(5);
  EXPECT_EQ(Shown(), "");
}

TEST_F(GesturesTest, TheWheelOpensAgainAtOnceAfterItWasClosed) {
  // The second opening comes 0.1 seconds after the closing, so a late effect of that closing would
  // show.
  for (int opening = 0; opening < 2; ++opening) {
    anna.screen.Tap("OpenGestures");
    bed.Run(0.1);
    EXPECT_TRUE(anna.screen.Shows("CloseWheel")) << opening;
    anna.screen.Tap("CloseWheel");
    bed.Run(0.1);
    EXPECT_FALSE(anna.screen.Shows("CloseWheel")) << opening;
  }
}

TEST_F(GesturesTest, ShortSlotListsAndLostRentsPlayNothing) {
  anna.Served<PlayerGestures>([](PlayerGestures& served) {
    served.ServerSetGestures(
        {.playerGestures = {"gesture_dab", "gesture_heart"}, .rentGestureLives = 1, .rentGestureId = 1});
    served.PlayerDie();
    served.CheckGestures();
  });
  // Slot 1 lost its rented gesture with its only life, and -1, 11 and 12 lie outside the list of
  // two. Slot 0 comes last because its gesture could still be showing at the next check.
  for (const int slot : {-1, 1, 11, 12, 0}) {
    Play(slot, 0.5);
    EXPECT_EQ(Shown(), slot == 0 ? "gesture_dab" : "") << slot;
  }
}

}  // namespace

}  // namespace df
