/*
 * Passes trigger contacts on to events bound in data. One relay filters for the local player,
 * remembers that the player came in and can wake its neighbours again on leaving; the other two
 * hand over whichever collider touched them, unfiltered. The filtering relay can also remove
 * itself from a dedicated server shortly after the start.
 */
#include "game/records/scene_helpers/trigger_relays.h"

#include "game/records/layers.h"
#include "game/world/zones/bunker_triggers.h"
#include "platform/net/network_component.h"
#include "platform/physics/collider.h"

namespace df {
namespace {

// The layer and tag must both match, and the network component must sit on the collider's own
// object. The null test has to come before IsOwner.
bool IsOwnPlayer(const Collider& collider) {
  const Object& object = collider.GetObject();
  const NetworkComponent* player = object.Peek<NetworkComponent>();
  return object.Layer() == Layer::kPlayerTrigger && object.Tag() == Tag::kPlayer && player && player->IsOwner();
}

}  // namespace

REGISTER_COMPONENT(TriggerEnter);
REGISTER_COMPONENT(TriggerEnterCollider);
REGISTER_COMPONENT(TriggerStayCollision);

void TriggerEnter::Describe(Type<TriggerEnter>& type) {
  type.Field("destroyOnServer", &TriggerEnter::destroyOnServer);
  type.Field("haveNearTrigger", &TriggerEnter::haveNearTrigger);
  type.Field("nearTriggers", &TriggerEnter::nearTriggers);
  type.Field("events", &TriggerEnter::events);
  type.Field("onExit", &TriggerEnter::onExit);
  type.Field("exit", &TriggerEnter::exit);
}

void TriggerEnter::OnStart() { StartRoutine(LeaveDedicatedServerCor()); }

Routine TriggerEnter::LeaveDedicatedServerCor() {
  co_await Seconds(1);
  if (!destroyOnServer || !NetworkComponent::IsServerOnly()) co_return;
  // The collider goes along with the relay unless a SensorRadiusChange on the same object is
  // there, in which case it is kept.
  if (!Get<SensorRadiusChange>()) Get<Collider>()->Destroy();
  Destroy();
}

void TriggerEnter::OnTriggerEnter(Collider& other) {
  if (!IsOwnPlayer(other)) return;
  events();
  triggerCalled = true;
}

void TriggerEnter::OnTriggerExit(Collider& other) {
  if (!onExit || !IsOwnPlayer(other)) return;
  exit();
  for (const Ref<TriggerEnter>& neighbour : nearTriggers) {
    // This trigger's `exit` has already run, so the neighbour's events have the last word. If A
    // and B overlap and the player leaves A for B, B's `events` fire again and restore what A's
    // exit may have undone.
    if (haveNearTrigger && neighbour && neighbour->triggerCalled) neighbour->events();
  }
  triggerCalled = false;
}

void TriggerEnterCollider::Describe(Type<TriggerEnterCollider>& type) {
  type.Field("enter", &TriggerEnterCollider::enter);
  type.Field("onExit", &TriggerEnterCollider::onExit);
  type.Field("exit", &TriggerEnterCollider::exit);
}

// The event receives the other collider itself, not its object.
void TriggerEnterCollider::OnTriggerEnter(Collider& other) { enter(Ref<Referable>(other)); }

void TriggerEnterCollider::OnTriggerExit(Collider& other) {
  if (onExit) exit(Ref<Referable>(other));
}

void TriggerStayCollision::Describe(Type<TriggerStayCollision>& type) {
  type.Field("stay", &TriggerStayCollision::stay);
}
void TriggerStayCollision::OnTriggerStay(Collider& other) { stay(Ref<Referable>(other)); }

}  // namespace df
