#include "backend/backend.h"
#include "game/building/types/building_camp_fire.h"
#include "game/building/types/building_wooden_box.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/item_records.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "game/world/trees/trees_terrain.h"
#include "gamebed/belongings.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain.h"
#include "platform/ui/selectable.h"
#include "visit.h"

// A first day from nothing: from an empty data folder through the first launch into a lone game, across the field to
// the yard of the red house, with a pack, apples and tools by its woodpile; a meal, a zombie felled, then a tree,
// planks split and nails made, a camp fire and a box put up by the wood, and apples kept in the box. Then the game
// stops and launches again, and the box still holds them. Only touches and keys play it; the checks only look.

namespace df {
namespace {

using namespace FrontDoor;

Ref<PlayerControlClient> Self(Visit& visit) {
  return visit.peer.Do([]() -> Ref<PlayerControlClient> {
    const Ref<Connection> connection = Network::Client().LocalConnection();
    return connection && connection->FirstObject() ? connection->FirstObject()->Get<PlayerControlClient>() : nullptr;
  });
}

Vec3 Where(Visit& visit) {
  return visit.peer.Do([&] { return Self(visit)->GetObject().Position(); });
}

/// How far the view turns to the right, in degrees, to face the point on level ground.
float TurnTo(Visit& visit, Vec3 point) {
  return visit.peer.Do([&] {
    const Ref<PlayerControlClient> self = Self(visit);
    const Vec3 forward = self->cameraT->Forward(), way = point - self->cameraT->Position();
    return glm::degrees(std::atan2(forward.z * way.x - forward.x * way.z, forward.x * way.x + forward.z * way.z));
  });
}

/// The view's slope upward toward the point, less the view's own, in degrees.
float TiltTo(Visit& visit, Vec3 point) {
  return visit.peer.Do([&] {
    const Ref<PlayerControlClient> self = Self(visit);
    const Vec3 forward = self->cameraT->Forward(), way = point - self->cameraT->Position();
    const auto slope = [](Vec3 v) { return glm::degrees(std::atan2(v.y, std::hypot(v.x, v.z))); };
    return slope(way) - slope(forward);
  });
}

/// How near the walk on the stick comes to an item before the player reaches for it.
constexpr float kReachingDistance = 1.2f;

/// Whether the walk on the stick from where the player stands comes within `near` of the point, as `Eyes::WalkTo`
/// walks it: straight at it, sliding along what stands in the way, over ground that rises and falls no more than a
/// stride climbs. It only looks.
bool WalkReaches(Visit& visit, Vec3 point, float near) {
  constexpr float kStride = 0.25f, kClimb = 0.45f, kBody = 0.3f, kGap = 0.01f;
  constexpr int kStrideWithoutGain = 12;  // and it is stuck
  const QueryFilter ground = QueryFilter::Solids(LayerMask::Of({Layer::kDefault, Layer::kGround}));
  const QueryFilter blocking =
      QueryFilter::Solids(LayerMask::Of({Layer::kDefault, Layer::kGround, Layer::kTrees, Layer::kBlocksLight}));
  return visit.peer.Do([&] {
    Vec3 feet = Self(visit)->GetObject().Position();
    const auto away = [&] { return std::hypot(point.x - feet.x, point.z - feet.z); };
    float nearest = away();
    for (int strides = 0; away() > near; ++strides) {
      if (strides > kStrideWithoutGain) return false;
      Vec3 step = Vec3(point.x - feet.x, 0, point.z - feet.z) / away() * kStride;
      // Where the body meets something, the rest of the stride goes along it.
      for (int slide = 0; slide < 2 && Length(step) > 1e-3f; ++slide) {
        const float length = Length(step);
        std::optional<RayHit> hit;
        for (const float height : {kClimb + kBody, 1.8f - kBody}) {
          const auto met = Physics::SphereCast(feet + kUp * height, kBody, step / length, length, blocking);
          if (met && (!hit || met->distance < hit->distance)) hit = met;
        }
        if (!hit) {
          feet += step;
          break;
        }
        const float free = std::max(0.f, hit->distance - kGap);
        feet += step / length * free;
        const Vec3 rest = step / length * (length - free), across = Normalized(Vec3(hit->normal.x, 0, hit->normal.z));
        step = rest - across * Dot(rest, across);
      }
      const auto under = Physics::Raycast(feet + kUp * 2.f, kDown, 4, ground);
      if (!under || std::abs(under->point.y - feet.y) > kClimb) return false;
      feet.y = under->point.y;
      if (away() < nearest - kGap) std::tie(nearest, strides) = std::tuple(away(), 0);
    }
    return true;
  });
}

/// Where the item of that kind that lies nearest to the point lies, if one does within `reach` of it and the player
/// can walk straight up to it from where he stands.
std::optional<Vec3> LyingNear(Visit& visit, const std::string& kind, Vec3 point, float reach) {
  std::vector<Vec3> found = visit.peer.Do([&] {
    std::vector<Vec3> all;
    for (const Ref<Item>& item : Scenes::FindComponents<Item>()) {
      const Vec3 at = item->GetObject().Position();
      if (item->itemInfo && NameOfKind(*item->itemInfo->itemBase) == kind && Distance(at, point) <= reach)
        all.push_back(at);
    }
    return all;
  });
  std::ranges::sort(found, {}, [&](Vec3 at) { return Distance(at, point); });
  const auto reached = std::ranges::find_if(found, [&](Vec3 at) { return WalkReaches(visit, at, kReachingDistance); });
  return reached == found.end() ? std::nullopt : std::optional(*reached);
}

/// Where the nearest item of that kind lies in the world, if one does within `reach`.
std::optional<Vec3> Lying(Visit& visit, const std::string& kind, float reach = 30) {
  return LyingNear(visit, kind, Where(visit), reach);
}

/// How many items lie within a metre of the point.
std::size_t LyingAround(Visit& visit, Vec3 point) {
  return visit.peer.Do([&] {
    return std::ranges::count_if(Scenes::FindComponents<Item>(), [&](const Ref<Item>& item) {
      return item->itemInfo && Distance(item->GetObject().Position(), point) < 1;
    });
  });
}

/// The nearest living zombie within `reach` of the eyes that the player could see.
Ref<EnemyControl> Zombie(Visit& visit, float reach) {
  return visit.peer.Do([&] {
    const Vec3 eyes = Self(visit)->cameraT->Position();
    const QueryFilter walls = QueryFilter::Solids(LayerMask::Of({0, 10, 17}));
    Ref<EnemyControl> nearest;
    float nearestAway = reach;
    for (const Ref<EnemyControl>& enemy : Scenes::FindComponents<EnemyControl>()) {
      const Vec3 chest = enemy->GetObject().Position() + Vec3(0, 1.2f, 0);
      const float away = Distance(chest, eyes);
      if (enemy->enemyStats->isDead || away > nearestAway) continue;
      if (away < 0.3f || !Physics::Raycast(eyes, (chest - eyes) / away, away - 0.3f, walls)) {
        nearest = enemy;
        nearestAway = away;
      }
    }
    return nearest;
  });
}

Vec3 ChestOf(Visit& visit, const EnemyControl& zombie) {
  return visit.peer.Do([&] { return zombie.GetObject().Position() + Vec3(0, 1.2f, 0); });
}

/// A player's eyes follow the finger on the view pad; how far it goes for a degree is found by trying.
struct Eyes {
  void Face(Vec3 point, float within = 2) {
    for (int tries = 0; tries < 12; ++tries) {
      const float turn = TurnTo(visit, point), tilt = TiltTo(visit, point);
      if (std::abs(turn) < within && std::abs(tilt) < within) return;
      visit.screen.Drag("LookPad",
                        {std::clamp(turn * perDegree.x, -300.f, 300.f), std::clamp(tilt * perDegree.y, -300.f, 300.f)});
      visit.tour.bed.Run(0.1);
      const float turned = turn - TurnTo(visit, point), tilted = tilt - TiltTo(visit, point);
      if (std::abs(turned) > 0.5f && std::abs(turn) > within) perDegree.x *= std::clamp(turn / turned, 0.3f, 3.f);
      if (std::abs(tilted) > 0.5f && std::abs(tilt) > within) perDegree.y *= std::clamp(tilt / tilted, 0.3f, 3.f);
    }
  }

