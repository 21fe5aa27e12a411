#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/types/building_wooden_wall.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/bed_enemies.h"
#include "gamebed/belongings.h"
#include "platform/net/network.h"
#include "platform/scene/scene.h"
#include "rig/tour.h"

// A palisade and a spike trap built on open ground through every stage, by the buttons of the panel that looking at
// them brings up; then a zombie that has to go round the finished wall to reach the builder.

namespace df {
namespace {

constexpr Vec3 kStand{0, 0, -2};  // within reach of the preview

struct Builder {
  /// Steps back to take in the whole building, and comes back.
  void Overview(const BuildingBase& building, const std::string& name) const {
    const Vec3 from = player.OnServer()->Position();
    const auto world = [&](Vec3 local) {
      return player.server.Do([&] { return building.GetObject().ToWorld(local); });
    };
    player.Place(world({2.2f, 0, -3.2f}));
    player.LookAt(world({0, 0.7f, 0.4f}));
    tour.bed.Run(0.5);
    tour.Shot(player.peer, name);
    player.Place(from);
  }

  void Tap(std::string_view widget, double seconds = 0.5) const {
    player.screen.Tap(widget);
    tour.bed.Run(seconds);
  }

  /// Chooses the construction on the wheel, places its preview on the ground ahead and builds its blueprint.
  Ref<BuildingBase> Place(const std::string& name, Vec3 at) const {
    const int sector = player.peer.Do([&] {
      for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
        if (entry->AssetName() == "constructions/" + name) return entry->ID;
      }
      throw std::runtime_error("No construction " + name);
    });
    player.Place(at + kStand);
    player.LookAt(at);
    Tap("OpenConstructions");
    tour.WaitUntil("the wheel opens", [&] { return player.screen.Shows("ConstructionWheel"); });
    const int finger = player.screen.PressAt(player.screen.CenterOf(fmt::format("Sector{}/Face", sector)));
    tour.bed.Run(0.3);
    tour.Shot(player.peer, name + "-wheel");
    player.screen.Lift(finger);
    tour.WaitUntil("the preview follows the view",
                   [&] { return player.peer.Do([] { return ConstructManager::curMarkupId != -1; }); });
    tour.bed.Run(0.5);
    tour.Check(player.peer.Do([] { return *ConstructManager::canBuild; }), "it may stand on flat ground");
    tour.Shot(player.peer, name + "-preview");
    Tap("Build");
    tour.WaitUntil("the blueprint offers to be built", [&] { return player.screen.Shows("BuildAction0"); });
    tour.Shot(player.peer, name + "-blueprint");
    const std::vector<Ref<BuildingBase>> before = Buildings();
    Tap("BuildAction0");
    tour.WaitUntil("the site is marked out", [&] { return Buildings().size() == before.size() + 1; });
    for (const Ref<BuildingBase>& building : Buildings()) {
      if (std::ranges::find(before, building) == before.end()) return building;
    }
    return nullptr;
  }

  std::vector<Ref<BuildingBase>> Buildings() const {
    return player.server.Do([] { return Scenes::FindComponents<BuildingBase>(); });
  }

  /// Looks at a point of the building, in its own space, and presses the panel's button for that tool or part.
  void Work(const BuildingBase& building, Vec3 local, const std::string& kind) const {
    player.LookAt(player.server.Do([&] { return building.GetObject().ToWorld(local); }));
    tour.WaitUntil("the panel offers the work", [&] { return player.screen.Shows("BuildAction0"); });
    const auto [index, time] = player.peer.Do([&] {
      const Ref<NetworkObject> copy = NetworkObject::Find(building.ObjectId());
      const std::vector<BuildingBase::BuildingAction> actions = copy->Get<BuildingBase>()->GetActions();
      for (int i = 0; i < std::ssize(actions); ++i) {
        if (actions[i].item && NameOfKind(*actions[i].item) == kind) return std::pair(i, actions[i].time);
      }
      throw std::runtime_error("The panel offers nothing with " + kind);
    });
    Tap(fmt::format("BuildAction{}", index), 0.2);
    if (time > 0) {
      tour.bed.Run(time / 2);
      tour.Shot(player.peer, kind + "-working");
    }
    tour.WaitUntil(
        "the work is done", [&] { return !player.server.Do([&] { return building.IsBusy(); }); }, time + 5);
    tour.bed.Run(0.5);
  }

  std::vector<int> Slots(const BuildingBase& building) const {
    return player.server.Do([&] { return building.IntSaves(); });
  }

