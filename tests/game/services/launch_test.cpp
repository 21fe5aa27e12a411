/*
 * Launches the client in good and bad conditions and checks what it shows, stores and reports.
 * Most tests launch once to fill the data folder, change what the backend serves or what the
 * folder holds, and launch again on the same folder. The settings and the served content carry
 * over between launches within a test, so the order of changes matters. Expected errors are taken
 * from the bed, often with their exact number and order.
 */
#include "services/launch_test.h"

#include "game/interface/menu/menu_popups.h"
#include "game/services/additional_downloads.h"
#include "game/services/cloud/cloud_save_manager.h"
#include "game/services/cloud/time_util.h"
#include "game/services/menu/changelog.h"
#include "game/services/menu/main_menu_entry.h"
#include "game/services/simple_save_load.h"
#include "game/session/listing/server_list_entry.h"
#include "platform/localization/localization.h"
#include "platform/net/network.h"
#include "platform/online/cloud.h"
#include "platform/online/online.h"
#include "platform/scene/scene.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "platform/ui/label.h"
#include "platform/ui/popup.h"

namespace df {
namespace {

using testing::HasSubstr;

TEST_F(LaunchTest, OfflineItAsksNoServiceAndGoesOnOnceTheConsentIsAnswered) {
  settings.device = {.reachability = DeviceSettings::Reachability::none, .locale = "pt_BR.UTF-8"};
  // With the backend gone and no network, the launch still has to reach the menu. The locale
  // decides the language of the message expected at the end.
  backend.reset();
  settings.addresses.serverList = settings.services = "";
  Launch();
  bed.Run(30);
  EXPECT_EQ(ScreenGraph::Current(), "Start");
  screen->Tap("Consent/No");
  bed.Run(5);
  EXPECT_EQ(ScreenGraph::Current(), "MainMenu");
  EXPECT_FALSE(client->HasLogged("Time"));
  screen->Tap("SinglePlayer");
  bed.Run(0.3);
  EXPECT_TRUE(screen->Reads("Conecte-se à internet"));
}

TEST_F(LaunchTest, NoQuestionCoversTheConsentWhileItWaitsForItsAnswer) {
  Launch();
  // Half a minute is ample time for a question to appear, so its absence shows that it waits for
  // the consent.
  bed.Run(30);
  EXPECT_TRUE(Popup::IsVisible("Consent"));
  EXPECT_FALSE(Popup::IsVisible("QuestionPopup"));
  screen->Tap("Consent/Yes");
  EXPECT_TRUE(bed.RunUntil([] { return Popup::IsVisible("QuestionPopup"); }, 10)) << "the map's download is asked";
  EXPECT_FALSE(Popup::IsVisible("Consent"));
}

TEST_F(LaunchTest, ABadManifestLeavesTheCachedArchiveInUse) {
  LaunchToMenu();
  const std::string hash = Preferences::GetString("surfaceHash");
  // The first launch has cached the archive and stored its hash. The second one meets this
  // manifest, reports it twice, and has to load the cached data while keeping the old hash.
  AddContent("content/navmesh-surface.manifest", "too\nshort");
  LaunchToMenu();
  EXPECT_THAT(bed.TakeErrors(), testing::ElementsAre(HasSubstr("Hash is not valid"), HasSubstr("checking hash error")));
  EXPECT_EQ(Preferences::GetString("surfaceHash"), hash);
  EXPECT_TRUE(AdditionalDownloads::russiaNBData);
  EXPECT_THAT(*Files::Read(folder / "SignInLogs.txt"),
              testing::ContainsRegex("ERROR \\[[-0-9 :]+\\]Hash is not valid\n"));
}

TEST_F(LaunchTest, ACutOffArchiveIsReportedAndNotCached) {
  const std::string archive = Content::Read("content/navmesh-surface");
  // The manifest still describes the whole archive, which is now two bytes longer than the one
  // served.
  AddContent("content/navmesh-surface", archive.substr(0, archive.size() - 2));
  LaunchToMenu();
  ExpectError("Singleplayer data loading error: The archive is damaged");
  EXPECT_FALSE(SimpleSaveLoad::Instance->singleplayerLoaded);
  EXPECT_FALSE(std::filesystem::exists(folder / "cache/archives/navmesh-surface"));
}

// The marker lets the menu start single player at once, so it goes with the data, whoever empties the cache.
TEST_F(LaunchTest, TheSinglePlayerMarkerGoesWithTheCachedArchive) {
  // The round from outside must come second: it leaves the network off, and a later round could
  // not download the archive again. Without the network the last launch cannot restore the data
  // and set the marker anew.
  for (const bool fromOutside : {false, true}) {
    LaunchToMenu();
    ASSERT_TRUE(SimpleSaveLoad::Instance->singleplayerLoaded);
    if (fromOutside) {
      std::filesystem::remove_all(folder / "cache/archives");
      settings.device.reachability = DeviceSettings::Reachability::none;
      LaunchToMenu();
    } else {
      AdditionalDownloads::Instance->ClearAllCache();
    }
    EXPECT_FALSE(SimpleSaveLoad::Instance->singleplayerLoaded) << fromOutside;
    EXPECT_EQ(Preferences::GetInt("singleplayerLoaded"), 0) << fromOutside;
  }
}

TEST_F(LaunchTest, ANewMapVersionReplacesTheCachedPicture) {
  LaunchToMenu();
  AddContent("content/map_2048.ini", "version: 2");
  // The sizes tell the pictures apart: the first launch cached one 2 pixels wide, and this one is
  // 4 wide.
  AddContent("content/map_2048.png", Image(4, 4).EncodePng());
  LaunchToMenu();
  EXPECT_EQ(Image::Decode(*Files::Read(folder / "cache/images/map_2048.png"), "").width, 4);
  EXPECT_EQ(Preferences::GetInt("MinimapVersion"), 2);
}

TEST_F(LaunchTest, TheClockCountsFromTheMomentOfTheAnswer) {
  const auto machine = [] { return std::chrono::system_clock::now(); };
  LaunchToMenu();
  // Moves the bed's time on by an hour while the machine's clock hardly advances. The answer must
  // bring UtcNow back to within 2 seconds of the machine, so an hour counted twice would fail.
  bed.Run(3600, 60);
  const auto before = machine();
  TimeUtil::InitializeTime();
  ASSERT_TRUE(bed.RunUntil([] { return !TimeUtil::isInitilizing; }));
  EXPECT_GT(TimeUtil::UtcNow(), before - std::chrono::seconds(2));
  EXPECT_LT(TimeUtil::UtcNow(), machine() + std::chrono::seconds(2));
}

TEST_F(LaunchTest, AChangeWhoseWriteFailsIsWrittenLater) {
  LaunchToMenu();
  RentState& state = CloudSaveManager::rentStateGestures;
  CloudSaveManager::SaveRent(1);
  bed.Run(4);  // leaves a report of success behind

  // Every write now goes to an address that fails. Two or more errors within 3 seconds show that
  // the write is tried again.
  Online::Settings().cloudUrl += "/nowhere";
  state = {.StartRentTime = Clock::Utc(), .LivesLeft = 2, .Name = "wave", .RentedObjects = {{"wave", Clock::Utc()}}};
  // This has to be a copy, because state refers to the live record that the next launch loads
  // anew.
  const RentState wanted = state;
  CloudSaveManager::SaveRent(1);
  bed.Run(3);
  EXPECT_THAT(bed.TakeErrors(), testing::SizeIs(testing::Ge(2)));
  Online::Settings().cloudUrl = backend->Url();
  // SaveRent is not called again: the pending change has to be written by itself once the address
  // works.
  bed.Run(3);
  bed.TakeErrors();

  LaunchToMenu();
  EXPECT_EQ(*CloudSaveManager::rentStateGestures, wanted);
}

TEST_F(LaunchTest, ADamagedRentFailsTheLoadOnceBothHaveAnsweredAndASecondLoadIsTurnedAway) {
  LaunchToMenu();
  bed.Run(3);  // whatever the menu changed has been written
  // The text breaks off in the middle of the JSON object. An earlier write still under way could
  // replace it, hence the wait above.
  const HttpCall damaging = GameServices::WriteSavedGame("rentSaveGestures", "{\"_livesLeft\": ");
  ASSERT_TRUE(bed.RunUntil([&] { return damaging.Done(); }));
  const RentState gestures = CloudSaveManager::rentStateGestures;

  std::vector<bool> first, second;
  CloudSaveManager::InitLoad([&](bool ok) { first.push_back(ok); });
  CloudSaveManager::InitLoad([&](bool ok) { second.push_back(ok); });
  // The second load is refused within the call itself, before the bed runs, and the first one goes
  // on undisturbed.
  EXPECT_THAT(second, testing::ElementsAre(false));
  ASSERT_TRUE(bed.RunUntil([&] { return !first.empty(); }));
  // Leaves time for a callback that would wrongly come twice. The failed load must also keep the
  // gestures' record as it was.
  bed.Run(1);
  EXPECT_THAT(first, testing::ElementsAre(false));
  EXPECT_THAT(bed.TakeErrors(), testing::ElementsAre(HasSubstr("CloudSave rent load data failed")));
  EXPECT_EQ(*CloudSaveManager::rentStateGestures, gestures);
}

TEST_F(LaunchTest, AnErrorPageIsNoNewsAndAnotherVersionIsTold) {
  settings.addresses.news = backend->Url() + "/nowhere";
  // The privacy page stands in for a version text that differs from the client's own.
  settings.addresses.version = backend->Url() + "/privacy";
  LaunchToMenu();
  EXPECT_FALSE(screen->Shows("News") || Preferences::Has("PrevNews"));
  EXPECT_TRUE(screen->Shows("OldVersion"));
}

TEST_F(LaunchTest, OnlyASoundRowCanBeJoinedAndAFailedJoinReturnsToTheMenu) {
  LaunchToMenu();
  // Adds a row to the server list with the given scene in its extras, then refreshes the list and
  // selects the row.
  const auto listAndChoose = [&](const std::string& scene) {
    Http::Send(HttpRequest::PostForm(backend->Url() + "/add", {{"serverKey", settings.listKey},
                                                               {"serverUuid", "a"},
                                                               {"serverPort", "9"},
                                                               {"serverPlayers", "0"},
                                                               {"serverCapacity", "0"},
                                                               {"serverExtras", scene}}));
    bed.Run(6);
    screen->Tap("Refresh");
    bed.Run(0.2);
    screen->Tap("Server");
  };
  screen->Tap("Multiplayer");
  listAndChoose("MainMenu");
  EXPECT_FALSE(screen->Shows("Join"));
  // The right scene makes the row joinable, but no game server was started for it, so the join has
  // to run out of time and lead back to the menu.
  listAndChoose(Network::Settings().onlineScene);
  screen->Tap("Join");
  ASSERT_TRUE(bed.RunUntil([&] { return screen->Shows("InfoPopup"); }, 70));
  EXPECT_TRUE(screen->Reads(Localization::Get("UI/Error/CantConnect")));
  EXPECT_EQ(ScreenGraph::Current(), "MainMenu");
  EXPECT_TRUE(MainMenuEntry::mainMenuLoaded);
  EXPECT_THROW(ServerListReply::Parse(R"({"count": 2})"), DataError);
}

TEST_F(LaunchTest, OnlyATrapsMessageShowsAndTheReviewIsAskedOnceAfterADay) {
  LaunchToMenu();
  Files::Write(folder / "inbox/1.json", R"({"body": "Sale"})");
  // Only this message has a trap key. The key's presence is enough, as its value is empty.
  Files::Write(folder / "inbox/2.json", R"({"body": "Tripped", "additionalData": {"trap": ""}})");
  bed.Run(2);
  EXPECT_EQ(screen->Text("PhoneNotPopup"), "Tripped");

  // The review is due a day later and appears after a failed connection, behind the message closed
  // with Ok. Once answered, it stays away after the next failure.
  Clock::StepWallTimeFrom(Clock::Utc() + std::chrono::hours(24));
  MainMenuEntry::ConnectError();
  bed.Run(0.3);
  screen->Tap("Ok");
  screen->Tap("Review/Yes");
  MainMenuEntry::ConnectError();
  EXPECT_FALSE(screen->Shows("Review"));
}

TEST_F(LaunchTest, AChangelogThatRunsOnShowsItsNewestVersionsAndTheirFirstLines) {
  std::string rows, lines;
  // Puts a backslash and an n into the JSON text, which the parser turns into a line break; a raw
  // one is not allowed inside a JSON string.
  for (int line = 0; line < 500; ++line) lines += "\\n";
  for (int version = 0; version < 3000; ++version)
    rows += fmt::format(R"({}["{}", "a{}", "b"])", version ? "," : "", version, lines);
  AddContent("services/changelog.json", R"({"rows": [)" + rows + "]}");
  LaunchToMenu();
  Scenes::FindComponents<Changelog>().front()->ShowChangelogPopup();
  bed.Run(2);
  const std::vector<Ref<ChangelogItem>> shown = Scenes::FindComponents<ChangelogItem>();
  // Of 3000 versions the newest 60 are shown, 2999 down to 2940, so 2939 is the first left out.
  // The label count shows that the 500 lines of an entry are cut as well.
  ASSERT_EQ(shown.size(), 60);
  EXPECT_TRUE(screen->Reads("2999"));
  EXPECT_FALSE(screen->Reads("2939"));
  EXPECT_LT(shown.front()->GetObject().GetAllInTree<Label>().size(), 70);
}

}  // namespace
}  // namespace df
