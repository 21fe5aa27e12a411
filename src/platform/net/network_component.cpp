/*
 * Turns remote calls and value changes made on a component into network messages, and answers
 * questions about its spawn from the `NetworkObject` it belongs to. Calls and members enter
 * themselves into their component's lists as they are constructed, and other peers address them by
 * their places there. `NetworkObject` sets the shared object handle when it collects its
 * components; `Send` and `MarkChanged` only read it.
 */
#include "platform/net/network_component.h"

#include "platform/net/network.h"
#include "platform/net/protocol.h"
#include "platform/net/replicator.h"

namespace df {
namespace {

bool Passes(bool active, const char* side) {
  if (!active) Log::Warning("Cannot complete action because {} is not active.", side);
  return active;
}

}  // namespace

bool NetworkComponent::IsServer() { return Network::IsServer(); }
bool NetworkComponent::IsClient() { return Network::IsClient(); }

// An empty result is not kept, so a component outside a networked object searches its parents
// again on each call.
Ref<NetworkObject> NetworkComponent::GetNetworkObject() const {
  if (!networkObject) networkObject = GetObject().GetInParents<NetworkObject>();
  return networkObject;
}

bool NetworkComponent::IsSpawned() const { return networkObject && networkObject->IsSpawned(); }
bool NetworkComponent::IsOwner() const { return networkObject && networkObject->IsOwner(); }
Ref<Connection> NetworkComponent::Owner() const { return networkObject ? networkObject->Owner() : nullptr; }
int NetworkComponent::OwnerId() const { return networkObject ? networkObject->OwnerId() : -1; }
int NetworkComponent::ObjectId() const { return networkObject ? networkObject->ObjectId() : -1; }
void NetworkComponent::Despawn() { Network::Server().Despawn(GetNetworkObject()->GetObject()); }

bool NetworkComponent::RequireServer() const {
  return Passes(!GetNetworkObject() || networkObject->ServerStarted(), "server");
}

// A host's client side starts later in the frame of the spawn, but may be addressed from the spawn on.
bool NetworkComponent::RequireClient() const {
  return Passes(!GetNetworkObject() || networkObject->ClientStarted() || (IsClient() && IsSpawned()), "client");
}

// The number is taken before the call is added: a component's first call gets 0, the next 1.
// `ReceiveCall` uses it as an index, so every peer must construct the calls in the same order.
RemoteCall::RemoteCall(NetworkComponent* component, Kind kind, Sender sender, Receiver receiver, Sampler sampler)
    : component(component),
      receiver(std::move(receiver)),
      sampler(sampler),
      number(static_cast<std::uint32_t>(component->calls.size())),
      kind(kind),
      sender(sender) {
  component->calls.push_back(this);
}

void RemoteCall::Send(Connection* target, const Bytes& arguments) const {
  const NetworkObject* object = component->networkObject.Get();
  const bool isCommand = kind == Kind::command;
  const bool active = object && (isCommand ? object->IsSpawned() && Network::IsClient() : object->ServerStarted());
  if (!Passes(active, isCommand ? "client" : "server")) return;

  WireWriter message = protocol::Begin(protocol::Message::call);
  message.Raw(Encode(object->ObjectId(), component->index, number));
  message.Raw(arguments);
  if (isCommand) return Network::Client().Send(message.bytes, Channel::reliable);
  // A targeted call without a target goes to the owner, and is dropped if there is none.
  if (kind == Kind::target && !target) target = object->Owner().Get();
  if (kind == Kind::observers || target) Replicator::Current().Post(*object, target, std::move(message.bytes));
}

ReplicatedMember::ReplicatedMember(NetworkComponent* component, Audience audience)
    : component(component), audience(audience) {
  component->members.push_back(this);
}

// Before the server's side has started nothing is marked; a spawn writes its values whether they
// are dirty or not.
bool ReplicatedMember::MarkChanged() {
  NetworkObject* object = component->networkObject.Get();
  if (!object || !object->ServerStarted()) return false;
  dirty = true;
  Replicator::Current().MarkChanged(*object);
  return true;
}

}  // namespace df