  /// Walks on the stick toward the point until it is that near, facing it on the way.
  void WalkTo(Vec3 point, float near = 1.5f, double patience = 120) {
    double walked = 0;
    while (std::hypot(Where(visit).x - point.x, Where(visit).z - point.z) > near) {
      if (walked >= patience) return visit.tour.Check(false, "the way is open");
      Struggle();
      if (armed) Fight(5);
      Face(Vec3(point.x, Where(visit).y + 1.6f, point.z), 4);
      const float left = std::hypot(Where(visit).x - point.x, Where(visit).z - point.z);
      const double step = std::clamp(left / 5.0, 0.2, 2.0);
      visit.screen.Key("W", step);
      walked += step;
    }
  }

  /// Breaks out of a zombie's hold with quick taps.
  void Struggle() {
    for (int taps = 0; taps < 100 && visit.screen.Shows("Getout"); ++taps) {
      visit.screen.Tap("Getout");
      visit.tour.bed.Run(0.05);
    }
  }

  /// Fights the zombies that come within `reach` until none is left there, or `enough` have died; tells how many.
  int Fight(float reach, const std::string& shot = {}, int enough = 100) {
    int fallen = 0;
    for (int blows = 0; blows < 200 && fallen < enough; ++blows) {
      Struggle();
      const Ref<EnemyControl> zombie = Zombie(visit, reach);
      if (!zombie) break;
      const Vec3 chest = ChestOf(visit, *zombie);
      if (Distance(chest, Where(visit)) > 1.8f) {
        Face(chest, 5);
        visit.screen.Key("W", 0.3);
        continue;
      }
      if (Distance(chest, Where(visit) + Vec3(0, 1.2f, 0)) < 1.1f) visit.screen.Key("S", 0.25);  // room to swing
      Face(ChestOf(visit, *zombie) + Vec3(0, 0.45f, 0), 2);                                      // at the head
      if (blows == 2 && !shot.empty()) visit.Shot(shot);
      visit.screen.Hold("Fire", 0.3);
      visit.tour.bed.Run(0.1);
      if (visit.peer.Do([&] { return zombie->enemyStats->isDead; })) ++fallen;
    }
    return fallen;
  }

