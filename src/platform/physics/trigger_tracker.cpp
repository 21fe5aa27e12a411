#include "platform/physics/trigger_tracker.h"

#include "platform/physics/listeners.h"
#include "platform/physics/physics_world.h"

namespace df {
namespace {

bool Live(const Ref<Collider>& collider) { return collider && collider->Running(); }

/// Tells the listeners of each of the two about the other, for as long as both are there.
template <class Tell>
void TellBoth(const Ref<Collider>& a, const Ref<Collider>& b, Tell tell) {
  for (const auto& [own, other] : {std::pair(a, b), std::pair(b, a)}) {
    if (!Live(own)) return;
    ForEachListener<TriggerListener>(*own, [&, &other = other](TriggerListener& listener) {
      if (Live(other)) tell(listener, *other);
    });
  }
}

}  // namespace

LayerMask TriggerTracker::NoticedBy(const Collider& collider) const {
  return collider.isTrigger ? collider.notices.value_or(world.rules.triggers[collider.GetObject().Layer()])
                            : LayerMask();
}

void TriggerTracker::Introduce(Collider& collider) {
  const LayerMask noticed = NoticedBy(collider);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (noticed.Has(layer)) noticers[layer].bits |= 1u << collider.GetObject().Layer();
  }
  Unsettle(collider);
}

void TriggerTracker::Unsettle(Collider& collider) {
  const bool matters =
      noticers[collider.GetObject().Layer()].bits || NoticedBy(collider).bits || !collider.touching.empty();
  if (!matters || collider.unsettledSlot >= 0) return;
  collider.unsettledSlot = static_cast<int>(unsettled.size());
  unsettled.push_back(&collider);
}

void TriggerTracker::Forget(Collider& collider) {
  if (collider.unsettledSlot >= 0) unsettled[std::exchange(collider.unsettledSlot, -1)] = nullptr;
  while (!collider.touching.empty()) Part(collider, *collider.touching.back());
}

void TriggerTracker::Part(Collider& a, Collider& b) {
  std::erase(a.touching, &b);
  std::erase(b.touching, &a);
  staying.erase(KeyOf(a, b));
}

bool TriggerTracker::Senses(const Collider& trigger, const Collider& other) const {
  if (!NoticedBy(trigger).Has(other.GetObject().Layer()) || PhysicsWorld::Ignores(trigger, other)) return false;
  const auto* convex = dynamic_cast<const ConvexCollider*>(&trigger);
  return convex && PhysicsWorld::Overlaps(convex->Shape(), other);
}

std::vector<Collider*> TriggerTracker::FindTouching(Collider& collider) const {
  const LayerMask noticed = NoticedBy(collider);
  std::vector<Collider*> found =
      world.index.Near(collider.WorldBounds(), {noticed, noticed | noticers[collider.GetObject().Layer()]});
  std::erase_if(found, [&](const Collider* other) {
    return &other->GetObject() == &collider.GetObject() || !(Senses(collider, *other) || Senses(*other, collider));
  });
  return found;
}

void TriggerTracker::Settle(Collider& collider, std::vector<Pair>& entered, std::vector<Pair>& left) {
  const std::vector<Collider*> now = FindTouching(collider);
  for (std::size_t i = collider.touching.size(); i-- > 0;) {
    Collider* other = collider.touching[i];
    if (std::ranges::count(now, other) > 0) continue;
    left.push_back({collider, other});
    Part(collider, *other);
  }
  for (Collider* other : now) {
    if (std::ranges::count(collider.touching, other) > 0) continue;
    if (const auto body = collider.AttachedBody(); body && body == other->AttachedBody()) continue;
    collider.touching.push_back(other);
    other->touching.push_back(&collider);
    entered.push_back({collider, other});
    staying[KeyOf(collider, *other)] = entered.back();
  }
}

void TriggerTracker::Step() {
  std::vector<Pair> entered, left;
  for (Collider* collider : std::exchange(unsettled, {})) {
    if (!collider) continue;
    collider->unsettledSlot = -1;
    Guarded([&] { Settle(*collider, entered, left); });
  }
  for (const auto& [a, b] : left) {
    TellBoth(a, b, [](TriggerListener& listener, Collider& other) { listener.OnTriggerExit(other); });
  }
  for (const auto& [a, b] : entered) {
    TellBoth(a, b, [](TriggerListener& listener, Collider& other) { listener.OnTriggerEnter(other); });
  }
  ReportStays();
}

// Handlers may end any pair, so the walk goes by key.
void TriggerTracker::ReportStays() {
  for (auto next = staying.begin(); next != staying.end();) {
    const auto [key, pair] = *next;
    bool wanted = false;
    TellBoth(pair.a, pair.b, [&wanted](TriggerListener& listener, Collider& other) {
      if (listener.wantsStay) listener.OnTriggerStay(other);
      wanted |= listener.wantsStay;
    });
    if (!wanted) staying.erase(key);
    next = staying.upper_bound(key);
  }
}

}  // namespace df
