/*
 * Checks the game's own texts for matching placeholders, then uses small text files of its own to
 * test fallbacks and formatting. The current language is shared state that lookups read, so each
 * check sets it or counts on the one in force.
 */
#include "platform/localization/localization.h"

#include "support/peer_test.h"

namespace df {
namespace {

using LocalizationTest = PeerTest;

// Sets bit i when "{i}" occurs, so "{1} of {0}" gives 3. Order and repeats do not matter, as
// translations may move their places.
int PlacesIn(const std::string& text) {
  int places = 0;
  for (int i = 0; i < 10; ++i) places |= (text.find(fmt::format("{{{}}}", i)) != text.npos) << i;
  return places;
}

// Loading logs an error for a key that lacks a language or is written twice, which fails the test.
TEST_F(LocalizationTest, EveryTextOfTheGameHasEveryLanguageWithTheSamePlaces) {
  ASSERT_FALSE(Localization::Keys().empty());
  for (const std::string& key : Localization::Keys()) {
    Localization::SetLanguage(Localization::kEnglish);
    const int places = PlacesIn(Localization::Get(key));
    for (int language = 0; language < std::ssize(Localization::kLanguages); ++language) {
      Localization::SetLanguage(language);
      EXPECT_EQ(PlacesIn(Localization::Get(key)), places) << key << " in " << Localization::kLanguages[language].code;
    }
  }
}

TEST_F(LocalizationTest, AMissingTranslationIsReportedAndSparesTheOtherKeys) {
  // "Short" has too few languages and falls back to its key, while a single text serves every
  // language.
  AddContent("texts/test.json", R"({"Short": ["a", "b"], "Fine": "same"})");
  EXPECT_EQ(Localization::Get("Fine"), "same");
  EXPECT_EQ(Localization::Get("Short"), "Short");
  ExpectError("texts/test.json: Short");
}

TEST_F(LocalizationTest, FormatsInTheChosenLanguageWithoutReadingItsArguments) {
  AddContent("texts/test.json", R"({"Of": ["{1} из {0}", "{0} of {1} {2}", "v", "t", "p", "b", "s", "z"]})");
  int changes = 0;
  Localization::LanguageChanged().Add([&] { ++changes; });
  // The argument "{1}" is put in as it stands and not filled again, and "{2}" stays because it has
  // no argument.
  EXPECT_EQ(Localization::Format("Of", "{1}", 2.5f), "{1} of 2.5 {2}");
  // Only the first call changes anything: 0 is already chosen, and 8 and -1 lie outside the eight
  // languages.
  for (const int index : {*Localization::FindLanguage("ru_RU.UTF-8"), 0, 8, -1}) Localization::SetLanguage(index);
  EXPECT_EQ(Localization::Format("Of", 1, 2), "2 из 1");
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace df