  Tour& tour;
  BedPlayer& player;
};

void BuildTheWall(const Builder& b, Vec3 at) {
  Give(b.player, "marker_stakes");
  const Ref<BuildingBase> wall = b.Place("wooden_wall", at);
  const Vec3 site{0, 0.3f, 0.1f};
  b.Overview(*wall, "wall-site");

  Give(b.player, "spade");
  b.Work(*wall, site, "spade");
  b.tour.Check(b.Slots(*wall)[2] == 6, "six holes are dug");
  b.Overview(*wall, "wall-holes");
  for (int log = 0; log < 6; ++log) {
    Give(b.player, "log");
    b.Work(*wall, site, "log");
  }
  b.tour.Check(b.Slots(*wall)[0] == 6, "the logs lie at the site");
  b.Overview(*wall, "wall-logs");
  Give(b.player, "knife");
  b.Work(*wall, site, "knife");
  b.tour.Check(b.Slots(*wall)[1] == 6, "the knife has pointed every log");
  b.Overview(*wall, "wall-sharpened");
  Give(b.player, "mallet");
  b.Work(*wall, site, "mallet");
  b.tour.Check(b.Slots(*wall)[3] == 6, "every log is set in its hole");
  b.Overview(*wall, "wall-set");
  Give(b.player, "rope", 2);
  b.Work(*wall, site, "rope");
  b.tour.Check(b.player.server.Do([&] { return wall->Builded(); }), "the rope finishes the wall");
  b.Overview(*wall, "wall-finished");
}

void BuildTheSpears(const Builder& b, Vec3 at) {
  Give(b.player, "marker_stakes");
  const Ref<BuildingBase> spears = b.Place("wood_spears", at);
  const Vec3 site{0, 0.3f, 0};
  Give(b.player, "stick", 4);
  for (int stick = 0; stick < 4; ++stick) b.Work(*spears, site, "stick");
  b.Overview(*spears, "spears-frame");
  Give(b.player, "long_stick", 6);
  for (int stick = 0; stick < 6; ++stick) b.Work(*spears, site, "long_stick");
  b.Overview(*spears, "spears-sticks");
  Give(b.player, "axe");
  b.Work(*spears, site, "axe");
  b.tour.Check(b.Slots(*spears)[2] == 6, "the axe has pointed every long stick");
  Give(b.player, "rope");
  b.Work(*spears, site, "rope");
  b.tour.Check(b.player.server.Do([&] { return spears->Builded(); }), "the rope finishes the spears");
  b.Overview(*spears, "spears-finished");
}

/// A zombie behind the wall comes for the builder in front of it, and has to go round an end.
void GoRound(const Builder& b, const BuildingBase& wall) {
  const auto local = [&](Vec3 point) { return b.player.server.Do([&] { return wall.GetObject().ToLocal(point); }); };
  const auto world = [&](Vec3 point) { return b.player.server.Do([&] { return wall.GetObject().ToWorld(point); }); };
  b.player.Place(world({0, 0, 3}));
  b.player.LookAt(world({0, 1.2f, 0}));
  const Ref<EnemyControl> zombie = PlaceEnemy(b.player.server, ZombieType::kShambler, world({0, 0, -3}));
  float widest = 0;
  bool through = false, shot = false;
  b.tour.WaitUntil(
      "it comes round to her side",
      [&] {
        const Vec3 at = local(b.player.server.Do([&] { return zombie->Position(); }));
        widest = std::max(widest, std::abs(at.x));
        through = through || (std::abs(at.x) < 0.9f && std::abs(at.z) < 0.15f);
        if (!shot && std::abs(at.x) > 1 && std::abs(at.z) < 0.5f) {
          shot = true;
          b.tour.Shot(b.player.peer, "wall-round");
        }
        return at.z > 0.5f;
      },
      40);
  b.tour.Check(!through && widest > 1, "it went round an end of the wall");
  b.player.server.Do([] { EnemiesManager::_instance->ClearAll(); });
}

void Fortify(Tour& tour) {
  GameBed game(tour.bed, GameBed::kRange);
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  BedPlayer anna = game.Join(tour.AddViewer("Anna"));
  anna.WakeUp();
  Give(anna, "hiking_pack");  // into the hands, so that the next is worn
  Give(anna, "army_pack");
  const Builder builder{tour, anna};
  BuildTheWall(builder, {0, 0, 6});
  BuildTheSpears(builder, {6, 0, 6});
  const auto walls = anna.server.Do([] { return Scenes::FindComponents<BuildingWoodenWall>(); });
  GoRound(builder, *walls.front());
  game.Quit(anna.peer);
  game.Quit(server);
}

}  // namespace

REGISTER_TOUR("fortifications", Fortify);

}  // namespace df
