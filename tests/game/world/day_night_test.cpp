/*
 * Checks the fog that server and clients show while `DayNightManager` moves between presets. The
 * fixture writes three presets with distinct densities and a scene that uses them, then serves it;
 * tests change the manager through `On` and read the result through `Fog`, so a density tells
 * which preset, or what blend of two, is in force.
 */
#include "game/world/sky/day_night_manager.h"
#include "platform/render/graphics.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

/// A server and clients on a range with one day, whose fog has the density 0.1, and nights of 0.2 and 0.3.
class DayNightTest : public BedTest {
 protected:
  // Presets and scene have to be written before `Serve`, which loads them. With speed 0 the time
  // stands still until a test changes it, and the straight curves make blends linear.
  DayNightTest() {
    for (const auto& [name, density] : {std::pair("day", 0.1), std::pair("night0", 0.2), std::pair("night1", 0.3)}) {
      AddContent(fmt::format("{}.json", name), fmt::format(R"({{"density": {}, "colorFog": "#808080"}})", density));
    }
    Json scene = Content::ReadJson("scenes/Range.json");
    scene["objects"].Push(
        Json::Parse(R"({"tag": "MainLight", "components": {"Light": {}, "NetworkObject": {}, "DayNightManager": {
        "disable": false, "speed": 0, "daysPresets": ["day"], "nightsPresets": ["night0", "night1"],
        "curveToNight": [[0, 0], [1, 1]], "curveToDay": [[0, 0], [1, 1]]}}})"));
    bed.Folder().Write("scenes/Range.json", scene.Dump());
    game.Serve(server);
  }

  template <class Action>
  static auto On(BedPeer& peer, Action action) {
    return peer.Do([&] { return action(*Scenes::FindComponent<DayNightManager>()); });
  }

  // Lets 0.2 s pass first, so that a change on the server reaches a client. That time counts when
  // the cycle is running.
  float Fog(BedPeer& peer) {
    bed.Run(0.2);
    return peer.Do([] { return Graphics::CurrentAtmosphere().fogDensity; });
  }

  GameBed game{bed, GameBed::kRange};
  BedPeer& server = bed.AddPeer("server");
};

TEST_F(DayNightTest, AClientFollowsTheServerThroughNightfallAndDawn) {
  On(server, [](auto& sky) { sky.FirstSetup(6, true, 0, 1); });
  BedPeer& anna = game.Join(bed.AddPeer("Anna")).peer;
  // Halfway from the day's 0.1 to the second night's 0.3, not the first night's own 0.2; the full
  // 0.3 below shows which night was chosen.
  EXPECT_FLOAT_EQ(Fog(anna), 0.2f);

  On(server, [](auto& sky) { sky.SetTimeOfDay(15); });
  EXPECT_FLOAT_EQ(Fog(anna), 0.3f);
  On(server, [](auto& sky) { sky.SetCycleSpeed(1); });
  bed.Run(2.8);
  // With the 0.2 s inside `Fog`, 3 s have passed and the fog fell by 0.05, or 1/60 a second. The
  // server is read another 0.2 s later, hence 0.25 - 0.2/60, about 0.247.
  EXPECT_NEAR(Fog(anna), 0.25, 0.005);
  EXPECT_NEAR(Fog(server), 0.247, 0.005);
}

TEST_F(DayNightTest, APresetOfTheWrongListFallsBackToTheFirst) {
  On(server, [](auto& sky) {
    sky.FirstSetup(0, true, 0, 1);
    sky.SetNight(0);
  });
  EXPECT_FLOAT_EQ(Fog(game.Join(bed.AddPeer("Anna")).peer), 0.1f);
  // Neither list has an entry 7 or -2, so the night falls back to the first, with 0.2. `SetDay(1)`
  // below is refused with an error instead, as there is one day.
  On(server, [](auto& sky) { sky.FirstSetup(0, false, 7, -2); });
  EXPECT_FLOAT_EQ(Fog(server), 0.2f);
  On(server, [](auto& sky) { sky.SetDay(1); });
  ExpectError("No such day index");
}

TEST_F(DayNightTest, OnlyAClientHasTheBunkersAndTheWatersLook) {
  On(server, [](auto& sky) { sky.FirstSetup(0, true, 0, 0); });
  BedPeer& anna = game.Join(bed.AddPeer("Anna")).peer;
  // Both flags are set on both peers: the server keeps the day's 0.1, and on the client the bunker
  // wins over the water until its flag is cleared.
  for (BedPeer* peer : {&server, &anna}) On(*peer, [](auto& sky) { sky.bunkerLight = sky.underwater = true; });
  EXPECT_FLOAT_EQ(Fog(server), 0.1f);
  EXPECT_FLOAT_EQ(Fog(anna), 0.75f);
  On(anna, [](auto& sky) { sky.flashlight = true; });
  EXPECT_FLOAT_EQ(Fog(anna), 0.25f);
  On(anna, [](auto& sky) { sky.bunkerLight = false; });
  EXPECT_FLOAT_EQ(Fog(anna), 0.3f);
  // Keeps the # and the six digits of the colour and drops what follows.
  EXPECT_EQ(anna.Do([] { return Graphics::CurrentAtmosphere().fogColor.ToHex(); }).substr(0, 7), "#61805a");
}

}  // namespace
}  // namespace df
