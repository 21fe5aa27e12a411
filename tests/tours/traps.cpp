/*
 * Plays two staged sessions through simulated touches and keys, and checks after each step what
 * became of the trap or its victim. In the first, two players join a server and go through the
 * bear trap, the mine and two wires; in the second, a lone host goes through the phone wire and
 * then the bear trap. Trapper carries the steps shared by every building, from wheel to blueprint
 * to menu, while the free functions look up components and stats on a chosen peer. The scenes run
 * in a fixed order, since they reuse the bags from Prepare.
 */
#include "game/building/construct_manager.h"
#include "game/building/types/building_bear_trap.h"
#include "game/building/types/building_land_mine.h"
#include "game/building/types/building_trip_wire.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/items_database.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/bed_enemies.h"
#include "gamebed/belongings.h"
#include "platform/online/push.h"
#include "platform/scene/scene.h"
#include "rig/tour.h"

// Traps laid by touch: a bear trap that catches a player, set from its menu and let go by setting it again; a buried
// mine that a zombie walks onto; and trip wires with a shotgun and a grenade that a player walks into.

namespace df {
namespace {

// Each site is the ground point its trap is laid at, and every position below is an offset from
// one. The two wires of the first session lie 16 apart, so WireAt with its reach of 0.5 can't
// mistake one for the other.
const Vec3 kTrap{0, 0, -4};
const Vec3 kMine{12, 0, 0};
const Vec3 kShotgunWire{-12, 0, 0};
const Vec3 kGrenadeWire{-12, 0, 16};
const Vec3 kPhoneWire{8, 0, 8};

// Owns its player, moved in, but only refers to the tour, which has to outlive it.
class Trapper {
 public:
  Trapper(Tour& tour, BedPlayer player) : tour(tour), player(std::move(player)) {}

  // Runs the bed after the tap so that the next step sees its outcome. Actions that take time to
  // finish need a longer span, such as 5.5 for burying the mine against the default 0.5.
  void Tap(std::string_view widget, double seconds = 0.5) {
    player.screen.Tap(widget);
    tour.bed.Run(seconds);
  }

  // The peer's name in front keeps two views of one moment apart, as in Anna-caught and
  // Boris-caught.
  void Shot(const std::string& what) { tour.Shot(player.peer, player.peer.Name() + "-" + what); }

  /// Awake, with a bag to carry what is handed out.
  void Prepare() {
    player.WakeUp();
    Give(player, "hiking_pack");  // goes into the hands, so that the next is worn
    Give(player, "school_bag");
  }

  /// Chooses the construction on the wheel, places its blueprint where the view rests (a trip wire's second stick at
  /// `second`), and builds it.
  void Construct(const std::string& name, Vec3 at, std::optional<Vec3> second = {}) {
    // The wheel numbers its sectors by the constructions' order in the database, so the index
    // found here names the face to press. An unknown name gives -1, for which the widget sought
    // would be Sector-1/Face.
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
    // The finger rests on the sector while the bed runs, so that the wheel can take up its angle
    // before the release.
    tour.bed.Run(0.3);
    player.screen.Lift(finger);
    // An id of -1 means no blueprint is chosen, so canBuild is read only after that has been ruled
    // out.
    tour.WaitUntil(name + "'s preview follows the view", [&] {
      return player.peer.Do([] { return ConstructManager::curMarkupId != -1 && *ConstructManager::canBuild; });
    });
    tour.bed.Run(0.5);  // the controls come back as the wheel goes
    Shot(name + "-preview");
    Tap("Build");
    // A wire takes two presses of Build, one for each stick. The view then returns to the first
    // stick, slightly above the ground, because the blueprint's menu is awaited there and not at
    // the second.
    if (second) {
      player.LookAt(*second);
      tour.WaitUntil("the second stick may stand there",
                     [&] { return player.peer.Do([] { return *ConstructManager::canBuild; }); });
      Shot("second-stick");
      Tap("Build");
      player.LookAt(at + Vec3(0, 0.15f, 0));
    }
    tour.WaitUntil("the blueprint offers to be built", [&] { return player.screen.Shows("BuildAction0"); });
    Tap("BuildAction0", 1);
  }

