/*
 * Synthesises short sounds from recipes and checks their samples, or the reason a recipe is
 * refused.
 */
#include <gmock/gmock.h>

#include "bake/sounds/synthesis.h"

namespace df {
namespace {

Wave Make(std::string_view recipe, std::uint64_t seed = 1) {
  // The shared part "again" uses itself, for the case that must be refused; the other recipes
  // don't touch it.
  const Json json = Json::Parse(recipe), parts = Json::Parse(R"({"again": ["0: use again"]})");
  return Synthesise(DataReader(json, "recipe"), DataReader(parts, "parts"), seed);
}

TEST(SoundBakeTest, AToneHasItsPitchLengthAndPeak) {
  const Wave wave = Wave::Decode(Make(R"({"length": 0.5, "peak": -6.02, "layers": ["-20: sine 400"]})").Encode());
  int rises = 0;
  // Counts upward zero crossings, one for each period: 400 a second for half a second gives 200.
  for (std::size_t i = 1; i < wave.samples.size(); ++i) rises += wave.samples[i - 1] < 0 && wave.samples[i] >= 0;
  EXPECT_NEAR(rises, 200, 2);
  EXPECT_FLOAT_EQ(wave.Length(), 0.5f);
  const auto [lowest, highest] = std::ranges::minmax(wave.samples);
  // A peak of -6.02 decibels is half of full scale, 32768 / 2 = 16384, whatever the layer's own
  // -20 says.
  EXPECT_NEAR(std::max<int>(highest, -lowest), 16384, 5);
}

TEST(SoundBakeTest, ASeedRepeatsALoopWhoseEndsMeet) {
  constexpr std::string_view kLoop = R"({"length": 2, "loop": true, "layers": ["0: sine 40.3~45.7 | gain 0.5..1/2"]})";
  const Wave wave = Make(kLoop);
  EXPECT_EQ(wave.samples, Make(kLoop).samples);
  EXPECT_NE(wave.samples, Make(kLoop, 2).samples);
  // The last sample runs on into the first when the loop repeats, so a large step here would be
  // heard as a click.
  EXPECT_NEAR(wave.samples.back(), wave.samples.front(), 200);
}

TEST(SoundBakeTest, AFaultyLayerIsNamedWithItsReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"noise", "decibels"},         {"0: hiss", "not a stage"},           {"0: noise | low", "takes 1 to 2"},
      {"0: sine x", "not a number"}, {"0: sine 9>8@1>7@0.5", "must rise"}, {"0: use again", "uses itself"},
  };
  for (const auto& [layer, reason] : cases) {
    const std::string recipe = std::string(R"({"length": 0.1, "layers": [")") + layer + "\"]}";
    // The fault has to give the layer's index, counted from 0, along with the reason.
    EXPECT_THAT([&] { Make(recipe); }, testing::ThrowsMessage<DataError>(testing::AllOf(testing::HasSubstr("layers[0]"),
                                                                                        testing::HasSubstr(reason))));
  }
}

}  // namespace
}  // namespace df