  /// Walks toward the zombie nearest to the place until it notices the player, and fights it where it comes.
  bool Lure(Vec3 place, const std::string& shot) {
    const std::optional<Vec3> zombie = visit.peer.Do([&]() -> std::optional<Vec3> {
      std::optional<Vec3> nearest;
      for (const Ref<EnemyControl>& enemy : Scenes::FindComponents<EnemyControl>()) {
        const Vec3 at = enemy->GetObject().Position();
        if (!enemy->enemyStats->isDead && (!nearest || Distance(at, place) < Distance(*nearest, place))) nearest = at;
      }
      return nearest;
    });
    visit.tour.Check(zombie.has_value(), "a zombie walks there");
    if (!zombie) return false;
    const Vec3 from = Where(visit);
    WalkTo(*zombie + Normalized(Vec3(from.x - zombie->x, 0, from.z - zombie->z)) * 15.f, 1);
    visit.tour.WaitUntil(
        "the zombie comes", [&] { return Zombie(visit, 4) != nullptr; }, 30);
    return Fight(6, shot, 1) == 1;
  }

  /// Walks up to the nearest item of that kind, looks at it and picks up what the eyes meet there: that item, or one
  /// that lies on it.
  void PickUp(const std::string& kind) {
    const std::optional<Vec3> at = Lying(visit, kind);
    visit.tour.Check(at.has_value(), kind + " lies near");
    if (!at) return;
    WalkTo(*at, kReachingDistance);
    Face(*at, 1.5f);
    visit.tour.bed.Run(0.3);
    const std::size_t there = LyingAround(visit, *at);
    visit.screen.Tap("Pickup");
    visit.tour.WaitUntil(kind + " is picked up", [&] { return LyingAround(visit, *at) < there; });
    visit.tour.bed.Run(0.5);
  }

  /// Picks up every item of those kinds that lies within `reach` of the point.
  void Gather(std::initializer_list<std::string> kinds, Vec3 point, float reach) {
    for (int items = 0; items < 20; ++items) {
      const auto there = std::ranges::find_if(
          kinds, [&](const std::string& kind) { return LyingNear(visit, kind, point, reach).has_value(); });
      if (there == kinds.end()) return;
      PickUp(*there);
    }
  }

