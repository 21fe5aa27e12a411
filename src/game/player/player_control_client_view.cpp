// The look ray, and what the owner is offered for the thing that it rests on.

#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/marks/constr_mark.h"
#include "game/building/player_craft.h"
#include "game/building/types/building_door_panel.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/item.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/doors/door.h"
#include "game/world/events/easters_manager.h"
#include "game/world/events/slender_guy.h"
#include "game/world/props/city_sign.h"
#include "game/world/props/ladder.h"
#include "game/world/trees/trees_terrain.h"
#include "platform/core/random.h"
#include "platform/localization/localization.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr float kReach = 3;
constexpr float kStareReach = 100;
constexpr float kMostUpwardOnTrunk = 0.1736f;  // a normal 80 degrees from straight up

/// What happens when the view comes to rest on a `Thing`, or on a part of one.
template <class Thing, void (*offer)(PlayerControlClient&, Thing&)>
struct Prompt {
  static Ref<Object> SubjectOf(const Object& hit) {
    const Ref<Thing> thing = hit.GetInParents<Thing>();
    return thing ? Ref<Object>(thing->GetObject()) : nullptr;
  }

  static void Offer(PlayerControlClient& player, const Object& hit) {
    if (const Ref<Thing> thing = hit.GetInParents<Thing>()) offer(player, *thing);
  }
};

void OfferItem(PlayerControlClient& player, Item& item) {
  if (item.itemInfo) player.PI->ViewItem(item.itemInfo->itemBase->name);
}

void OfferStorage(PlayerControlClient&, AnyStorage&) { UIManager::Instance->EnableCrosshair(); }

void OfferSign(PlayerControlClient& player, CitySign& sign) { player.PI->ViewItem(sign.Name()); }

// A door that swings is offered once it has come to rest.
void OfferDoor(PlayerControlClient& player, Door& door) {
  if (door.inProcess) return player.ForgetLastRaycasted();
  UIManager::Instance->EnableCrosshair();
  player.Get<PlayerCraft>()->CmdCheckLockpinkDoor(door.doorId);
}

void OfferCardPanel(PlayerControlClient& player, BuildingDoorPanel& panel) {
  UIManager::Instance->EnableCrosshair();
  player.Get<PlayerCraft>()->CmdCheckCardDoor(panel.linkedDoor->doorId);
}

void OfferLadder(PlayerControlClient&, Ladder&) { UIManager::Instance->EnableCrosshair(); }

bool Previewing() { return ConstructManager::curMarkupId != -1; }

// A trip wire's mark stands for the pose of its first stick, and carries the second.
void OfferMark(PlayerControlClient&, ConstrMark& mark) {
  if (Previewing() || !mark.construction) return;
  const Object& pose = mark.PoseObject();
  std::optional<Vec3> twpos;
  std::optional<Quat> twrot;
  if (mark.isTripwire && mark.tripwire2) {
    twpos = mark.tripwire2->Position();
    twrot = mark.tripwire2->Rotation();
  }
  UIManager::Instance->SetupMarkBuildPanel(mark.requireMat, mark.construction->ID, pose.Position(), pose.Rotation(),
                                           twpos, twrot, mark.isPlank ? mark.overTag : "");
}

void OfferBuilding(PlayerControlClient& player, BuildingBase& building) {
  if (Previewing() || building.Get<BuildingDoorPanel>() || building.IsDestroyed()) return;
  UIManager::Instance->EnableCrosshair();
  UIManager::Instance->SetupBuildPanel(player.ObjectId(), building);
}

struct PromptRow {
  template <class Thing, void (*offer)(PlayerControlClient&, Thing&)>
  static constexpr PromptRow For() {
    return {&Prompt<Thing, offer>::SubjectOf, &Prompt<Thing, offer>::Offer};
  }

  Ref<Object> (*subjectOf)(const Object& hit);
  void (*offer)(PlayerControlClient& player, const Object& hit);
};

/// Every row that applies is offered, in this order.
constexpr PromptRow kPrompts[] = {
    PromptRow::For<Item, OfferItem>(),
    PromptRow::For<CitySign, OfferSign>(),
    PromptRow::For<Door, OfferDoor>(),
    PromptRow::For<AnyStorage, OfferStorage>(),
    PromptRow::For<BuildingDoorPanel, OfferCardPanel>(),
    PromptRow::For<Ladder, OfferLadder>(),
    PromptRow::For<ConstrMark, OfferMark>(),
    PromptRow::For<BuildingBase, OfferBuilding>(),
};

