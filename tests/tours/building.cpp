/*
 * Plays one building errand through the real screens twice, first as a client of a dedicated
 * server, then as a lone host on a wide screen. BuildABox starts with CraftSticks, and its final
 * count relies on the six sticks made there. The small readers run inside peer.Do, since the state
 * they ask for belongs to one peer. Checks alternate with shots, and the waits between them give
 * the game time to catch up with each tap.
 */
#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/marks/constr_mark.h"
#include "gamebed/belongings.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "rig/tour.h"

// From sticks to a box: craft them, choose the box on the construction wheel, place its blueprint where it may stand,
// and build it from the blueprint.

namespace df {
namespace {

const Vec3 kFlat{0, 0, -6};
const Vec3 kBoulder{3, 0, -6};

// Gives 0 when the player has no record of this kind, so a used-up item reads the same as one
// never owned.
int CountOf(const BedPlayer& player, const std::string& kind) {
  const PlayerItemPtr record = RecordOfKind(player, kind);
  return record ? record->curStuck : 0;
}

void CraftSticks(Tour& tour, BedPlayer& player) {
  const auto tap = [&](std::string_view widget) {
    player.screen.Tap(widget);
    tour.bed.Run(0.5);
  };
  Give(player, "long_stick", 2);
  tap("OpenCraft");
  player.screen.Type("CraftSearch", "STICK");
  tour.bed.Run(0.2);
  tap("Recipe");
  tap("CraftMax");
  tap("CraftButton");
  // A second tap on the button while the craft runs cancels it. The 3 seconds that follow would
  // show sticks if it went on regardless.
  tap("CraftButton");
  tour.bed.Run(3);
  tour.Check(CountOf(player, "long_stick") == 2 && CountOf(player, "stick") == 0, "a cancelled craft takes nothing");
  tap("CraftButton");
  // One second in, the craft is still running for the shot; four more let it finish.
  tour.bed.Run(1);
  tour.Shot(player.peer, player.peer.Name() + "-crafting");
  tour.bed.Run(4);
  tap("CraftScreen/Back");
  tour.Check(CountOf(player, "stick") == 6, "two long sticks make six sticks");
}

bool Previewing(BedPeer& peer) {
  // An id of -1 means that no preview is being placed.
  return peer.Do([] { return ConstructManager::curMarkupId != -1; });
}

bool CanBuild(BedPeer& peer) {
  return peer.Do([] { return *ConstructManager::canBuild; });
}

int Buildings(BedPeer& peer) {
  return peer.Do([] { return static_cast<int>(Scenes::FindComponents<BuildingBase>().size()); });
}

void BuildABox(Tour& tour, BedPlayer player) {
  player.WakeUp();
  Give(player, "hiking_pack");  // goes into the hands, so that the next is worn
  Give(player, "school_bag");
  // Player and server each need the boulder in their own scene.
  for (BedPeer* peer : {&player.peer, &player.server}) {
    peer->Do([] { Template("nature/boulder").Instantiate(kBoulder, FromEuler(0, 30, 0)); });
  }
  CraftSticks(tour, player);

  player.Place(kFlat + Vec3(0, 0, -2));
  player.LookAt(kFlat);
  const auto openWheel = [&] {
    player.screen.Tap("OpenConstructions");
    tour.WaitUntil("the wheel opens", [&] { return player.screen.Shows("ConstructionWheel"); });
  };
  openWheel();
  // The wheel acts when the finger lifts, so a press held in the middle and let go there has to
  // cancel.
  const int inMiddle = player.screen.PressAt(player.screen.CenterOf("Middle"));
  tour.bed.Run(0.3);
  player.screen.Lift(inMiddle);
  tour.bed.Run(0.3);
  tour.Check(!player.screen.Shows("ConstructionWheel"), "letting go in the middle closes the wheel");
  tour.Check(!Previewing(player.peer), "and places nothing");
  openWheel();
  // The same gesture on the first sector chooses the box. The finger stays down until the shot is
  // taken, because lifting it closes the wheel.
  const int finger = player.screen.PressAt(player.screen.CenterOf("Sector0/Face"));
  tour.bed.Run(0.3);
  tour.Shot(player.peer, player.peer.Name() + "-wheel");
  tour.Check(player.screen.Reads("x4"), "the wheel shows what the box takes");
  player.screen.Lift(finger);
  tour.WaitUntil("the box's preview follows the view", [&] { return Previewing(player.peer); });
  tour.bed.Run(0.5);
  tour.Check(CanBuild(player.peer), "the box may stand on flat ground");
  tour.Shot(player.peer, player.peer.Name() + "-flat");

  // Aims at the boulder's side, 0.9 off its centre and 0.6 up. The preview follows the view, so
  // half a second passes before the answer is read.
  player.LookAt(kBoulder + Vec3(-0.9f, 0.6f, 0));
  tour.bed.Run(0.5);
  tour.Check(!CanBuild(player.peer), "the box may not stand on the boulder's flank");
  tour.Shot(player.peer, player.peer.Name() + "-slope");

  // Back to the flat spot, where the box may stand, before Build is tapped.
  player.LookAt(kFlat);
  tour.bed.Run(0.5);
  player.screen.Tap("Build");
  tour.bed.Run(0.5);
  tour.Check(!Previewing(player.peer), "the preview became a blueprint");
  tour.WaitUntil("the blueprint offers to be built", [&] { return player.screen.Shows("BuildAction0"); });
  tour.Shot(player.peer, player.peer.Name() + "-blueprint");

  player.screen.Tap("BuildAction0");
  tour.WaitUntil("the box stands", [&] { return Buildings(player.peer) == 1; });
  tour.Check(Buildings(player.server) == 1, "the server holds the box");
  // Six sticks were crafted and the wheel asked for four, so two are left.
  tour.Check(CountOf(player, "stick") == 2, "building took four sticks");
  tour.Check(player.peer.Do([] { return Scenes::FindComponents<ConstrMark>().empty(); }), "the blueprint is gone");
  // Looks a little above the ground, at the box itself, to bring up its actions.
  player.LookAt(kFlat + Vec3(0, 0.3f, 0));
  tour.WaitUntil("the box offers its actions", [&] { return player.screen.Shows("BuildAction0"); });
  tour.Shot(player.peer, player.peer.Name() + "-box");
}

void Building(Tour& tour) {
  GameBed game(tour.bed, GameBed::kRange);
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  BedPeer& anna = tour.AddViewer("Anna");
  BuildABox(tour, game.Join(anna));
  // The client leaves before its server does.
  game.Quit(anna);
  game.Quit(server);

  BedPeer& alone = tour.AddViewer("Wide", {2520, 1080});
  BuildABox(tour, game.Host(alone));
  game.Quit(alone);
}

}  // namespace

REGISTER_TOUR("building", Building);

}  // namespace df
