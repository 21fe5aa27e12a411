/*
 * Runs one bandage craft in two settings, for a player joined to a server and for one hosting
 * alone, and expects the same counts from both. The joined game is quit, client first, before the
 * other is hosted on the same bed. Rags and bandages are counted from the player's item records.
 */
#include "game/building/player_craft.h"
#include "gamebed/belongings.h"
#include "rig/tour.h"

namespace df {
namespace {

/// Turns rags into bandages by touch: two rags and three seconds each.
void MakeBandages(Tour& tour, BedPlayer player) {
  const auto tap = [&](std::string_view widget) {
    player.screen.Tap(widget);
    tour.bed.Run(0.5);
  };
  const auto count = [&](const std::string& kind) {
    const PlayerItemPtr record = RecordOfKind(player, kind);
    // No record of a kind counts as 0, which is what the bandages start from.
    return record ? record->curStuck : 0;
  };
  player.WakeUp();
  Give(player, "hiking_pack");  // goes into the hands, so that the next is worn
  Give(player, "school_bag");
  Give(player, "rag", 5);
  tour.Check(count("rag") == 5, "the rags are carried");
  tap("OpenCraft");
  tour.Shot(player.peer, player.peer.Name() + "-recipes");
  tour.Check(player.screen.Reads("Tap a recipe to see what it needs"), "until a recipe is picked, its place says so");
  player.screen.Type("CraftSearch", "BANDAGE");
  tour.bed.Run(0.2);
  tap("Recipe");
  tap("CraftMax");
  tour.Check(player.screen.Text("CraftYield") == "2", "five rags are enough for two bandages");

  tap("CraftButton");
  // The second tap stops the craft that the first began.
  tap("CraftButton");
  // Sent past the screen, to test indices and an amount that its buttons would not produce.
  player.Own<PlayerCraft>([](PlayerCraft& craft) {
    craft.CmdWannaCraft(-1, 0, 1);
    craft.CmdWannaCraft(0, 99, 1);
    craft.CmdWannaCraft(0, 0, -1);
  });
  // Two bandages take 6 s, so after 7 s an unstopped craft would show in the counts.
  tour.bed.Run(7);
  tour.Check(count("rag") == 5 && count("bandage") == 0, "a stopped or senseless craft costs and gives nothing");

  tap("CraftButton");
  tour.bed.Run(2);
  tour.Shot(player.peer, player.peer.Name() + "-crafting");
  tour.Check(count("rag") == 5, "nothing is taken before the time is up");
  tap("CraftScreen/Back");
  // With the pauses of the taps this makes 7 s since the start, past the 6 s needed; 5 - 2 * 2
  // leaves one rag.
  tour.bed.Run(4);
  tour.Check(count("rag") == 1 && count("bandage") == 2, "the craft ends with the screen closed");
}

void Crafting(Tour& tour) {
  GameBed game(tour.bed, GameBed::kRange);
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  BedPeer& anna = tour.AddViewer("Anna");
  MakeBandages(tour, game.Join(anna));
  game.Quit(anna);
  game.Quit(server);

  BedPeer& alone = tour.AddViewer("Single");
  MakeBandages(tour, game.Host(alone));
  game.Quit(alone);
}

}  // namespace

REGISTER_TOUR("crafting", Crafting);

}  // namespace df