  Visit& visit;
  bool armed = false;
  Vec2 perDegree{3, 3};
};

void Launch(Visit& visit) {
  visit.AwaitPopup("Consent");
  visit.screen.Tap("Consent/Yes");
  visit.AwaitPopup("QuestionPopup");
  visit.screen.Tap("No");
  visit.AwaitPopup("News");
  visit.screen.Tap("Close");
  visit.screen.Tap("SinglePlayer");
  visit.AwaitPopup("QuestionPopup");
  visit.screen.Tap("Yes");
  visit.tour.WaitUntil(
      "the download ends", [&] { return !visit.screen.Shows("AdditionalDownloads"); }, kPatience);
  visit.screen.Type("Nickname", "Vera");
  visit.Shot("main-menu");
}

/// What the server holds for the player, as the other tours compare it.
std::vector<std::string> Belongings(Visit& visit) {
  return Listing(ServerRecords(BedPlayer(visit.tour.bed, visit.peer, visit.peer)));
}

int CountOf(Visit& visit, const std::string& kind) {
  const int id = visit.peer.Do([&] { return KindNamed(kind)->itemID; });
  int count = 0;
  for (const PlayerItemPtr& record : ServerRecords(BedPlayer(visit.tour.bed, visit.peer, visit.peer))) {
    if (record->itemID == id) count += record->curStuck;
  }
  return count;
}

/// The nearest tree that can be felled, and how many stand on its tile.
std::pair<Vec3, std::size_t> TreeNear(Visit& visit, Vec3 point) {
  return visit.peer.Do([&] {
    std::pair<Vec3, std::size_t> nearest{point + Vec3(1e4f), 0};
    for (const Ref<TreesTerrain>& trees : Scenes::FindComponents<TreesTerrain>()) {
      const Terrain& tile = *trees->terrain;
      for (const TreeInstance& tree : tile.Trees()) {
        const Vec3 at = tile.WorldPositionOf(tree);
        if (tree.prototypeIndex <= 1 && Distance(at, point) < Distance(nearest.first, point))
          nearest = {at, tile.Trees().size()};
      }
    }
    return nearest;
  });
}

/// Everything the player does by touch in the inventory, the craft panel, the wheel and the panels of buildings.
struct Hands {
  void Tap(std::string_view widget, double seconds = 0.6) const {
    visit.screen.Tap(widget);
    visit.tour.bed.Run(seconds);
  }

  void OpenInventory() const {
    Tap("OpenInventory");
    visit.tour.WaitUntil("the inventory opens", [&] { return visit.screen.Shows("InventoryScreen"); });
  }

  /// Drags the tile onto a slot or a cell of the open inventory.
  void Drag(std::string_view tile, std::string_view target) const {
    DragTile(visit.screen, tile, target);
    visit.tour.bed.Run(0.6);
  }

  void Wear(const std::string& kind, std::string_view slot) const {
    OpenInventory();
    Drag(kind, slot);
    visit.tour.Check(visit.screen.Shows(fmt::format("{}/{}", slot, kind)), kind + " is worn");
    Tap("InventoryScreen/Back");
  }

  /// Crafts the recipe that the search finds first that many times, or as often as the things held allow; from the
  /// first way that the things held allow, or from the first that they allow and that takes `from` first.
  void Craft(const std::string& search, const std::string& kind, int times = 0, const std::string& from = {}) const {
    const int before = CountOf(visit, kind);
    Tap("OpenCraft");
    visit.screen.Type("CraftSearch", search);
    visit.tour.bed.Run(0.2);
    Tap("Recipe");
    const auto allowed = [&] {
      return visit.screen.Text("Ingredients/Name").starts_with(from) &&
             visit.peer.Do([&] { return visit.screen.Find("CraftButton")->Get<Selectable>()->Interactable(); });
    };
    for (int next = 0; next < 5 && !allowed(); ++next) Tap("NextRecipe", 0.3);
    if (times == 0) Tap("CraftMax");
    for (int more = 1; more < times; ++more) Tap("CraftMore", 0.3);
    const double time = std::stod(visit.screen.Text("CraftTime"));
    const int yield = std::stoi(visit.screen.Text("CraftYield"));
    Tap("CraftButton");
    visit.tour.bed.Run(time / 2);
    visit.Shot("crafting-" + kind);
    visit.tour.WaitUntil(
        fmt::format("{} crafted, {} of them", kind, yield), [&] { return CountOf(visit, kind) == before + yield; },
        time + 5);
    visit.tour.bed.Run(0.5);
    Tap("CraftScreen/Back");
  }

