/*
 * Pits players against zombies in two games: a served one in the town with Anna and Boris, then a
 * hosted one in the village with a single player. A Visit carries the peers and players of the
 * first game from stage to stage. Its four stages end with Clear, which removes the enemies and
 * heals Anna, so the next can place its own by hand. Approach has to run first, because it fills
 * the town and leaves Boris there to hold the emptied zones awake. The first game's peers quit
 * before the second game begins.
 */
#include "game/player/player_stats.h"
#include "game/world/doors/door.h"
#include "game/world/doors/doors_manager.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemy_animation.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/armed_player.h"
#include "gamebed/bed_enemies.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/scene.h"
#include "rig/tour.h"

namespace df {
namespace {

constexpr Vec2 kTown{-100, 300};
constexpr Vec3 kWilderness{-550, 150, -50};

struct Visit {
  void Heal() const {
    anna.Served<PlayerStats>([](PlayerStats& stats) { stats.AddHealth(100); });
  }

  void Clear() const {
    server.Do([] { EnemiesManager::_instance->ClearAll(); });
    Heal();
  }

  /// On the town's level ground, from its middle. The highway runs east through it.
  Vec3 InTown(float east, float north) const { return {kTown.x + east, level, kTown.y + north}; }

  // Counts on the server and leaves out enemies more than 150 from the town's middle, so those
  // that gather around players elsewhere do not keep the town from passing for empty.
  std::vector<Ref<EnemyControl>> Townsfolk() const {
    std::vector<Ref<EnemyControl>> enemies = EnemiesOn(server);
    std::erase_if(enemies, [this](const auto& enemy) { return Distance(enemy->Position(), InTown(0, 0)) > 150; });
    return enemies;
  }

