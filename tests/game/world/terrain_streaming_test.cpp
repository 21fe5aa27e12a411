/*
 * Four small tiles are streamed around a moving player, with full scenes close by and impostors
 * further out. The fixture writes the scenes as content, loads a world holding manager and loader,
 * and then hands the manager its tiles; the tests move the player and compare the active roots.
 * Manager events are collected in heard and progress, so the order of their arrival can be checked
 * too.
 */
#include "game/world/land/terrain_loader_manager.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain_loader.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;

/// A row of four tiles of 100 m along X, each with one object. The first lies over the bunker.
class TerrainStreamingTest : public PeerTest {
 protected:
  TerrainStreamingTest() {
    // Tile i is centred at 100 * i and reaches 50 m to each side, so tile 3 covers 250 to 350. The
    // loader's squares around the player are 40 m wide for full tiles and 240 m for impostors.
    Json tiles;
    for (int i = 0; i < 4; ++i) {
      const std::string scene = i == 0 ? "Terrain_4_1-20210611 - 170510" : fmt::format("Terrain_{}_0", i);
      AddContent("scenes/" + scene + ".json", fmt::format(R"({{"objects": [{{"name": "near{}"}}]}})", i));
      AddContent(fmt::format("scenes/far{}.json", i), fmt::format(R"({{"objects": [{{"name": "far{}"}}]}})", i));
      tiles.Push(Json::Parse(
          fmt::format(R"({{"scene": "{}", "impostor": "far{}", "bounds": {{"center": [{}, 0, 0], "size": 100}}}})",
                      scene, i, i * 100)));
    }
    AddContent("scenes/Bunker1.json", R"({"objects": []})");
    AddContent("scenes/world.json", R"({"objects": [{"components": {"TerrainLoaderManager": {}}},
        {"name": "player", "components": {"TerrainLoader": {"regular": {"size": 40}, "impostor": {"size": 240}}}}]})");
    Scenes::Load("world");
    manager = TerrainLoaderManager::Instance();
    manager->SetTerrainSceneStorage(FromJson<std::shared_ptr<TerrainSceneStorage>>(
        Json::Members{{"useOriginShift", true}, {"tiles", tiles}}, "tiles"));
    player = Scenes::FindObject("player");
    loader = player->Get<TerrainLoader>();
    loader->loadMode = TerrainLoader::LoadMode::runtimeAlways;
    manager->OnLoadProgressEnded.Add([this] { heard.push_back("ended"); });
    manager->OnLoadProgressTimeOut.Add(
        [this](const auto& missing) { heard.push_back("missing " + missing.at(0)->Name()); });
    manager->OnLoadProgressUpdated.Add([this](float now) { progress = now; });
  }

  static std::set<std::string> Shown() {
    std::set<std::string> names;
    for (const Ref<Object>& root : Scenes::Roots()) {
      // Tiles that are cached but hidden have inactive roots and are left out, as is the main
      // scene with the player. The set sorts the names, so expectations are alphabetical and say
      // nothing about load order.
      if (root->Active() && &root->GetScene() != &Scenes::Main()) names.insert(root->Name());
    }
    return names;
  }

  void GoTo(float x) {
    player->SetPosition({x, 0, 0});
    bed.Run(3);
  }

  Ref<TerrainLoaderManager> manager;
  Ref<Object> player;
  Ref<TerrainLoader> loader;
  std::vector<std::string> heard;
  // Stays at -1 until the first update, since 0 is a value that an update can bring.
  float progress = -1;
};

TEST_F(TerrainStreamingTest, TilesComeNearestFirstAndImpostorsStandInForTheRest) {
  std::vector<std::string> order;
  Scenes::SceneLoaded().Add(manager.Get(), [&order](Scene& scene) { order.push_back(scene.Name()); });
  GoTo(290);
  // At 290 the full square spans 270 to 310 and touches tile 3 alone; the impostor square spans
  // 170 to 410 and touches tiles 2 and 3. The impostor of tile 3 comes before its full scene, to
  // be replaced by it.
  EXPECT_THAT(order, ElementsAre("far3", "Terrain_3_0", "far2"));
  EXPECT_THAT(Shown(), ElementsAre("far2", "near3"));
  GoTo(200);
  EXPECT_THAT(Shown(), ElementsAre("far1", "far3", "near2"));
  order.clear();
  GoTo(290);
  EXPECT_THAT(Shown(), ElementsAre("far2", "near3"));
  // Coming back loads nothing, because the scenes were hidden and kept rather than unloaded.
  EXPECT_THAT(order, testing::IsEmpty());
}