  /// Looks away, then at a building, and waits for its menu to offer that.
  void Offered(Vec3 at, const std::string& words) {
    // Three units up, the view leaves the building, so the words awaited come from a fresh look
    // and not from a menu still standing from the last action.
    player.LookAt(at + Vec3(0, 3, 0));
    tour.bed.Run(0.3);
    player.LookAt(at);
    tour.WaitUntil("the menu offers " + words, [&] { return player.screen.Reads(words); });
  }

  Tour& tour;
  BedPlayer player;
};

// Goes by canMove alone, so whatever else clears that flag would count as being held too.
bool Held(const BedPlayer& player) {
  return player.Served<PlayerStats>([](PlayerStats& stats) { return !stats.canMove; });
}

// Takes the first trap found, which is enough as each session lays just one.
Ref<BuildingBearTrap> TrapOn(BedPeer& peer) {
  return peer.Do([] { return Scenes::FindComponent<BuildingBearTrap>(); });
}

// A missing trap reads as not open, so only a true result proves that there is one.
bool TrapOpen(BedPeer& peer) {
  return peer.Do([] {
    const Ref<BuildingBearTrap> trap = Scenes::FindComponent<BuildingBearTrap>();
    return trap && trap->IsOpen();
  });
}

// The component found belongs to the scene of the peer asked. Its members are therefore read
// inside a Do on that same peer.
template <class T>
Ref<T> BuildingOn(BedPeer& peer) {
  return peer.Do([] { return Scenes::FindComponent<T>(); });
}

// Gives an empty Ref when no wire stands within 0.5 of the point. It is spelled out because both
// returns of the lambda must have the same type.
Ref<BuildingTripWire> WireAt(BedPeer& peer, Vec3 at) {
  return peer.Do([&] {
    for (const Ref<BuildingTripWire>& wire : Scenes::FindComponents<BuildingTripWire>()) {
      if (Distance(wire->Position(), at) < 0.5f) return wire;
    }
    return Ref<BuildingTripWire>();
  });
}

int HealthOf(const BedPlayer& player) {
  return player.Served<PlayerStats>([](PlayerStats& stats) { return stats.health; });
}

/// Anna buries an armed mine between her and a zombie, which comes for her.
void BlowUpAZombie(Tour& tour, Trapper& anna, Trapper& boris) {
  boris.player.Place(kMine + Vec3(-40, 0, 30));  // out of its sight
  Give(anna.player, "land_mine");
  Give(anna.player, "spade");
  // A heading of 0 faces +z and 180 faces -z, so 45 from this corner looks straight at the mine.
  anna.player.Place(kMine + Vec3(-1.5f, 0, -1.5f), 45);
  anna.Construct("land_mine", kMine);
  tour.WaitUntil("the mine lies there",
                 [&] { return static_cast<bool>(BuildingOn<BuildingLandMine>(anna.player.peer)); });
  anna.Offered(kMine + Vec3(0, 0.06f, 0), "Arm");
  anna.Shot("mine");
  anna.Tap("BuildAction0", 1.5);
  anna.Offered(kMine + Vec3(0, 0.06f, 0), "Bury");
  anna.Tap("BuildAction1", 5.5);
  // Taken from the server's scene, so that the Ref turning empty further down tells that the mine
  // is gone there.
  const Ref<BuildingLandMine> mine = BuildingOn<BuildingLandMine>(anna.player.server);
  tour.Check(anna.player.server.Do([&] { return mine->IsArmed() && mine->IsDugIn(); }), "the mine is armed and buried");
  anna.Offered(kMine + Vec3(0, 0.02f, 0), "Dig out");
  anna.Shot("buried");

  // Anna, the mine and the zombie stand in one line at z offsets of -6, 0 and 4, so a runner
  // making for her has to cross the mine.
  anna.player.Place(kMine + Vec3(0, 0, -6), 0);
  const Ref<EnemyControl> zombie = PlaceEnemy(anna.player.server, ZombieType::kRunner, kMine + Vec3(0, 0, 4));
  anna.player.LookAt(kMine + Vec3(0, 1, 0));
  tour.WaitUntil(
      "the zombie steps on the mine", [&] { return !anna.player.server.Do([&] { return static_cast<bool>(mine); }); },
      30);
  tour.bed.Run(0.2);
  anna.Shot("blast");
  tour.Check(anna.player.server.Do([&] { return !zombie->enemyStats->IsAlive(); }), "the zombie is blown up");
  tour.bed.Run(1.5);
  anna.Shot("after");
}

/// Anna stretches a wire and mounts what she is handed; Boris walks into it.
Ref<BuildingTripWire> LayWire(Tour& tour, Trapper& anna, Vec3 at, const std::string& name) {
  // Anna stands on the -z side, halfway along a wire 2.5 long. Stretching is awaited on her own
  // peer, yet the Ref returned is the server's, for the checks made there. Once "Put in" is on
  // offer, the caller can tap its mounting action at once.
  Give(anna.player, "tripwire_kit");
  anna.player.Place(at + Vec3(1.25f, 0, -1.5f), 0);
  anna.Construct("trip_wire", at, at + Vec3(2.5f, 0, 0));
  tour.WaitUntil("the " + name + " wire is stretched", [&] {
    const Ref<BuildingTripWire> wire = WireAt(anna.player.peer, at);
    return wire && anna.player.peer.Do([&] { return wire->Stretched(); });
  });
  anna.Offered(at + Vec3(0, 0.2f, 0), "Put in");
  const Ref<BuildingTripWire> wire = WireAt(anna.player.server, at);
  return wire;
}

void WalkIntoWires(Tour& tour, Trapper& anna, Trapper& boris) {
  // The gun is made by hand, not with Give, so that its ammunition is known: 6 loaded, and one
  // shot must leave the 5 checked below.
  anna.player.Served<PlayerInventory>([](PlayerInventory& inventory) {
    const ItemInfoPtr gun = MakeItem(KindNamed("shotgun"));
    gun->curAmmo = 6;
    inventory.AddCraftedItem(gun);
  });
  const Ref<BuildingTripWire> shotgun = LayWire(tour, anna, kShotgunWire, "shotgun");
  anna.Shot("wire");
  anna.Tap("BuildAction2", 3.5);
  tour.Check(anna.player.server.Do([&] { return shotgun->MountedKind() == BuildingTripWire::kFireArm; }),
             "the shotgun is mounted");
  anna.Offered(kShotgunWire + Vec3(0, 0.2f, 0), "Take it off");
  anna.Shot("shotgun");

  boris.player.Served<PlayerStats>([](PlayerStats& stats) { stats.AddHealth(100); });
  boris.player.Place(kShotgunWire + Vec3(1.25f, 0, 1.5f), 180);
  // Read after the top-up and just before the walk, so that the comparison shows what the walk
  // cost him.
  const int health = HealthOf(boris.player);
  boris.player.screen.Key("W", 1.2);
  tour.bed.Run(0.3);
  tour.Check(HealthOf(boris.player) < health, "the shotgun hits Boris");
  tour.Check(anna.player.server.Do([&] { return !shotgun->Stretched() && shotgun->Cartridges() == 5; }),
             "the wire is cut and one cartridge spent");
  anna.Shot("shot");
  boris.player.LookAt(kShotgunWire + Vec3(0, 0.45f, 0));
  boris.Shot("shot");

  Give(anna.player, "grenade");
  const Ref<BuildingTripWire> grenade = LayWire(tour, anna, kGrenadeWire, "grenade");
  anna.Tap("BuildAction0", 3.5);
  tour.Check(anna.player.server.Do([&] { return grenade->MountedKind() == BuildingTripWire::kGrenade; }),
             "the grenade is mounted");
  anna.player.LookAt(kGrenadeWire + Vec3(0.1f, 0.05f, 0));
  tour.bed.Run(0.3);
  anna.Shot("grenade");
  // Nine units back, Anna watches the blast from a distance; she has to be moved before Boris
  // trips the wire.
  anna.player.Place(kGrenadeWire + Vec3(1.25f, 0, -9), 0);
  anna.player.LookAt(kGrenadeWire + Vec3(1.25f, 0.5f, 0));

  boris.player.Place(kGrenadeWire + Vec3(1.25f, 0, 1.5f), 180);
  boris.player.screen.Key("W", 1.2);
  // Checked right after the walk, with no further run, because the fuse is short: the wire is
  // expected to be gone within 5.
  tour.Check(anna.player.server.Do([&] { return grenade->IsExploding(); }), "the grenade's fuse burns");
  boris.player.LookAt(kGrenadeWire + Vec3(0, 0.1f, 0));
  boris.Shot("fuse");
  tour.WaitUntil(
      "the grenade goes off", [&] { return !anna.player.server.Do([&] { return static_cast<bool>(grenade); }); }, 5);
  tour.bed.Run(0.2);
  anna.Shot("blast");
  tour.Check(HealthOf(boris.player) < 100, "the blast hurts Boris");
}

/// Anna lays and sets a trap, Boris walks into it, and Anna lets him go.
void CatchAPlayer(Tour& tour, BedPlayer annaJoined, BedPlayer borisJoined) {
  // Both players move into locals of this function, so they are gone before Traps quits their
  // peers.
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

  // Boris starts 3 units off, facing the trap, and the key is held long enough to reach it. The
  // checks then cover his stats, the server's trap and his own screen.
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
  // The trap lies open under him again, so this walk also shows that stepping off doesn't catch
  // him anew.
  boris.player.screen.Key("W", 1);
  tour.bed.Run(0.5);
  tour.Check(!Held(boris.player), "he walks out of it");

  BlowUpAZombie(tour, anna, boris);
  WalkIntoWires(tour, anna, boris);
}

/// The host hangs a phone on a wire, tells it what to say, and hears from it when he walks into the wire.
void HearFromAPhone(Tour& tour, Trapper& host) {
  Give(host.player, "phone_alarm");
  const Ref<BuildingTripWire> wire = LayWire(tour, host, kPhoneWire, "phone");
  host.Tap("BuildAction3", 3.5);
  tour.Check(host.player.peer.Do([&] { return wire->NotifierMounted(); }), "the phone hangs on the wire");
  host.Offered(kPhoneWire + Vec3(0, 0.2f, 0), "Set up the phone");
  host.Tap("BuildAction4");
  tour.WaitUntil("the phone's screen opens", [&] { return host.player.screen.Shows("PhoneConfirm"); });
  host.Tap("PhoneMe");
  host.player.screen.Type("PhoneMessage", "Someone is at the wire");
  host.Shot("phone");
  host.Tap("PhoneConfirm");
  // Slot 2 holds the typed message, which must match to the letter.
  tour.Check(host.player.peer.Do([&] { return wire->StringSaves()[2] == "Someone is at the wire"; }),
             "the phone keeps the message");

  host.player.Place(kPhoneWire + Vec3(1.25f, 0, 1.5f), 180);
  host.player.screen.Key("W", 1.2);
  tour.WaitUntil("the phone's message pops up", [&] { return host.player.screen.Reads("Someone is at the wire"); });
  host.Shot("alert");
  // After one alert slot 0 is empty while the phone still hangs there, so a setup serves for a
  // single call.
  tour.Check(host.player.peer.Do([&] { return wire->StringSaves()[0].empty() && wire->NotifierMounted(); }),
             "the phone has to be set up again");
}

/// Alone on a host: lay the trap, set it, and step into it oneself.
void StepIn(Tour& tour, BedPlayer hostJoined) {
  Trapper host(tour, std::move(hostJoined));
  host.Prepare();
  // The phone comes first because the bear trap leaves the host held, and he couldn't walk into a
  // wire after that.
  HearFromAPhone(tour, host);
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

// Both sessions share one GameBed, so the first is fully quit, players before server, before the
// lone host starts.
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
  alone.Do([] { Push::Initialize("traps"); });  // as the start-up chain does, so that the phone knows whom to call
  StepIn(tour, game.Host(alone));
  game.Quit(alone);
}

}  // namespace

REGISTER_TOUR("building-traps", Traps);

}  // namespace df
