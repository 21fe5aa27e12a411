#include "game/building/construct_manager.h"
#include "game/building/types/building_bear_trap.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/items_database.h"
#include "gamebed/belongings.h"
#include "platform/scene/scene.h"
#include "rig/tour.h"

// Traps laid by touch: a bear trap that catches a player, set from its menu and let go by setting it again.

namespace df {
namespace {

const Vec3 kTrap{0, 0, -4};

class Trapper {
 public:
  Trapper(Tour& tour, BedPlayer player) : tour(tour), player(std::move(player)) {}

  void Tap(std::string_view widget, double seconds = 0.5) {
    player.screen.Tap(widget);
    tour.bed.Run(seconds);
  }

  void Shot(const std::string& what) { tour.Shot(player.peer, player.peer.Name() + "-" + what); }

  /// Awake, with a bag to carry what is handed out.
  void Prepare() {
    player.WakeUp();
    Give(player, "hiking_pack");  // goes into the hands, so that the next is worn
    Give(player, "school_bag");
  }

  /// Chooses the construction on the wheel, places its blueprint where the view rests, and builds it.
  void Construct(const std::string& name, Vec3 at) {
    const int sector = player.peer.Do([&] {
      const auto& all = ItemsDatabase::_instance->constructions;
      for (int i = 0; i < std::ssize(all); ++i) {
        if (all[i]->AssetName() == "constructions/" + name) return i;
      }
      return -1;
    });
    player.LookAt(at);
    Tap("OpenConstructions");
    tour.WaitUntil("the wheel opens", [&] { return player.screen.Shows("ConstructionWheel"); });
    // The wheel answers the angle of a finger anywhere on it.
    const int finger = player.screen.PressAt(player.screen.CenterOf(fmt::format("Sector{}/Face", sector)));
    tour.bed.Run(0.3);
    player.screen.Lift(finger);
    tour.WaitUntil(name + "'s preview follows the view", [&] {
      return player.peer.Do([] { return ConstructManager::curMarkupId != -1 && *ConstructManager::canBuild; });
    });
    Tap("Build");
    tour.WaitUntil("the blueprint offers to be built", [&] { return player.screen.Shows("BuildAction0"); });
    Tap("BuildAction0", 1);
  }

  /// Looks away, then at a building, and waits for its menu to offer that.
  void Offered(Vec3 at, const std::string& words) {
    player.LookAt(at + Vec3(0, 3, 0));
    tour.bed.Run(0.3);
    player.LookAt(at);
    tour.WaitUntil("the menu offers " + words, [&] { return player.screen.Reads(words); });
  }

  Tour& tour;
  BedPlayer player;
};

bool Held(const BedPlayer& player) {
  return player.Served<PlayerStats>([](PlayerStats& stats) { return !stats.canMove; });
}

Ref<BuildingBearTrap> TrapOn(BedPeer& peer) {
  return peer.Do([] { return Scenes::FindComponent<BuildingBearTrap>(); });
}

bool TrapOpen(BedPeer& peer) {
  return peer.Do([] {
    const Ref<BuildingBearTrap> trap = Scenes::FindComponent<BuildingBearTrap>();
    return trap && trap->IsOpen();
  });
}

/// Anna lays and sets a trap, Boris walks into it, and Anna lets him go.
void CatchAPlayer(Tour& tour, BedPlayer annaJoined, BedPlayer borisJoined) {
  Trapper anna(tour, std::move(annaJoined)), boris(tour, std::move(borisJoined));
  anna.Prepare();
  boris.Prepare();
  anna.player.Place(kTrap + Vec3(-1.6f, 0, -1.6f), 45);
  boris.player.Place(kTrap + Vec3(0, 0, 3), 180);
  Give(anna.player, "bear_trap");
  anna.Construct("bear_trap", kTrap);
  tour.WaitUntil("the trap lies there", [&] { return static_cast<bool>(TrapOn(anna.player.peer)); });
  anna.Offered(kTrap + Vec3(0, 0.08f, 0), "Set the trap");
  anna.Shot("closed");
  anna.Tap("BuildAction0", 3.5);
  tour.Check(TrapOpen(anna.player.server), "the trap is set");
  anna.Shot("set");

  boris.player.screen.Key("W", 1.6);
  tour.bed.Run(0.5);
  tour.Check(Held(boris.player), "Boris is caught");
  tour.Check(!TrapOpen(anna.player.server), "the jaws have shut");
  tour.Check(boris.player.screen.Shows("Getout"), "he is offered to break free");
  boris.Shot("caught");
  anna.Shot("caught");

  anna.Offered(kTrap + Vec3(0.24f, 0.015f, 0), "Set the trap");  // a spring, beside his feet
  anna.Tap("BuildAction0", 3.5);
  tour.Check(!Held(boris.player), "setting the trap again lets him go");
  tour.Check(TrapOpen(anna.player.server), "and it lies open again");
  boris.player.screen.Key("W", 1);
  tour.bed.Run(0.5);
  tour.Check(!Held(boris.player), "he walks out of it");
}

/// Alone on a host: lay the trap, set it, and step into it oneself.
void StepIn(Tour& tour, BedPlayer hostJoined) {
  Trapper host(tour, std::move(hostJoined));
  host.Prepare();
  host.player.Place(kTrap + Vec3(0, 0, -1.8f), 0);
  Give(host.player, "bear_trap");
  host.Construct("bear_trap", kTrap);
  tour.WaitUntil("the trap lies there", [&] { return static_cast<bool>(TrapOn(host.player.peer)); });
  host.Offered(kTrap + Vec3(0, 0.08f, 0), "Set the trap");
  host.Tap("BuildAction0", 3.5);
  tour.Check(TrapOpen(host.player.peer), "the trap is set");
  host.Shot("set");
  host.player.screen.Key("W", 1);
  tour.bed.Run(0.5);
  tour.Check(Held(host.player), "the host is caught");
  host.player.LookAt(kTrap + Vec3(0, 0, 1));
  tour.bed.Run(0.3);
  host.Shot("caught");
}

void Traps(Tour& tour) {
  GameBed game(tour.bed, GameBed::kRange);
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  BedPeer& anna = tour.AddViewer("Anna");
  BedPeer& boris = tour.AddViewer("Boris");
  CatchAPlayer(tour, game.Join(anna), game.Join(boris));
  game.Quit(anna);
  game.Quit(boris);
  game.Quit(server);

  BedPeer& alone = tour.AddViewer("Single");
  StepIn(tour, game.Host(alone));
  game.Quit(alone);
}

}  // namespace

REGISTER_TOUR("traps", Traps);

}  // namespace df
