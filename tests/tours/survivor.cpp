#include "backend/backend.h"
#include "game/combat/throwables/item.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/belongings.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "visit.h"

// A first day from nothing: from an empty data folder through the first launch into a lone game, across the field to
// the red house, a bat from its bedroom against the zombies that follow in, and back to the menu and into the game
// again with the bat kept. Only touches and keys play it; the checks only look.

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

/// Where the nearest item of that kind lies in the world, if one does within `reach`.
std::optional<Vec3> Lying(Visit& visit, const std::string& kind, float reach = 30) {
  const Vec3 here = Where(visit);
  return visit.peer.Do([&]() -> std::optional<Vec3> {
    std::optional<Vec3> nearest;
    for (const Ref<Item>& item : Scenes::FindComponents<Item>()) {
      const Vec3 at = item->GetObject().Position();
      if (!item->itemInfo || NameOfKind(*item->itemInfo->itemBase) != kind || Distance(at, here) > reach) continue;
      if (!nearest || Distance(at, here) < Distance(*nearest, here)) nearest = at;
    }
    return nearest;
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
  void WalkTo(Vec3 point, float near = 1.5f, double patience = 120, bool backward = false) {
    double walked = 0;
    while (std::hypot(Where(visit).x - point.x, Where(visit).z - point.z) > near) {
      if (walked >= patience) return visit.tour.Check(false, "the way is open");
      Struggle();
      if (armed) Fight(5);
      const Vec3 here = Where(visit);
      Face(backward ? Vec3(2 * here.x - point.x, here.y + 1.6f, 2 * here.z - point.z)
                    : Vec3(point.x, here.y + 1.6f, point.z),
           4);
      const float left = std::hypot(Where(visit).x - point.x, Where(visit).z - point.z);
      const double step = std::clamp(left / 5.0, 0.2, 2.0);
      visit.screen.Key(backward ? "S" : "W", step);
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

  /// Walks up to the nearest item of that kind, looks at it and picks it up.
  void PickUp(const std::string& kind) {
    const std::optional<Vec3> at = Lying(visit, kind);
    visit.tour.Check(at.has_value(), kind + " lies near");
    if (!at) return;
    WalkTo(*at, 0.9f);
    Face(*at, 1.5f);
    visit.tour.bed.Run(0.3);
    visit.screen.Tap("Pickup");
    visit.tour.WaitUntil(kind + " is picked up", [&] { return Lying(visit, kind, 3) != at; });
    visit.tour.bed.Run(0.5);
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

void Survive(Tour& tour) {
  GameSettings settings = SettingsFor("");
  const Backend services({.folder = tour.bed.Folder().Path() / "accounts", .listKey = settings.listKey});
  settings.services = services.Url();
  Visit visit(tour, settings);
  Launch(visit);
  visit.Play("SinglePlayer");
  visit.Shot("awake");
  tour.Check(Belongings(visit).empty(), "a new player has nothing");
  tour.Check(!visit.screen.Shows("Mic"), "alone, the player is offered no microphone");

  // The red house across the field, with its kitchen, bedroom and tools.
  Eyes eyes{visit};
  eyes.WalkTo({12, 31, 262});
  eyes.Face({1, 32, 280});
  visit.Shot("the-house");
  // The zombies by the porch notice only a player who looks their way, so the last steps to the door go backward.
  eyes.WalkTo({12, 31, 290}, 1);
  eyes.WalkTo({0, 31, 290}, 0.8f, 60, true);
  eyes.WalkTo({0, 31, 287.3f}, 0.5f);
  eyes.Face({-0.05f, 31.6f, 285.3f});
  visit.Shot("the-door");
  visit.screen.Tap("Pickup");
  visit.tour.bed.Run(1.5);
  eyes.WalkTo({0, 31, 283.6f}, 0.5f);
  eyes.Face({-0.05f, 31.6f, 285.3f});
  visit.screen.Tap("Pickup");  // shut behind
  visit.tour.bed.Run(1);
  eyes.WalkTo({0.4f, 31, 283.2f}, 0.3f);
  eyes.Face({1.3f, 31.5f, 283.25f});
  visit.Shot("inside");
  visit.screen.Tap("Pickup");
  visit.tour.bed.Run(1);
  eyes.WalkTo({2.6f, 31, 283.2f}, 0.4f);
  eyes.PickUp("bat");

  // Picked up, the bat is only carried; on its belt slot it comes to the quick bar and so to hand.
  visit.screen.Key("Tab");
  visit.tour.bed.Run(0.6);
  visit.screen.DragOnto("bat", "MeleeSlot");
  visit.tour.bed.Run(0.4);
  visit.Shot("bat-on-the-belt");
  visit.screen.Tap("InventoryScreen/Back");
  visit.screen.Tap("QuickMelee");
  visit.tour.bed.Run(1);
  visit.Shot("armed");
  eyes.armed = true;
  tour.Check(eyes.Fight(6, "fighting", 1) == 1, "the bat fells the zombie that came in");
  visit.Shot("after-the-fight");

  // Another comes, and the player is hurt: back to the menu, and the game keeps the bat.
  const std::vector<std::string> carried = Belongings(visit);
  visit.screen.Key("Escape");
  visit.Shot("pause");
  visit.Leave();
  visit.Play("SinglePlayer");
  visit.Shot("again");
  tour.Check(Belongings(visit) == carried && carried.size() == 1, "the bat is on the belt again");

  visit.screen.Key("Escape");
  visit.Leave();
}

REGISTER_TOUR("survivor", Survive);

}  // namespace
}  // namespace df
