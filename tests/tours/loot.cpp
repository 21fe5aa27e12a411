#include <set>

#include "game/combat/throwables/item.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "game/world/loot/items_spawn_manager.h"
#include "game/world/loot/items_spawn_zone.h"
#include "gamebed/belongings.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "rig/map_stage.h"
#include "rig/tour.h"

namespace df {
namespace {

constexpr float kArm = 1.3f;       // how far from an item a player stands to take it
constexpr int kCovers = 3;         // how many items may lie over another
constexpr float kBody = 0.3f;      // a standing player's girth
constexpr float kResting = 0.12f;  // the most that an item may hang above what bears it
constexpr LayerMask kLoose =
    LayerMask::Of({Layer::kPlayerTrigger, Layer::kPlayerSensor, Layer::kLandedItem, Layer::kEnemyBody,
                   Layer::kEnemyHitBox, Layer::kPlayerHitBox, Layer::kClientItem, Layer::kFlyingItem, Layer::kRagdoll,
                   Layer::kItemZone, Physics::kIgnoreRaysLayer});

/// The middle of what an item shows, and half its largest side.
struct Shape {
  Vec3 middle;
  float reach;
};

Shape ShapeOf(const Item& item) {
  const Bounds bounds = item.itemInfo->itemBase->model->whole->bounds;
  const Vec3 size = bounds.Size() * item.GetObject().Scale();
  return {item.GetObject().ToWorld(bounds.Center()), std::max({size.x, size.y, size.z}) / 2};
}

/// What is wrong with the way an item lies, on the server; empty when nothing is.
std::string FlawOf(const Item& item) {
  if (item.isSimulating) return "is still moving";
  const Shape shape = ShapeOf(item);
  const QueryFilter solids = QueryFilter::Solids(~kLoose, &item.GetObject());
  const std::optional<RayHit> below = Physics::Raycast(shape.middle, kDown, shape.reach + kResting, solids);
  if (!below) return "floats";
  for (const Ref<Collider>& inside : Physics::OverlapSphere(shape.middle, 0.005f, solids)) {
    if (inside != below->collider) return "lies inside " + inside->GetObject().Path();
  }
  return {};
}

class Looter {
 public:
  Looter(Tour& tour, BedPlayer player) : player(player), tour(tour) {}

  /// A place that is no settlement may have no loot.
  void Visit(const MapPlaces::Site& site) {
    const std::vector<Ref<ItemsSpawnZone>> zones = player.server.Do([&] {
      std::vector<Ref<ItemsSpawnZone>> near = Scenes::FindComponents<ItemsSpawnZone>();
      std::erase_if(near, [&](const Ref<ItemsSpawnZone>& zone) {
        const Vec3 away = zone->Position() - site.position;
        return Length(Vec2(away.x, away.z)) > site.radius + 20;
      });
      return near;
    });
    if (zones.empty() && !site.settlement) return;
    tour.Check(!zones.empty(), fmt::format("{} has loot zones", site.name));

    int lying = 0, sound = 0, covered = 0;
    bool pictured = false;
    for (const Ref<ItemsSpawnZone>& zone : zones) {
      const auto [middle, spread] = player.server.Do([&] {
        const Vec3 scale = zone->GetObject().Scale();
        return std::pair(zone->Position(), Length(Vec2(scale.x, scale.z)) / 2 + 1);
      });
      player.Place(middle);
      tour.bed.Run(3);
      for (const Ref<Item>& item : LootAround(middle, spread)) {
        if (!player.server.Do([&] { return item.SameUse() && item->IsSpawned(); })) continue;  // taken meanwhile
        ++lying;
        const std::string name = player.server.Do([&] { return NameOfKind(*item->itemInfo->itemBase); });
        const std::string flaw = player.server.Do([&] { return FlawOf(*item); });
        const std::string where = fmt::format("{} in {} by {}, from {}", name, site.name, FormatVec(middle),
                                              player.server.Do([&] { return zone->GetObject().Path(); }));
        if (!flaw.empty()) {
          tour.Check(false, where + " " + flaw);
          Reach(*item);
          tour.Shot(player.peer, "flawed-" + name);
          continue;
        }
        Ref<Item> seen = Reach(*item);
        for (int taken = 0; seen && seen != item && taken < kCovers; ++taken) {
          TakeAway(*seen);
          ++covered;
          seen = Reach(*item);
        }
        if (seen != item) {
          tour.Check(false, where + " is out of reach");
          tour.Shot(player.peer, "unreachable-" + name);
          continue;
        }
        ++sound;
        if (!std::exchange(pictured, true)) tour.Shot(player.peer, site.name);
      }
    }
    tour.Check(lying > 0, fmt::format("loot lies in {}", site.name));
    tour.Check(sound == lying, fmt::format("{} of {} items in {} zones of {} lie on something, clear of walls and "
                                           "within reach, {} of them once what lay over them was taken",
                                           sound, lying, zones.size(), site.name, covered));
  }

