#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/marks/constr_mark.h"
#include "game/building/types/building_wooden_wall.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/doors/door.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/bed_enemies.h"
#include "gamebed/belongings.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "rig/tour.h"

// A palisade and a spike trap built on open ground through every stage, by the buttons of the panel that looking at
// them brings up; then a zombie that has to go round the finished wall to reach the builder, and one that finds the
// back door of a shop whose front door is planked.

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

/// A doorway: the middle of its opening, the way out, and its door.
struct Doorway {
  Vec3 middle, out;
  Ref<Door> door;
};

/// The floor under a point, which the mesh leaves bare in front of a shut door.
Vec3 FloorBelow(Vec3 point) {
  const std::optional<RayHit> hit = Physics::Raycast(point, kDown, 5);
  return hit ? hit->point : point;
}

/// The doorway of a door that leads from the open into a roofed room, with ground to walk on either side.
std::optional<Doorway> WayIn(const Ref<Door>& door) {
  const auto roofed = [](Vec3 point) { return Physics::Raycast(point + kUp * 0.5f, kUp, 6).has_value(); };
  const Ref<Object> hinge = door->GetObject().Find("Hinge");
  if (!hinge) return std::nullopt;
  const Vec3 middle = hinge->ToWorld({0.55f, 1.1f, 0});
  Vec3 out = Normalized(Vec3(hinge->Forward().x, 0, hinge->Forward().z));
  const Vec3 ground = FloorBelow(middle);
  if (roofed(ground + out * 1.5f)) out = -out;
  if (!roofed(ground - out * 1.5f) || roofed(ground + out * 3.5f)) return std::nullopt;
  if (!Navigation::SamplePosition(ground + out * 3.5f, 0.5f) || !Navigation::SamplePosition(ground - out * 2.f, 0.5f))
    return std::nullopt;
  return Doorway{middle, out, door};
}

/// The building nearest to a place that has two doors or more and every one of them in from outside, on the server.
std::pair<Ref<Object>, std::vector<Doorway>> FindHouseWithDoors(BedPeer& server, Vec3 near) {
  const Peer::Scope scope = server.Enter();
  std::vector<std::pair<Ref<Object>, std::vector<Ref<Door>>>> houses;
  for (const Ref<Door>& door : Scenes::FindComponents<Door>()) {
    const Object* doorway = door->GetObject().Parent();
    if (!doorway || !doorway->Parent()) continue;
    const Ref<Object> house = doorway->Parent();
    const auto known = std::ranges::find(houses, house, [](const auto& entry) { return entry.first; });
    if (known == houses.end()) {
      houses.push_back({house, {door}});
    } else {
      known->second.push_back(door);
    }
  }
  std::ranges::sort(houses, {}, [&](const auto& entry) { return Distance(entry.first->Position(), near); });
  for (const auto& [house, doors] : houses) {
    if (doors.size() < 2) continue;
    std::vector<Doorway> ways;
    for (const Ref<Door>& door : doors) {
      if (const std::optional<Doorway> way = WayIn(door)) ways.push_back(*way);
    }
    if (ways.size() == doors.size()) return {house, ways};
  }
  throw std::runtime_error("No house near has two doors in from outside");
}

