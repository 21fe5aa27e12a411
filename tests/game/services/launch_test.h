/*
 * Gives tests a backend, a data folder and a client that can be launched repeatedly. The
 * constructor fills in the served content, Launch replaces the client, and LaunchToMenu also
 * answers the questions. Folder and backend outlive each client, so a new launch finds what the
 * last one stored.
 */
#pragma once

#include "backend/backend.h"
#include "driver/screen_driver.h"
#include "game/services/start_scene.h"
#include "platform/model/image.h"
#include "platform/navigation/nav_data.h"
#include "platform/storage/archive.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/screen_graph.h"
#include "support/peer_test.h"

namespace df {

/// A real client against real services, which offer tiny downloads and no news. It can be launched again and again on
/// one data folder.
class LaunchTest : public BedTest {
 protected:
  LaunchTest() {
    const std::string archive = Archive{{{"navmesh-surface", NavData().Encode()}}}.Encode();
    AddContent("content/navmesh-surface", archive);
    // Made from the same archive text, so that the two match until a test replaces one of them.
    AddContent("content/navmesh-surface.manifest", Archive::Manifest("navmesh-surface", archive));
    AddContent("content/map_2048.png", Image(2, 2).EncodePng());
    AddContent("content/map_2048.ini", "version: 1");
    AddContent("services/news.json", R"({"rows": []})");
    settings.services = backend->Url();
    settings.requestTimeout = 60;
  }

  void Launch() {
    // The driver and the scope belong to the old client and have to go before it is removed.
    screen.reset();
    scope.reset();
    if (client) bed.RemovePeer(*client);
    client = &bed.AddPeer("client");
    scope.reset(new Peer::Scope(client->Enter()));
    screen.emplace(bed, *client);
    UserFolder::Open(folder);
    StartScene::Launch(StartScene::Role::client, settings);
  }

  /// Says yes to every question on the way.
  void LaunchToMenu() {
    Launch();
    // Gives up after 200 rounds, at most 40 seconds of waiting.
    for (int i = 0; i < 200 && ScreenGraph::Current() != "MainMenu"; ++i)
      screen->Shows("Yes") ? screen->Tap("Yes") : bed.Run(0.2);
    ASSERT_EQ(ScreenGraph::Current(), "MainMenu");
    bed.Run(2);
  }

  const std::filesystem::path folder = fixtures.Path() / "client";
  GameSettings settings = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");
  // Needs settings for its list key, so it must be declared after them.
  std::optional<Backend> backend{Backend::Options{.folder = fixtures.Path() / "accounts", .listKey = settings.listKey}};
  BedPeer* client = nullptr;
  std::unique_ptr<Peer::Scope> scope;
  std::optional<ScreenDriver> screen;
};

}  // namespace df
