/*
 * Tests service code below the menu: reading times, rent offers, translated sheets and icons, and
 * the rewarded advertisement that lets a player wake up. The first four work on one peer with
 * small inputs. The last joins a game server and follows the advertisement from the tap to the
 * analytics file.
 */
#include "game/player/player_stats.h"
#include "game/player/player_sync_vars.h"
#include "game/services/ads/ads_manager.h"
#include "game/services/ar_loader.h"
#include "game/services/cloud/realtime_database_manager.h"
#include "game/services/cloud/time_util.h"
#include "game/services/menu/sheet.h"
#include "platform/localization/localization.h"
#include "platform/model/image.h"
#include "platform/storage/files.h"
#include "support/game_test.h"

namespace df {
namespace {

using namespace std::chrono;
using testing::ElementsAre;
using Rent = RealtimeDatabaseManager::Rent;
using ServicesTest = PeerTest;
using AdvertisementTest = GameTest;

TEST_F(ServicesTest, TimesAreReadInUtc) {
  const UtcTime noon = sys_days(2030y / 3 / 1) + 12h;
  // A time without a zone counts as UTC, and an offset is taken off: 15:30 at +03:30 and 07:00 at
  // -05:00 are both 12:00.
  for (const char* text :
       {"2030-03-01T12:00Z", "2030-03-01T12:00:00.000", "2030-03-01T15:30:00+03:30", "2030-03-01T07:00-05:00"}) {
    EXPECT_EQ(TimeUtil::Parse(text), noon) << text;
  }
  for (const char* text : {"soon", "2030-02-30T12:00Z", "2030-03-01T25:00Z"})
    EXPECT_FALSE(TimeUtil::Parse(text)) << text;
}

TEST_F(ServicesTest, OffersTakeThePackOfThePeriodAndFailApart) {
  // With period 7, May 21 is in the third week, and May 31 stays in pack 4 though it lies in a
  // fifth. With 14 the count runs on from March into April, and with 31 July gives 3 and November
  // 4, as quarters do.
  const std::vector<std::tuple<int, month_day, int>> cases{
      {14, March / 15, 2}, {14, April / 14, 3}, {31, November / 15, 4}, {31, July / 1, 3},
      {7, May / 7, 1},     {7, May / 21, 3},    {7, May / 31, 4}};
  for (const auto& [period, day, pack] : cases)
    EXPECT_EQ(Rent::RentObject::PackNumber(period, sys_days(2030y / day)), pack);

  Json node = Content::ReadJson("services/rent.json");
  node.Merge(Json::Parse(
      R"({"skinSpecial": "TRUE", "skinSpecialDuration": "31", "skinPack1": "a, b,", "gestureStartCount": "x"})"));
  // One unreadable number fails Init as a whole, yet the skins are still set. Spaces around names
  // are dropped, and the comma at the end leaves an empty name.
  EXPECT_FALSE(Rent::Init(node.Dump()));
  ExpectError("failed with key: gestureStartCount");
  EXPECT_THAT(Rent::Skins->availablesForRent, ElementsAre("a", "b", ""));
}

TEST_F(ServicesTest, ASheetGivesTheColumnOfTheLanguage) {
  const char* text = "1,раз,one\r\n2,два,two\nmore";
  EXPECT_THAT(Sheet::GetChangesCells(text, 2).versions, ElementsAre("1", "2"));
  // A line without commas continues the last cell of the row above. The column follows the current
  // language, as the argument 2 is the same in each call.
  EXPECT_THAT(Sheet::GetChangesCells(text, 2).changes, ElementsAre("one", "two\nmore"));
  Localization::SetLanguage(0);
  EXPECT_THAT(Sheet::GetChangesCells(text, 2).changes, ElementsAre("раз", "два"));
}

TEST_F(ServicesTest, AnIconStaysLoadedUntilItsLastUserLetsGo) {
  AddContent("pictures/a.png", Image(1, 1).EncodePng());
  const ImageRef icon("pictures/a");
  AR_Loader::GetSprite(icon);
  bed.Step();
  // This is the second use of the icon, so it takes two releases to free it. The weak pointer
  // keeps the test from holding the texture itself.
  const std::weak_ptr<Texture> texture = AR_Loader::GetSprite(icon).Value().GetTexture();
  AR_Loader::ReleaseSprite(icon);
  EXPECT_FALSE(texture.expired());
  AR_Loader::ReleaseSprite(icon);
  EXPECT_TRUE(texture.expired());
}

TEST_F(AdvertisementTest, OnlyOneWatchedToTheEndLetsThePlayerWakeUp) {
  BedPlayer anna = Join("Anna");
  anna.Served<PlayerSyncVars>([](auto& flags) { flags.needWatchAd = true; });
  bed.Run(0.5);
  anna.screen.Tap("WakeUpAds");
  bed.Run(1);
  std::string refusal;
  // Asked for while the first advertisement is still on screen, so it is refused at once and the
  // reason arrives within the call.
  anna.peer.Do([&] { AdsManager::Instance().ShowRewarded("", [&](bool, const std::string& why) { refusal = why; }); });
  EXPECT_EQ(refusal, "already showing ad");
  anna.screen.Tap("CloseAd");
  bed.Run(4);

  anna.screen.Tap("WakeUpAds");
  bed.Run(4);
  anna.WakeUp();
  // Exactly two entries: the one closed early and the one watched to its end. The refused request
  // leaves none.
  EXPECT_THAT(*Files::Read(game.FolderOf("Anna") / "analytics.txt"),
              testing::MatchesRegex("[^ ]+ ad_rewarded_die_notWatched\n[^ ]+ ad_rewarded_die_watched\n"));
}

}  // namespace
}  // namespace df