 private:
  static std::string FormatVec(Vec3 v) { return fmt::format("({:.0f}, {:.0f}, {:.0f})", v.x, v.y, v.z); }

  /// The zones' items near that place that have not been looked at yet, on the server.
  std::vector<Ref<Item>> LootAround(Vec3 middle, float spread) {
    std::vector<Ref<Item>> items = player.server.Do(Scenes::FindComponents<Item>);
    std::erase_if(items, [&](const Ref<Item>& item) {
      return player.server.Do([&] {
        return item->zoneId == 0 || Distance(item->Position(), middle) > spread || !seen.insert(item->itemId).second;
      });
    });
    return items;
  }

  /// As a player who picks it up.
  void TakeAway(Item& item) {
    player.server.Do([&] {
      ItemsSpawnManager::_instance->RemoveItemWhenPlayerTake(item.zoneId, item.itemId);
      item.Despawn();
    });
    tour.bed.Run(0.3);
  }

  /// Stands beside the item, on a floor and in the open, until the player's view rests on it. Otherwise tells which
  /// other item it rested on, if any.
  Ref<Item> Reach(const Item& item) {
    Ref<Item> over;
    const Shape shape = player.server.Do([&] { return ShapeOf(item); });
    for (const float yaw : {0, 90, 180, 270, 45, 135, 225, 315}) {
      const Vec3 spot = shape.middle + FromEuler(0, yaw, 0) * kForward * kArm;
      const bool open = player.server.Do([&] {
        const QueryFilter solids = QueryFilter::Solids(~kLoose);
        const std::optional<RayHit> floor = Physics::Raycast(spot + kUp * 0.5f, kDown, 2.5f, solids);
        if (!floor) return false;
        const Vec3 chest = floor->point + kUp * 1.2f;
        return Physics::OverlapSphere(chest, kBody, solids).empty() &&
               !Physics::Linecast(chest, shape.middle, QueryFilter::Solids(~kLoose, &item.GetObject()));
      });
      if (!open) continue;
      player.Place(spot);
      player.LookAt(shape.middle);
      const Ref<Object> looked = player.OnClient()->lastRaycasted;
      const Ref<Item> seen = looked ? ServedItemAt(looked->Position()) : nullptr;
      if (seen == &item) return seen;
      if (seen) over = seen;
    }
    return over;
  }

  /// The server's item nearest to where the client shows one.
  Ref<Item> ServedItemAt(Vec3 place) const {
    constexpr float kNear = 0.3f;
    return player.server.Do([&]() -> Ref<Item> {
      Ref<Item> nearest;
      float best = kNear;
      for (const Ref<Item>& item : Scenes::FindComponents<Item>()) {
        if (const float distance = Distance(item->Position(), place); distance < best) {
          best = distance;
          nearest = item;
        }
      }
      return nearest;
    });
  }

  BedPlayer player;
  Tour& tour;
  std::set<std::uint32_t> seen;
};

/// Walks through each site's loot and checks that what lies there can be seen and taken.
void VisitTheLoot(Tour& tour) {
  GameBed game(tour.bed);
  game.Serve(tour.bed.AddPeer("server"));
  BedPlayer player = game.Join(tour.AddViewer("Looter"));
  player.WakeUp();
  Looter looter(tour, player);
  for (const MapPlaces::Site& site : MapPlaces::Load().sites) looter.Visit(site);
}

REGISTER_TOUR("loot", VisitTheLoot);

}  // namespace
}  // namespace df