TEST_F(TerrainStreamingTest, CachedTilesExpireExceptOverTheLoadedBunker) {
  Scenes::Load("Bunker1", Scenes::Mode::additive);
  // At 50 the player stands on the border of tiles 0 and 1, so both get loaded and then cached by
  // the move to 300.
  GoTo(50);
  GoTo(300);
  // With the 3 seconds of GoTo, tile 1 has been away for 293 seconds and is still held; at 308 it
  // is gone. Tile 0 outlives it while Bunker1 is loaded.
  bed.Run(290, 0.5);
  EXPECT_TRUE(Scenes::IsLoaded("Terrain_1_0"));
  bed.Run(15, 0.5);
  EXPECT_FALSE(Scenes::IsLoaded("Terrain_1_0"));
  EXPECT_TRUE(Scenes::IsLoaded("Terrain_4_1-20210611 - 170510"));
  Scenes::Unload("Bunker1");
  // With the bunker gone, a direct call drops the overdue tile without waiting for the next
  // regular pass.
  manager->UpdateCaching();
  EXPECT_FALSE(Scenes::IsLoaded("Terrain_4_1-20210611 - 170510"));
}

TEST_F(TerrainStreamingTest, AWaveEndsOnceAfterItsHoldBack) {
  GoTo(100);
  manager->StartTrackingProgress();
  bed.Run(0.9);
  // Everything around 100 is loaded already, yet the end is held back: nothing is heard after 0.9
  // seconds, and by 1.9 the wave has ended once.
  EXPECT_EQ(progress, -1);
  bed.Run(1);
  EXPECT_EQ(progress, 1);
  EXPECT_THAT(heard, ElementsAre("ended"));

  GoTo(5000);
  manager->StartTrackingProgress();
  bed.Run(2);
  // No tile lies near 5000, so the wave has nothing to load; it reports 0 and still ends.
  EXPECT_EQ(progress, 0);
  EXPECT_THAT(heard, ElementsAre("ended", "ended"));
}

TEST_F(TerrainStreamingTest, ATileThatNeverComesTimesTheWaveOut) {
  // Replaces the content of tile 3 with a description that fails to load, so the wave waits for a
  // scene that cannot arrive.
  AddContent("scenes/Terrain_3_0.json", R"({"objects": [{"wrong": 1}]})");
  GoTo(300);
  ExpectError("wrong");
  manager->StartTrackingProgress();
  bed.Run(9.9);
  EXPECT_FALSE(manager->IsTimeout());
  bed.Run(20);
  EXPECT_EQ(progress, 0.5);
  // The timeout names the missing tile first, and the wave is then ended all the same, so
  // listeners for the end are not left waiting.
  EXPECT_THAT(heard, ElementsAre("missing Terrain_3_0", "ended"));
}

TEST_F(TerrainStreamingTest, AfterAJumpTheTilesAroundTheNewPlaceComeAtOnce) {
  loader->refreshRate = {.minDistance = 50, .maxDistance = 300, .minDelay = 100, .maxDelay = 20000};
  GoTo(0);
  // Three steps of 10 m stay below minDistance even when added up, whereas the later jump covers
  // 270 m.
  for (const float step : {10.f, 20.f, 30.f}) {
    player->SetPosition({step, 0, 0});
    bed.Run(0.1);
  }
  EXPECT_THAT(Shown(), ElementsAre("far1", "near0")) << "a walk keeps the far tiles waiting";
  player->SetPosition({300, 0, 0});
  bed.Run(1);
  EXPECT_THAT(Shown(), ElementsAre("far2", "near3"));
}

TEST_F(TerrainStreamingTest, TheWorldMovesBackUnderAPlayerWhoGoesTooFar) {
  player->Add<FloatingOrigin>().threshold = 250;
  GoTo(240);
  GoTo(300);
  // 240 is within the threshold of 250, but 300 exceeds it: the player is put back at zero, the
  // origin takes over the 300, and the content of tile 3 shifts by -300.
  EXPECT_EQ(player->Position(), Vec3());
  EXPECT_EQ(manager->GetOrigin(), Vec3(300, 0, 0));
  EXPECT_EQ(Scenes::FindObject("near3")->Position(), Vec3(-300, 0, 0));
  manager->SetOrigin({300, 40, 0});
  EXPECT_EQ(player->Position(), Vec3());
}

}  // namespace
}  // namespace df
