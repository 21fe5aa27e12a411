#pragma once

#include "driver/screen_driver.h"
#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/services/start_scene.h"
#include "gamebed/belongings.h"
#include "platform/core/content.h"
#include "platform/localization/localization.h"
#include "platform/net/network_object.h"
#include "platform/scene/scene.h"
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

/// Drags a tile onto a cell of another grid, as a finger does: it moves a little first, so that the drag begins.
inline void DragTile(ScreenDriver& screen, std::string_view tile, std::string_view target) {
  const int finger = screen.Press(tile);
  screen.MoveBy(finger, {20, 20});
  screen.MoveTo(finger, screen.CenterOf(target));
  screen.Lift(finger);
}

/// The buildings that stand on the peer.
inline std::vector<Ref<BuildingBase>> AllBuildings(BedPeer& peer) {
  return peer.Do([] { return Scenes::FindComponents<BuildingBase>(); });
}

/// Opens the construction wheel and picks the construction of that name, whose preview then follows the view.
inline void ChooseOnTheWheel(Tour& tour, ScreenDriver& screen, BedPeer& peer, const std::string& name) {
  screen.Tap("OpenConstructions");
  tour.bed.Run(0.6);
  tour.WaitUntil("the wheel opens", [&] { return screen.Shows("ConstructionWheel"); });
  const int category = peer.Do([&] {
    for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
      if (entry->AssetName() == "constructions/" + name) return entry->ID;
    }
    throw std::runtime_error("No construction " + name);
  });
  // The sectors are drawn on the wheel, which takes the finger wherever it lands.
  const int finger = screen.PressAt(screen.CenterOf(fmt::format("Sector{}/Face", category)));
  tour.bed.Run(0.3);
  screen.Lift(finger);
  tour.WaitUntil("the preview follows the view",
                 [&] { return peer.Do([] { return ConstructManager::curMarkupId != -1; }); });
  tour.bed.Run(0.5);
}

/// The index and time of the building's panel button that takes that kind of item (that many of it, if given), or that
/// reads so, as the peer shows the panel.
inline std::pair<int, float> PanelAction(BedPeer& peer, const BuildingBase& building, const std::string& what,
                                         int count = 0) {
  return peer.Do([&] {
    const Ref<NetworkObject> copy = NetworkObject::Find(building.ObjectId());
    const std::vector<BuildingBase::BuildingAction> actions = copy->Get<BuildingBase>()->GetActions();
    for (int i = 0; i < std::ssize(actions); ++i) {
      const bool fits = actions[i].item
                            ? NameOfKind(*actions[i].item) == what && (count == 0 || actions[i].count == count)
                            : actions[i].name == Localization::Get("UI/GameBuild/" + what);
      if (fits) return std::pair(i, actions[i].time);
    }
    throw std::runtime_error("The panel offers nothing for " + what);
  });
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