  Visit& visit;
};

/// A building the player put up, and the point on it that the eyes look at to work on it.
struct Site {
  Ref<BuildingBase> building;
  Vec3 aim;
};

/// Picks the construction on the wheel, lays its preview where the eyes look from `stand`, and builds it there.
Site Put(Eyes& eyes, Hands& hands, const std::string& name, Vec3 stand, Vec3 where) {
  Visit& visit = eyes.visit;
  eyes.WalkTo(stand, 0.4f);
  eyes.Face(where, 1);
  const std::vector<Ref<BuildingBase>> before = AllBuildings(visit.peer);
  ChooseOnTheWheel(visit.tour, visit.screen, visit.peer, name);
  visit.tour.Check(visit.peer.Do([] { return *ConstructManager::canBuild; }), name + " may stand there");
  visit.Shot(name + "-preview");
  hands.Tap("Build");
  visit.tour.WaitUntil("the blueprint offers to be built", [&] { return visit.screen.Shows("BuildAction0"); });
  hands.Tap("BuildAction0");
  visit.tour.WaitUntil(name + " is built from its blueprint",
                       [&] { return AllBuildings(visit.peer).size() == before.size() + 1; });
  for (const Ref<BuildingBase>& building : AllBuildings(visit.peer)) {
    if (std::ranges::find(before, building) == before.end()) return {building, where + Vec3(0, 0.3f, 0)};
  }
  return {};
}

/// Looks at the building and presses the panel's button that takes that kind of item, or that reads so.
void Work(Eyes& eyes, const Site& site, const std::string& what) {
  Visit& visit = eyes.visit;
  eyes.Face(site.aim + Vec3(0, 3, 0), 4);  // as a player does, the eyes leave the building and come back to it
  eyes.Face(site.aim, 1.5f);
  visit.tour.WaitUntil("the panel offers " + what, [&] { return visit.screen.Shows("BuildAction0"); });
  const auto [index, time] = PanelAction(visit.peer, *site.building, what);
  visit.screen.Tap(fmt::format("BuildAction{}", index));
  visit.tour.bed.Run(0.2);
  if (time > 1) {
    visit.tour.bed.Run(time / 2);
    visit.Shot(what + "-working");
  }
  visit.tour.WaitUntil(
      "the work is done", [&] { return !visit.peer.Do([&] { return site.building->IsBusy(); }); }, time + 5);
  visit.tour.bed.Run(0.5);
}

/// What the box holds, as the server keeps it.
std::vector<std::string> InTheBox(Visit& visit) {
  return visit.peer.Do([] {
    for (const Ref<BuildingWoodenBox>& box : Scenes::FindComponents<BuildingWoodenBox>()) {
      return Listing(SaveContents(*box->Storage()->storage, Side::kStorage).value_or(PlayerItems()));
    }
    return std::vector<std::string>();
  });
}

void OpenTheBox(Eyes& eyes, Hands& hands, Vec3 aim) {
  eyes.Face(aim + Vec3(0, 3, 0), 4);
  eyes.Face(aim, 1.5f);
  hands.Tap("Pickup");
  eyes.visit.tour.WaitUntil("the box opens", [&] { return eyes.visit.screen.Shows("StorageGrid"); });
}

// The red house across the field, and the yard beside it with its woodpile; a wood to the east.
constexpr Vec3 kYard{7.2f, 30, 280};
constexpr Vec3 kTree{41.8f, 30, 244.1f};
constexpr Vec3 kStraggler{25, 30, 325};
constexpr Vec3 kFire{36, 30, 251};
constexpr Vec3 kBox{32.5f, 30, 251};

/// The first of the kinds that lies near.
std::string OneOf(Visit& visit, std::initializer_list<std::string> kinds) {
  for (const std::string& kind : kinds) {
    if (Lying(visit, kind)) return kind;
  }
  visit.tour.Check(false, fmt::format("one of {} lies near", fmt::join(kinds, ", ")));
  return *kinds.begin();
}

/// Fells the tree nearest to the point with what is in the hands, picks up that many of its logs, and tells where it
/// stood.
Vec3 Fell(Eyes& eyes, Vec3 near, int logs) {
  Visit& visit = eyes.visit;
  const auto [tree, standing] = TreeNear(visit, near);
  eyes.WalkTo(tree + Vec3(-1.2f, 0, 0.4f), 0.3f);
  const bool holding = visit.peer.Do([&] { return Self(visit)->Get<PlayerAttack>()->curBaseItemInHands != nullptr; });
  if (!holding) {  // crafting empties the hands: the tool comes back from the belt
    visit.screen.Tap("QuickMelee");
    visit.tour.bed.Run(1);
  }
  eyes.Face({tree.x, Where(visit).y + 1.2f, tree.z}, 1);
  visit.tour.Check(visit.screen.Shows("ItemName") && visit.screen.Text("ItemName") == "Chop\nthe\ntree",
                   "the tree offers a chop");
  visit.Shot("the-tree");
  const auto felled = [&] { return TreeNear(visit, tree).second == standing - 1; };
  for (int chops = 0; chops < 20 && !felled(); ++chops) visit.screen.Hold("Fire", 1);
  visit.tour.Check(felled(), "the tree falls");
  visit.tour.bed.Run(2);
  visit.Shot("felled");
  while (CountOf(visit, "log") < logs && Lying(visit, "log", 4)) eyes.PickUp("log");
  return tree;
}

void Survive(Tour& tour) {
  GameSettings settings = SettingsFor("");
  const Backend services({.folder = tour.bed.Folder().Path() / "accounts", .listKey = settings.listKey});
  settings.services = services.Url();
  std::optional<Visit> visit(std::in_place, tour, settings);
  Launch(*visit);
  visit->Play("SinglePlayer");
  visit->Shot("awake");
  tour.Check(Belongings(*visit).empty(), "a new player has nothing");
  tour.Check(!visit->screen.Shows("Mic"), "alone, the player is offered no microphone");

  // Across the field to the red house, and round it into the yard.
  Eyes eyes{*visit};
  Hands hands{*visit};
  eyes.WalkTo({12, 31, 262});
  eyes.Face({1, 32, 280});
  visit->Shot("the-house");
  eyes.WalkTo(kYard + Vec3(-1, 0, -6), 1);
  eyes.Face(kYard + Vec3(0, 0.5f, 0));
  visit->Shot("the-yard");

  // A bag to carry things in, apples, a tool to fell trees with, one to hammer with, and scrap.
  eyes.PickUp("hiking_pack");
  hands.Wear("hiking_pack", "BackpackSlot");
  const std::string chopper = OneOf(*visit, {"axe", "hatchet"}), hammer = OneOf(*visit, {"hammer", "mallet"});
  for (const std::string& kind : {std::string("apple"), chopper, hammer, std::string("scrap_metal")}) eyes.PickUp(kind);

  // The tool on the belt, and a meal.
  hands.OpenInventory();
  hands.Drag(chopper, "MeleeSlot");
  visit->Shot("found-in-the-yard");
  const auto food = [&] {
    return BedPlayer(tour.bed, visit->peer, visit->peer).Served<PlayerStats>([](PlayerStats& stats) {
      return stats.food;
    });
  };
  const int hungry = food(), apples = CountOf(*visit, "apple");
  hands.Tap("apple");
  hands.Tap("Use");
  tour.Check(food() > hungry && CountOf(*visit, "apple") == apples - 1, "an apple is eaten");
  hands.Tap("InventoryScreen/Back");
  hands.Tap("QuickMelee", 1);
  eyes.Face(kStraggler + Vec3(0, 1.6f, 0), 4);
  visit->Shot("armed");
  eyes.armed = true;

  // A zombie that walks alone north-east of the house.
  tour.Check(eyes.Lure(kStraggler, "fighting"), "the " + chopper + " fells a zombie");
  visit->Shot("after-the-fight");

  // A tree east of the yard falls and leaves its wood; another, if it gave too few logs. Planks split with the tool
  // leave room in the pack for the rest of the wood.
  constexpr int kLogs = 2;  // four planks or more, whichever the tool
  Vec3 tree = Fell(eyes, kTree, kLogs);
  if (CountOf(*visit, "log") < kLogs) tree = Fell(eyes, kTree, kLogs);
  hands.Craft("PLANK", "plank");
  eyes.Gather({"log", "long_stick", "stick"}, tree, 6);

  // Nails from the scrap, twelve at least and the scrap for the box left. Sticks from the long ones if those that fell
  // are too few, and from a log if they still are.
  hands.Craft("NAILS", "nails", hammer == "hammer" ? 1 : 2);
  constexpr int kSticks = 9;  // five for the fire and four for the box
  if (CountOf(*visit, "stick") < kSticks && CountOf(*visit, "long_stick") > 0) hands.Craft("STICK", "stick");
  if (CountOf(*visit, "stick") < kSticks) {
    if (CountOf(*visit, "log") == 0) Fell(eyes, kTree, 1);
    hands.Craft("STICK", "stick", 1, "Log");
  }
  tour.Check(CountOf(*visit, "plank") >= 4 && CountOf(*visit, "stick") >= kSticks && CountOf(*visit, "nails") >= 12,
             "planks, sticks and nails for a camp");

  // A camp fire, lit, and a box beside it, hammered together.
  const Site fire = Put(eyes, hands, "camp_fire", kFire + Vec3(0, 0, -2.2f), kFire);
  Work(eyes, fire, "LightTheFire");
  tour.Check(visit->peer.Do([&] { return fire.building->Get<BuildingCampFire>()->Burning(); }), "the fire burns");
  const Site box = Put(eyes, hands, "wooden_box", kBox + Vec3(0, 0, -2.2f), kBox);
  eyes.Face(box.aim, 1.5f);
  visit->Shot("box-frame");
  for (const char* what : {"plank", "plank", "plank", "plank", "scrap_metal", "nails"}) Work(eyes, box, what);
  Work(eyes, box, hammer);
  tour.Check(visit->peer.Do([&] { return box.building->Builded(); }), "the box is hammered together");
  const Vec3 camp = (kFire + kBox) / 2.f;
  eyes.WalkTo(camp + Vec3(0, 0, -4.5f), 0.4f);
  eyes.Face(camp + Vec3(0, 0.3f, 0), 1.5f);
  visit->Shot("camp");
  eyes.WalkTo(kBox + Vec3(0, 0, -1.8f), 0.4f);

  // The apples left go into the box.
  const int kept = CountOf(*visit, "apple");
  const std::string keptLine =
      fmt::format("kind {} x{} ", visit->peer.Do([] { return KindNamed("apple")->itemID; }), kept);
  OpenTheBox(eyes, hands, box.aim);
  hands.Drag("apple", "StorageGrid/0,0");
  visit->Shot("box-filled");
  hands.Tap("InventoryScreen/Back");
  const std::vector<std::string> stored = InTheBox(*visit);
  tour.Check(kept > 0 && stored.size() == 1 && stored[0].starts_with(keptLine) && CountOf(*visit, "apple") == 0,
             "the apples lie in the box");

  // The game stops and launches again: the camp is there, and the apples in the box.
  const std::vector<std::string> carried = Belongings(*visit);
  hands.Tap("Pause");
  visit->Shot("pause");
  visit->Leave();
  visit.reset();
  visit.emplace(tour, settings);
  visit->Await("MainMenu");
  visit->Play("SinglePlayer");
  Eyes back{*visit};
  Hands again{*visit};
  visit->Shot("again");
  tour.Check(Belongings(*visit) == carried, "everything carried is carried again");
  tour.Check(AllBuildings(visit->peer).size() == 2, "the fire and the box stand");
  OpenTheBox(back, again, box.aim);
  tour.Check(InTheBox(*visit) == stored && visit->screen.Shows("StorageGrid/apple"), "the apples are in the box");
  visit->Shot("box-again");
  again.Tap("InventoryScreen/Back");
  again.Tap("Pause");
  visit->Leave();
}

REGISTER_TOUR("survivor", Survive);

}  // namespace
}  // namespace df