  Tour& tour;
  BedPeer& server;
  ArmedPlayer anna;
  BedPlayer boris;
  // Declared after the server because it is worked out from it; MeetTheDead leaves it out of its
  // braces. The ground's height at the middle stands for the whole town, so InTown suits only
  // places as level as that.
  float level = server.Do([] { return EnemiesManager::DetectGround({kTown.x, 0, kTown.y}).y; });
};

void Approach(Visit& v) {
  v.anna.Place(v.InTown(-135, 0) + kUp, 90);
  v.boris.Place(v.InTown(-137, 2) + kUp, 90);
  v.tour.WaitUntil("the town fills", [&] { return v.Townsfolk().size() >= 30; });
  v.anna.Place(v.InTown(-84, 0) + kUp, 90);
  v.tour.bed.Run(2);
  v.tour.Shot(v.anna.peer, "street");
  v.tour.Check(EnemiesOn(v.boris.peer).size() >= 5, "a second client sees them");
  v.tour.Check(v.server.Do([] { return EnemiesManager::_instance->GetUpdatingCount(); }) > 0, "they notice her");

  // Both are lifted away together, as either one could keep the enemies chasing. An updating count
  // of zero is taken as the sign that none still is.
  v.anna.Place(v.InTown(-165, 0) + kUp * 30.f);
  v.boris.Place(v.InTown(-167, 0) + kUp * 30.f);
  v.tour.WaitUntil("they give up",
                   [&] { return v.server.Do([] { return !EnemiesManager::_instance->GetUpdatingCount(); }); });
  // The wilderness spot is about 650 from the town's middle. Both players have to go, since one
  // who stays near keeps the zones awake.
  for (BedPlayer* player : std::array<BedPlayer*, 2>{&v.anna, &v.boris}) player->Place(kWilderness + Vec3(-100, 0, 0));
  v.tour.WaitUntil(
      "the town empties", [&] { return v.Townsfolk().empty(); }, 25);
  v.anna.Place(v.InTown(-135, 0) + kUp, 90);
  v.tour.WaitUntil("and fills again", [&] { return v.Townsfolk().size() >= 30; });
  v.boris.Place(v.InTown(-60, 0) + kUp, 90);  // he keeps the zones awake, so that they stay empty once cleared
  v.Clear();
}

void BeGrabbed(Visit& v) {
  v.anna.Place(v.InTown(-20, 0) + kUp, 90);
  const Ref<EnemyControl> grabber = PlaceEnemy(v.server, ZombieType::kGrabber, v.InTown(-16, 0));
  PlaceEnemy(v.server, ZombieType::kShambler, v.InTown(-14.5f, 2));
  v.tour.bed.Run(1);
  v.tour.Shot(v.anna.peer, "closing-in");
  // This refers to the server's live stats, so the waits below see her being pinned, bitten and
  // freed without fetching them again.
  const PlayerStats& stats = *v.anna.OnServer()->PS;
  v.tour.WaitUntil("it pins her", [&] { return !stats.canMove; });
  // Read after she is pinned, so that harm taken before the grab does not count as the bite.
  const int before = stats.health;
  v.tour.WaitUntil("and bites", [&] { return stats.health < before; });
  v.tour.Shot(v.anna.peer, "held");
  v.tour.Check(CopyOn(v.boris.peer, *grabber)->enemyAnimation->curAnimation == "Attack_Hold", "he sees it bite");
  // Taps until she is free, but at most 30 times, so a grip that never loosens fails the check and
  // does not hang the tour.
  for (int taps = 0; taps < 30 && !stats.canMove; ++taps) v.anna.Use("Getout", 0.05);
  v.tour.Check(stats.canMove, "the taps free her");
  v.Clear();
}

void ScareAndKill(Visit& v) {
  v.anna.Arm("hunting_rifle");
  const Ref<EnemyControl> victim = PlaceEnemy(v.server, ZombieType::kShambler, v.InTown(-16, 0));
  victim->SetDrop(v.anna.Make("horn"));
  // Counted after the horn has been given to the victim, so the one that falls is the whole
  // difference.
  const std::size_t horns = v.anna.InWorld("horn").size();
  // Sets a crowd of four by four behind the victim, with types 0 and 1 in turn. For i = 6 the row
  // is 1 and the column 2, which gives type 0 at 2 west and 1 north of the middle.
  for (int i = 0; i < 16; ++i) {
    const int row = i / 4, column = i % 4;
    PlaceEnemy(v.server, i % 2, v.InTown(-3.f + static_cast<float>(row), -3.f + 2.f * static_cast<float>(column)));
  }
  v.tour.bed.Run(0.5);
  v.anna.LookAt(victim->Position() + kUp * 1.6f);
  // Its health is cut on the server so that the single shot is enough.
  v.server.Do([&] { victim->enemyStats->health = 20; });
  v.anna.Use("Fire", 1.2);
  v.tour.Check(victim->IsDead(), "the shot kills");
  v.tour.Check(v.anna.InWorld("horn").size() == horns + 1, "it drops what it carried");
  const auto runs = [](const Ref<EnemyControl>& enemy) { return enemy->enemyAnimation->curAnimation == "Walk_Fast"; };
  v.tour.Check(std::ranges::any_of(EnemiesOn(v.boris.peer), runs), "the noise makes runners");
  v.tour.Shot(v.anna.peer, "fallen");

  const Object& corpse = *CopyOn(v.boris.peer, *victim)->GetObject().Find("Ragdoll");
  v.tour.WaitUntil("it dissolves", [&] { return corpse.GetInTree<SkinnedMeshRenderer>()->dissolve > 0.35f; });
  // A head less than 0.8 above the ground shows that the body has fallen and is not dissolving
  // upright.
  v.tour.Check(corpse.FindInTree("Head")->Position().y < v.level + 0.8f, "on the ground");
  v.tour.Shot(v.anna.peer, "dissolving");
  v.tour.WaitUntil(
      "and goes", [&] { return !*victim->isSpawned; }, 1);
  v.Clear();
}

void MeetTheBigOne(Visit& v) {
  const Ref<EnemyControl> hyper = PlaceEnemy(v.server, ZombieType::kHyper, v.InTown(-4, 0));
  // It starts about 16 from Anna, who still stands where BeGrabbed put her, so coming within 2
  // takes a real charge.
  v.tour.WaitUntil("it charges", [&] { return Distance(hyper->Position(), v.anna.OnServer()->Position()) < 2; });
  v.tour.Shot(v.anna.peer, "hyper");
  v.Clear();
}

/// A spot on a ground floor near the middle of the village, that can be walked to from there.
std::optional<Vec3> FindRoom(Vec3 middle) {
  // Walks a grid of 100 by 100 spots, one apart, around the middle: i = 1234 looks at x - 16 and z
  // - 38. The walled test dereferences the spot, so the check for an empty one must come first.
  // Hits above and on four sides within 5 make it a room, and a complete path rules out rooms that
  // are cut off.
  for (int i = 0; i < 10000; ++i) {
    const std::optional<Vec3> spot = Navigation::SamplePosition(middle + Vec3(i % 100 - 50, 0.5f, i / 100 - 50), 0.4f);
    const auto walled = [&](Vec3 way) { return Physics::Raycast(*spot + kUp * 2.3f, way, 5).has_value(); };
    if (spot && std::ranges::all_of(std::array{kUp, kRight, -kRight, kForward, -kForward}, walled) &&
        Navigation::CalculatePath(middle, *spot).status == NavPath::Status::complete) {
      return *spot;
    }
  }
  return std::nullopt;
}

void HideIndoorsAlone(Tour& tour, GameBed& game) {
  BedPlayer solo = game.Host(tour.AddViewer("Solo"));
  solo.WakeUp();
  solo.Place({-950, 150, 850});
  tour.WaitUntil("the village fills for a single player", [&] { return EnemiesOn(solo.peer).size() >= 10; });
  // A hosted game has server and client on one peer, so the rest of the function stays inside it
  // and calls the managers directly.
  const Peer::Scope scope = solo.peer.Enter();
  EnemiesManager::_instance->ClearAll();
  // The doors round about stand open, as others who passed this way left them.
  const Vec3 middle = solo.OnClient()->Position();
  for (const Ref<Door>& door : Scenes::FindComponents<Door>()) {
    if (Distance(door->Position(), middle) < 60 && !door->isOpened && !door->locked)
      DoorsManager::_instance->ServerInteractWithDoor(door->doorId);
  }
  std::optional<Vec3> room;
  // A search may try 10000 spots, so it runs only on each 30th look. It is repeated because the
  // doors opened above may take a while to clear the way. The assignment keeps the room for use
  // below.
  tour.WaitUntil(
      "a room in the village is open to the street",
      [&, looks = 0]() mutable { return ++looks % 30 == 0 && (room = FindRoom(middle)); }, 20);
  solo.Place(*room);
  // The runner starts up to 14 from the room towards the village's middle, on the ground there, so
  // it has to find its way in.
  const Ref<EnemyControl> runner =
      PlaceEnemy(solo.peer, ZombieType::kRunner, EnemiesManager::DetectGround(MoveTowards(*room, middle, 14)));
  const PlayerStats& stats = *solo.OnServer()->PS;
  const int before = stats.health;
  tour.WaitUntil(
      "it finds the door and strikes", [&] { return stats.health < before - 4; }, 30);
  solo.LookAt(runner->Position() + kUp * 1.4f);
  tour.Shot(solo.peer, "indoors");
}

void MeetTheDead(Tour& tour) {
  GameBed game(tour.bed);
  // The flag is set before a peer serves or hosts, and it holds for both games.
  game.zombies = true;
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  Visit visit{tour, server, {tour.bed, game.Join(tour.AddViewer("Anna"))}, game.Join(tour.bed.AddPeer("Boris"))};
  visit.anna.WakeUp();
  visit.boris.WakeUp();
  Approach(visit);
  BeGrabbed(visit);
  ScareAndKill(visit);
  MeetTheBigOne(visit);
  for (BedPeer* peer : {&visit.anna.peer, &visit.boris.peer, &server}) game.Quit(*peer);
  HideIndoorsAlone(tour, game);
}

REGISTER_TOUR("zombies", MeetTheDead);

}  // namespace
}  // namespace df