/// Planks one of the two doors of the shop at the fuel station from outside. The zombie outside it goes round to the
/// other, which the one who hides inside shuts in its face; it waits there till she opens it again, and comes in.
void PlankTheDoor(Tour& tour) {
  GameBed game(tour.bed);
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  BedPlayer vera = game.Join(tour.AddViewer("Vera"));
  vera.WakeUp();
  const Builder b{tour, vera};
  vera.Place({424, 200, 304});
  const auto [house, ways] = FindHouseWithDoors(server, vera.OnServer()->Position());
  // The door that faces her is planked; the zombie has to find the one round the back.
  const auto [planked, other] = [&] {
    const Vec3 at = vera.OnServer()->Position();
    const auto nearest =
        std::ranges::min_element(ways, {}, [&](const Doorway& way) { return Distance(way.middle, at); });
    const auto farthest =
        std::ranges::max_element(ways, {}, [&](const Doorway& way) { return Distance(way.middle, at); });
    return std::pair(*nearest, *farthest);
  }();
  const auto [doorway, out, plankedDoor] = planked;
  const Vec3 ground = server.Do([&] { return FloorBelow(doorway); });
  for (const char* kind : {"hiking_pack", "army_pack", "plank", "hammer"}) Give(vera, kind);
  Give(vera, "nails", 4);

  vera.Place(ground + out * 3.4f, glm::degrees(std::atan2(-out.x, -out.z)));
  vera.LookAt(doorway + kUp * 0.3f);
  const int sector = vera.peer.Do([&] {
    for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
      if (entry->AssetName() == "constructions/plank") return entry->ID;
    }
    throw std::runtime_error("No plank in the catalogue");
  });
  b.Tap("OpenConstructions");
  tour.WaitUntil("the wheel opens", [&] { return vera.screen.Shows("ConstructionWheel"); });
  const int finger = vera.screen.PressAt(vera.screen.CenterOf(fmt::format("Sector{}/Face", sector)));
  tour.bed.Run(0.3);
  vera.screen.Lift(finger);
  tour.WaitUntil("the plank rests across the doorway",
                 [&] { return vera.peer.Do([] { return *ConstructManager::canBuild; }); });
  tour.Shot(vera.peer, "plank-preview");
  const std::vector<Ref<BuildingBase>> before = b.Buildings();
  b.Tap("Build");
  const Vec3 mark = vera.peer.Do([] { return Scenes::FindComponents<ConstrMark>().at(0)->GetObject().Position(); });
  vera.Place(ground + out * 1.8f, glm::degrees(std::atan2(-out.x, -out.z)));  // within reach
  vera.LookAt(mark);
  tour.WaitUntil("the blueprint offers to be built", [&] { return vera.screen.Shows("BuildAction0"); });
  tour.Shot(vera.peer, "plank-blueprint");
  b.Tap("BuildAction0");
  tour.WaitUntil("the plank is up", [&] { return b.Buildings().size() == before.size() + 1; });
  Ref<BuildingBase> plank;
  for (const Ref<BuildingBase>& building : b.Buildings()) {
    if (std::ranges::find(before, building) == before.end()) plank = building;
  }
  b.Work(*plank, {}, "nails");
  b.Work(*plank, {}, "hammer");
  tour.Check(server.Do([&] { return plank->Builded(); }), "the plank is nailed home");
  tour.Shot(vera.peer, "plank-nailed");

  // She waits in the room by the back door, and opens it.
  const Vec3 otherGround = server.Do([&] { return FloorBelow(other.middle); });
  const auto backDoorOpen = [&] { return server.Do([&] { return other.door->isOpened && !other.door->inProcess; }); };
  const auto backDoorShut = [&] { return server.Do([&] { return !other.door->isOpened && !other.door->inProcess; }); };
  // In the middle of the room, and from there up to the back door.
  const Vec3 middle = (ground - out * 2.f + otherGround - other.out * 2.f) / 2.f;
  vera.Place(MoveTowards(middle, otherGround, Distance(middle, otherGround) - 1.8f) + kUp);
  vera.LookAt(other.middle);
  b.Tap("Pickup", 1.5);
  tour.WaitUntil("the back door stands open", backDoorOpen);
  const Ref<EnemyControl> zombie = PlaceEnemy(server, ZombieType::kShambler, ground + out * 5.f);
  // In the house's own space, the room is the floor within its walls.
  const auto inside = [&](Vec3 at) {
    return server.Do([&] {
      const Vec3 local = house->ToLocal(at);
      return std::abs(local.x) < 5.6f && std::abs(local.z) < 3.6f && std::abs(local.y) < 1.5f;
    });
  };
  const auto across = [](const Doorway& way, Vec3 ground, Vec3 at) {
    const Vec3 flat = at - ground;
    return std::abs(Dot(flat, way.out)) < 0.4f && Length(flat - way.out * Dot(flat, way.out)) < 0.9f;
  };
  const auto fromBack = [&](Vec3 at) { return Length(Vec3(at.x - otherGround.x, 0, at.z - otherGround.z)); };
  bool throughPlank = false, byOther = false;
  Vec3 at;
  const auto follow = [&] {
    at = server.Do([&] { return zombie->Position(); });
    throughPlank = throughPlank || across(planked, ground, at);
    byOther = byOther || across(other, otherGround, at);
  };
  tour.WaitUntil(
      "the zombie comes round to the back door",
      [&] {
        follow();
        return !inside(at) && fromBack(at) < 4;
      },
      90);
  tour.Check(!inside(at), "it has not found a way in by the planked door");
  // The leaf has swung into the room, beside the doorway.
  vera.LookAt(server.Do([&] { return other.door->GetObject().Find("Hinge")->Get<BoxCollider>()->Shape().a; }));
  b.Tap("Pickup");
  tour.WaitUntil("she has shut the back door", backDoorShut);
  vera.LookAt(other.middle);
  // It comes up to the door and stands there, neither pressing on through it nor wandering along the wall.
  bool keptOut = true, stood = false;
  Vec3 last = at;
  for (int look = 0; look < 80 && keptOut && !stood; ++look) {
    tour.bed.Run(0.5);
    follow();
    keptOut = !inside(at);
    stood = fromBack(at) < 2.5f && Distance(at, last) < 0.05f;
    last = at;
  }
  tour.Check(keptOut && stood, fmt::format("it comes up to the shut door and stands {:.2f} m from it", fromBack(at)));
  const Vec3 stand = at;
  float wandered = 0;
  for (int look = 0; look < 12; ++look) {
    tour.bed.Run(0.25);
    follow();
    keptOut = keptOut && !inside(at);
    wandered = std::max(wandered, Distance(at, stand));
  }
  tour.Check(keptOut && wandered < 0.3f, fmt::format("it waits there (moving {:.2f} m)", wandered));
  tour.Shot(vera.peer, "door-shut-on-the-zombie");
  b.Tap("Pickup");
  tour.WaitUntil("she has opened the back door", backDoorOpen);
  tour.Shot(vera.peer, "door-opened-on-the-zombie");
  tour.WaitUntil(
      "the zombie comes in by the back door",
      [&] {
        follow();
        return inside(at);
      },
      30);
  tour.Check(byOther && !throughPlank, "it went round the house and in by the door that is not planked");
  tour.bed.Run(1);
  tour.Shot(vera.peer, "plank-in-by-the-back");
  server.Do([] { EnemiesManager::_instance->ClearAll(); });
  game.Quit(vera.peer);
  game.Quit(server);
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

  // The same spears alone, on a wide screen.
  BedPlayer solo = game.Host(tour.AddViewer("Solo", {2520, 1080}));
  solo.WakeUp();
  Give(solo, "hiking_pack");
  Give(solo, "army_pack");
  BuildTheSpears(Builder{tour, solo}, {0, 0, 6});
  game.Quit(solo.peer);

  PlankTheDoor(tour);
}

}  // namespace

REGISTER_TOUR("building-fortifications", Fortify);

}  // namespace df
