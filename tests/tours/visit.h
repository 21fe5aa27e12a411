#pragma once

#include "driver/screen_driver.h"
#include "game/services/start_scene.h"
#include "platform/core/content.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/screen_graph.h"
#include "rig/tour.h"

namespace df::FrontDoor {

inline constexpr double kPatience = 90;

inline GameSettings SettingsFor(const std::string& services, float timeout = 60) {
  auto settings = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");
  settings.services = services;
  settings.requestTimeout = timeout;
  return settings;
}

/// One run of the game, on the data folder of its name.
class Visit {
 public:
  Visit(Tour& tour, const GameSettings& settings, const std::string& name = "player")
      : name(name), tour(tour), peer(tour.AddViewer(name)), screen(tour.bed, peer) {
    const Peer::Scope scope = peer.Enter();
    UserFolder::Open(Folder());
    StartScene::Launch(StartScene::Role::client, settings);
  }
  ~Visit() {
    peer.Do(StartScene::Quit);
    tour.bed.RemovePeer(peer);
  }

  std::filesystem::path Folder() const { return tour.bed.Folder().Path() / name; }
  void Expect(std::string_view what, const std::function<bool()>& holds) { tour.Check(peer.Do(holds), what); }

  void Await(const std::string& state) {
    tour.WaitUntil(
        "the state " + state, [&] { return peer.Do(ScreenGraph::Current) == state; }, kPatience);
    tour.bed.Run(0.5);
  }

  void AwaitPopup(const std::string& popup) {
    tour.WaitUntil(
        "the popup " + popup, [&] { return screen.Shows(popup); }, kPatience);
    tour.bed.Run(0.3);
  }

  void Shot(std::string_view title) {
    tour.bed.Run(0.6);
    tour.Shot(peer, title);
  }

  void Choose(std::string_view dropdown, int option) {
    screen.Tap(dropdown);
    screen.Tap(fmt::format("Option{}", option));
  }

  void Play(std::string_view button) {
    screen.Tap(button);
    Await("Asleep");
    screen.Tap("WakeUp");
    Await("Play");
  }

  void Leave() {
    screen.Tap("Leave");
    Await("MainMenu");
  }

  std::string name;
  Tour& tour;
  BedPeer& peer;
  ScreenDriver screen;
};

}  // namespace df::FrontDoor
