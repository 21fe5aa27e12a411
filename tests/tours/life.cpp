/*
 * Plays through waking, moving, chatting, starving and coming back, and checks that a player's
 * place and vitals outlast an absence. Two players first share a dedicated server, which is
 * restarted twice, the second time over a damaged save file; then one player hosts a lone game
 * three times. A snapshot taken before a player leaves is compared with one taken on return.
 */
#include <optional>

#include "game/player/player_animations.h"
#include "game/player/player_lies.h"
#include "game/player/player_stats.h"
#include "gamebed/game_bed.h"
#include "platform/animation/animator.h"
#include "platform/scene/scene.h"
#include "platform/storage/files.h"
#include "platform/storage/save_file.h"
#include "rig/tour.h"

namespace df {
namespace {

struct Standing {
  bool Matches(const Standing& other) const {
    // The place may differ by less than 0.1, but the vitals must be equal: 80 food against 79 is
    // no match.
    return Distance(position, other.position) < 0.1f && vitals == other.vitals;
  }

  Vec3 position;
  std::array<int, 3> vitals;
};

// Mixes two sides: the place is what the client shows, the vitals are what the server holds, in
// the order health, food, thirst. The player must be in the game on both.
Standing StandingOf(const BedPlayer& player) {
  const PlayerStats& stats = *player.OnServer()->PS;
  return {player.OnClient()->Position(), {stats.health, stats.food, stats.thirst}};
}

void StarveAndRespawn(Tour& tour, BedPlayer& player, const std::function<void()>& whileDead = {}) {
  player.Served<PlayerStats>([](PlayerStats& stats) {
    stats.food = stats.thirst = 0;
    stats.health = 5;
  });
  tour.bed.Run(1.2);
  tour.Shot(player.peer, "starving");
  player.WaitFor("Dead");
  // At 2.5 s after the death screen shows, the countdown must read 8; the 8 s run below then
  // brings the wait to at least 10.5 s before the respawn is pressed.
  tour.bed.Run(2.5);
  tour.Check(player.screen.Text("RespawnTime") == "8", "the respawn counts down");
  tour.Shot(player.peer, "dead");
  if (whileDead) whileDead();
  tour.bed.Run(8);
  player.Respawn();
  tour.Check(StandingOf(player).vitals[0] >= 50, "a new life has fresh vitals");
}

void SeeEachOtherMove(Tour& tour, BedPlayer& anna, BedPlayer& boris) {
  const Vec3 meeting = anna.OnClient()->Position() + Vec3(0, 3, 0);
  anna.Place(meeting, 0);
  boris.Place(meeting + Vec3(-3, 0, 5), 90);
  tour.Check(anna.screen.Text("PlayersCount") == "2/50", "the HUD counts both players");
  // This is Boris's body as Anna's peer has it, so the clips below prove that his movement reached
  // her, not just that he made it.
  const Animator& body = *boris.SeenBy(anna.peer)->PA->anim3ps;
  const auto plays = [&](const std::string& clip) { return std::ranges::count(body.CurrentClips(), clip) > 0; };

  const int thumb = boris.screen.Press("MoveStick");
  boris.screen.MoveBy(thumb, {0, 30});
  tour.bed.Run(1);
  tour.Check(plays("Walk_F"), "a light push is seen as a walk");
  tour.Shot(anna.peer, "walking");
  boris.screen.MoveBy(thumb, {0, 90});
  tour.bed.Run(0.5);
  tour.Check(plays("Run_F"), "a full one as a run");
  tour.Shot(anna.peer, "running");
  boris.screen.Lift(thumb);
  tour.bed.Run(0.5);
  boris.screen.Tap("Jump");
  tour.WaitUntil(
      "the jump is seen", [&] { return plays("Jump"); }, 1);
  tour.Shot(anna.peer, "jumping");
  // Lets the jump end, as a body in the air may be at another height on each peer.
  tour.bed.Run(1.5);
  tour.Check(Distance(boris.SeenBy(anna.peer)->Position(), boris.OnClient()->Position()) < 0.05f,
             "both agree where he stands");
}

void Chat(Tour& tour, BedPlayer& anna, BedPlayer& boris) {
  boris.LookAt(anna.OnClient()->cameraT->Position());
  boris.Say("Cold, isn't it?");
  // The tags must be read as typed, not turned into bold text.
  anna.Say("<b>Very</b>");
  tour.Check(anna.screen.Reads("Boris: Cold, isn't it?") && boris.screen.Reads("Anna: <b>Very</b>"),
             "they read each other");
  tour.Shot(anna.peer, "chat");
}

void OnADedicatedServer(Tour& tour, GameBed& game) {
  BedPeer* server = &game.Serve(tour.bed.AddPeer("server"));
  BedPlayer anna = game.Join(tour.AddViewer("Anna"));
  tour.bed.Run(1);
  tour.Shot(anna.peer, "asleep");
  anna.WakeUp();
  tour.bed.Run(1);
  tour.Shot(anna.peer, "awake");
  BedPlayer boris = game.Join(tour.AddViewer("Boris"));
  boris.WakeUp();
  SeeEachOtherMove(tour, anna, boris);
  Chat(tour, anna, boris);

  const Standing before = StandingOf(boris);
  game.Leave(boris.peer);
  anna.LookAt(before.position);
  tour.bed.Run(2);
  const Object& body = anna.peer.Do(Scenes::FindComponent<PlayerLies>)->GetObject();
  tour.Check(body.FindInTree("Head")->Position().y < before.position.y + 0.6f, "his body lies there");
  tour.Shot(anna.peer, "lying-body");
  tour.bed.Run(8);
  tour.Check(!anna.peer.Do(Scenes::FindComponent<PlayerLies>), "and is gone after ten seconds");
  game.Join(boris.peer).WakeUp();
  tour.Check(StandingOf(boris).Matches(before), "he returns as he left");

  StarveAndRespawn(tour, anna, [&] {
    boris.LookAt(anna.OnClient()->Position());
    tour.Shot(boris.peer, "fallen");
  });

  const std::filesystem::path playersFile = server->Do([] { return SaveFile::PathOf("players.txt"); });
  std::optional<BedPlayer> rejoined;  // the server that he knew is gone after the first restart
  for (const bool damaged : {false, true}) {
    if (damaged) tour.bed.Run(300, 0.5);                               // until the backup
    const Standing atStop = StandingOf(rejoined ? *rejoined : boris);  // he may have healed a little since he came back
    game.Quit(*server);
    // Written between the quit and the next start, so that the new server is the one to read the
    // cut-off text.
    if (damaged) Files::Write(playersFile, "{\"savedPl");
    server = &game.Serve(tour.bed.AddPeer("server"));
    // The bool counts as 0 or 1: a clean restart may report no error, a damaged file exactly one.
    tour.Check(tour.bed.TakeErrors().size() == damaged, "only a damaged file is reported");
    const Standing after = StandingOf(rejoined.emplace(game.Join(boris.peer)));
    // The backup may be older than the stop, so after the damage just the place is compared and
    // not the vitals.
    tour.Check(damaged ? Distance(after.position, before.position) < 0.1f : after.Matches(atStop),
               damaged ? "the backup brings him back" : "and after a restart");
  }
  for (BedPeer* peer : {&anna.peer, &boris.peer, server}) game.Quit(*peer);
}

void InSinglePlayer(Tour& tour, GameBed& game) {
  BedPeer& peer = tour.AddViewer("Solo");
  std::optional<Standing> left;
  // Rounds 0 and 1 play and leave, rounds 1 and 2 check what the round before left, and round 2
  // ends there.
  for (int round = 0; round < 3; ++round) {
    BedPlayer solo = game.Host(peer);
    if (left) tour.Check(StandingOf(solo).Matches(*left), "the single player returns as she left");
    if (round == 2) break;
    solo.WakeUp();
    tour.Check(solo.screen.Text("PlayersCount") == "1/1", "alone in the world");
    StarveAndRespawn(tour, solo);
    solo.screen.Key("W", 1);
    tour.bed.Run(1);
    left = StandingOf(solo);
    game.Leave(peer);
  }
}

void Live(Tour& tour) {
  GameBed game(tour.bed);
  OnADedicatedServer(tour, game);
  InSinglePlayer(tour, game);
}

REGISTER_TOUR("life", Live);

}  // namespace
}  // namespace df