/// Where a preview may not stand, though the view rests on it.
bool RefusesPreview(const Object& hit) {
  return hit.GetInParents<Item>() || DoorReferrer::DoorOf(hit) || hit.GetInParents<Door>() ||
         hit.GetInParents<AnyStorage>() || hit.GetInParents<BuildingBase>() || hit.GetInParents<Ladder>() ||
         hit.GetInParents<CitySign>();
}

Ref<Object> SubjectOf(const Object& hit) {
  for (const PromptRow& row : kPrompts) {
    if (Ref<Object> subject = row.subjectOf(hit)) return subject;
  }
  return nullptr;
}

}  // namespace

std::optional<RayHit> PlayerControlClient::CastView() const {
  const auto cast = [this](QueryFilter filter) {
    return Physics::Raycast(cameraT->Position(), cameraT->Forward(), kReach, filter);
  };
  const std::optional<RayHit> nearest = cast(viewItemLayers);
  if (!nearest || !nearest->collider->IsTrigger()) return nearest;

  // An item that is aimed at squarely wins over the margin around its neighbour.
  const std::optional<RayHit> solid = cast(QueryFilter::Solids(viewItemLayers));
  return solid && solid->GetObject().Get<Item>() ? solid : nearest;
}

void PlayerControlClient::PlayerView() {
  if (!RequireClient()) return;
  const std::optional<RayHit> hit = CastView();
  FeedPreview(hit);
  const Ref<Object> subject = hit ? SubjectOf(hit->GetObject()) : nullptr;
  // A tree is offered when nothing nearer is, as the tree ray found it the frame before.
  const bool chop = !subject && PS->PA->ttHittedClient;
  if (subject == lastRaycasted && chop == offeredChop && (!subject || lastRaycasted.SameUse())) return;

  lastRaycasted = subject;
  offeredChop = chop;
  PI->UnViewItem();
  UIManager::Instance->DisableMarkBuildPanel();
  if (chop) PI->ViewItem(Localization::Get("UI/Game/ChopTree"));
  if (!subject) return;
  for (const PromptRow& row : kPrompts) row.offer(*this, hit->GetObject());
}

// The placement preview follows the view, resting where it does.
void PlayerControlClient::FeedPreview(const std::optional<RayHit>& hit) const {
  ConstructManager::lookAligmentRot = modelRoot->Rotation();
  ConstructManager::playerCam = cameraT;
  ConstructManager::lookPos = hit ? hit->point : cameraT->Position() + cameraT->Forward() * kReach;
  if (const Ref<ConstructManager> manager = ConstructManager::Instance) {
    manager->SetSnapped(hit && !RefusesPreview(hit->GetObject()));
  }
}

void PlayerControlClient::PlayerViewTrees() {
  PlayerAttack& attack = *PS->PA;
  attack.ttHittedClient = false;
  if (!attack.curBaseItemInHands || !attack.curBaseItemInHands->canChopTrees) return;
  const auto hit =
      Physics::Raycast(cameraT->Position(), cameraT->Forward(), kReach, QueryFilter::Solids(hitTreeLayers));
  const Ref<TreesTerrain> terrain =
      hit && hit->normal.y <= kMostUpwardOnTrunk ? hit->collider->Get<TreesTerrain>() : nullptr;
  attack.ttHittedClient = terrain && IsOwner();
  if (!IsServer()) return;
  if (terrain) attack.curTTHitPoint = hit->point;
  attack.SetCurTT(terrain);
}

// Only a host knows that the apparition is about.
void PlayerControlClient::AdditionalRaycast() {
  if (!EastersManager::instance || !EastersManager::instance->needRaycast) return slenderCount.Stop();
  const auto hit = Physics::Raycast(cameraT->Position(), cameraT->Forward(), kStareReach,
                                    QueryFilter::Solids(additionalRaycastLayers));
  if (!hit || !hit->collider->Get<SlenderGuy>()) return slenderCount.Stop();
  if (!slenderCount.Running()) slenderCount = StartRoutine(SlenderCount());
}

// It lasts as long as the stare, which so takes its toll only once.
Routine PlayerControlClient::SlenderCount() {
  co_await Seconds(RandomFloat(1, 5));
  PI->Poop();
  while (true) co_await NextFrame();
}

bool PlayerControlClient::GetPointForBuild(Vec3& point) const {
  point = {};
  const std::optional<RayHit> hit = RequireServer() ? CastView() : std::nullopt;
  if (!hit || hit->GetObject().GetInParents<Item>() || hit->GetObject().GetInParents<AnyStorage>()) return false;
  if (DoorReferrer::DoorOf(hit->GetObject())) return false;
  point = hit->point;
  return true;
}

}  // namespace df
