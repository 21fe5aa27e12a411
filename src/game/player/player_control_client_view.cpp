// The look ray, and what the owner is offered for the thing that it rests on.

#include "game/combat/throwables/item.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr float kReach = 3;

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
    PromptRow::For<AnyStorage, OfferStorage>(),
};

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
  const Ref<Object> subject = hit ? SubjectOf(hit->GetObject()) : nullptr;
  if (subject == lastRaycasted && (!subject || lastRaycasted.SameUse())) return;

  lastRaycasted = subject;
  PI->UnViewItem();
  if (!subject) return;
  for (const PromptRow& row : kPrompts) row.offer(*this, hit->GetObject());
}

bool PlayerControlClient::GetPointForBuild(Vec3& point) const {
  point = {};
  const std::optional<RayHit> hit = RequireServer() ? CastView() : std::nullopt;
  if (!hit || hit->GetObject().GetInParents<Item>() || hit->GetObject().GetInParents<AnyStorage>()) return false;
  point = hit->point;
  return true;
}

}  // namespace df
