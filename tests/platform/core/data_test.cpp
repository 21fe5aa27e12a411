/*
 * Loads small JSON assets into a described type and writes records back out. The fixture's content
 * folder stands for the game's data, so each test adds the files it needs before it loads them.
 * Failures are checked by their message, which has to lead an author to the file and field at
 * fault.
 */
#include "platform/core/data_asset.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

enum class Mood { calm, angry };

struct Beast : DataAsset {
  // The names given here serve reading and writing alike, and they appear in error messages.
  static void Describe(Type<Beast>& type) {
    type.Field("mood", &Beast::mood);
    type.Field("legs", &Beast::legs);
    type.Field("prey", &Beast::prey);
    type.Field("born", &Beast::born);
    type.Field("tricks", &Beast::tricks);
    type.Field("weights", &Beast::weights);
  }

  Mood mood = Mood::calm;
  std::uint8_t legs = 4;
  const Beast* prey = nullptr;
  std::int64_t born = 0;
  // Optional, so that a list that was never given stays distinct from an empty one.
  std::optional<std::vector<std::string>> tricks;
  std::map<std::uint32_t, float> weights;
};

using DataTest = PeerTest;

TEST_F(DataTest, AssetsIncludeAndNameEachOther) {
  AddContent("biped.json", R"({"legs": 2, "mood": "calm"})");
  // The included file supplies the legs, and the mood written here wins over its "calm".
  AddContent("hawk.json", R"({"include": "biped", "mood": "angry", "prey": "snake"} // a comment)");
  AddContent("snake.json", R"({"prey": "hawk"})");
  const Beast& hawk = DataAsset::Load<Beast>("hawk");
  EXPECT_EQ(hawk.legs, 2);
  EXPECT_EQ(hawk.mood, Mood::angry);
  // The two name each other, so the loop must close on the same object rather than load the hawk
  // again.
  EXPECT_EQ(hawk.prey->prey, &hawk);
  // The path leaves the folder and returns to a file that exists, yet it must be refused.
  EXPECT_FALSE(Content::Exists("../" + fixtures.Path().filename().string() + "/hawk.json"));
}

TEST_F(DataTest, WrongDataNamesTheFileThePlaceAndTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"wings": 2})", "bad.json: wings: no such field"},
      {R"({"tricks": ["sit", 3]})", "bad.json: tricks[1]: expected a text, found a whole number"},
      {R"({"legs": 300})", "bad.json: legs: must lie between 0 and 255"},
      {R"({"mood": "sad"})", R"(bad.json: mood: "sad" is not one of calm, angry)"},
      {R"({"prey": "dodo"})", "bad.json: prey: dodo.json: no such file"},
      {"{\n\"legs\": }", "bad.json: parse error at line 2"},
      {R"({"include": "bad"})", "includes itself"},
  };
  for (const auto& [text, message] : cases) {
    // The same name is written anew each time, so a failed load must leave nothing behind for the
    // next case.
    AddContent("bad.json", text);
    EXPECT_THAT([] { DataAsset::Load<Beast>("bad"); }, ThrowsMessage<DataError>(HasSubstr(message)));
  }
  EXPECT_THROW(Json::Parse(std::string(100'000, '[')), DataError);
}

TEST_F(DataTest, SavedRecordsComeBackExactly) {
  Beast beast;
  // Far above 2^53, so a trip through a double would lose the final 1.
  beast.born = 638'000'000'000'000'001;
  // The key fits 32 bits only without a sign.
  beast.weights = {{4'000'000'000, 0.1f}};
  const auto reload = [&] { return FromJson<Beast>(Json::Parse(ToJson(beast).Dump(true)), "save"); };
  EXPECT_EQ(reload().born, beast.born);
  EXPECT_EQ(reload().weights, beast.weights);
  EXPECT_FALSE(reload().tricks);
  beast.tricks.emplace();
  EXPECT_EQ(reload().tricks, beast.tricks);
  // A float is written in its shortest form, not widened to 0.10000000149.
  EXPECT_THAT(ToJson(beast).Dump(), HasSubstr(":0.1}"));
}

}  // namespace
}  // namespace df
