/*
 * Takes an object through its spawns: it gathers the components below it, gives them an id and
 * owner, runs their hooks, carries their state and calls, and finally pools, resets or destroys
 * the object. A component's place in the gathered list is its address on the wire, so peers must
 * gather alike. On a host both sides share one object, and `serverStarted` and `clientStarted`
 * decide which of them runs the common network hooks.
 */
#include "platform/net/network_object.h"

#include "platform/core/strings.h"
#include "platform/net/network.h"
#include "platform/net/placed_objects.h"
#include "platform/net/replicator.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

struct TemplateTable {
  std::vector<std::string> names = Template::Available();
};

PeerLocal<TemplateTable> templates;

}  // namespace

REGISTER_COMPONENT(NetworkObject);

void NetworkObject::Describe(Type<NetworkObject>& type) {
  type.Field("viewDistance", &NetworkObject::viewDistance);
  type.Field("pooled", &NetworkObject::pooled);
}

// The binary search needs the names in ascending order. It yields the first name not below the one
// sought: among "a", "b" and "d", a search for "c" stops at "d", which differs, so the result is
// `kNoTemplate`.
std::uint16_t NetworkObject::TemplateIdOf(const Template& source) {
  const std::vector<std::string>& names = templates->names;
  const auto place = std::ranges::lower_bound(names, source.Name());
  return place != names.end() && *place == source.Name() ? static_cast<std::uint16_t>(place - names.begin())
                                                         : kNoTemplate;
}

Template NetworkObject::TemplateWithId(int id) {
  return id >= 0 && id < std::ssize(templates->names) ? Template(templates->names[id]) : Template();
}

Ref<NetworkObject> NetworkObject::Find(int objectId) {
  return Network::IsServer() ? Replicator::Current().Find(objectId) : Network::Client().Find(objectId);
}

void NetworkObject::OnWake() {
  CollectComponents();
  if (GetObject().PlacementId() == 0) return;
  sceneKey = Hash32(GetObject().GetScene().Name());
  PlacedObjects::Current().Add(*this, {sceneKey, GetObject().PlacementId()});
}

// The server files an object of a view distance again only once it has moved. While it is switched off it hears of
// no move, so switching it on counts as one.
void NetworkObject::OnEnable() {
  if (replica) Replicator::Current().MarkMoved(*this);
}

void NetworkObject::OnPoseChanged() {
  if (replica) Replicator::Current().MarkMoved(*this);
}

// The flags and the owner stay, for the last hooks of the other components.
void NetworkObject::OnDestroy() {
  // The client's side stops before the server's, and the common hook comes last, as in an ordinary
  // stop.
  if (clientStarted) RunHook(&NetworkComponent::OnStopClient);
  if (serverStarted) RunHook(&NetworkComponent::OnStopServer);
  if (IsSpawned()) RunHook(&NetworkComponent::OnStopNetwork);
  if (replica) Replicator::Current().Retire(*this);
}

// Runs once, from `OnWake` or from `Assign`, whichever comes first.
void NetworkObject::CollectComponents() {
  if (!std::exchange(collected, true)) CollectBelow(GetObject());
}

void NetworkObject::CollectBelow(const Object& object) {
  for (const Ref<NetworkComponent>& component : object.GetAll<NetworkComponent>()) {
    component->networkObject = this;
    // The index stays valid when a component removes itself, because its emptied place remains in
    // the list.
    component->index = static_cast<std::uint32_t>(components.size());
    components.push_back(component);
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    // A child with a `NetworkObject` of its own keeps its whole branch to itself.
    if (!object.Child(i).Peek<NetworkObject>()) CollectBelow(object.Child(i));
  }
}

void NetworkObject::Assign(int id, int ownerClientId, Ref<Connection> ownerConnection) {
  CollectComponents();
  objectId = id;
  ownerId = ownerClientId;
  owner = std::move(ownerConnection);
  ownedHere = owner && owner->IsLocal();
}

// The flag is set first so that the hooks already find the object spawned.
void NetworkObject::StartServer() {
  serverStarted = true;
  RunHook(&NetworkComponent::OnStartNetwork);
  ForEachMember(&ReplicatedMember::ReportSpawned);
  RunHook(&NetworkComponent::OnStartServer);
}

// Values are read before any hook runs. On a host `StartServer` has already run `OnStartNetwork`,
// so it is not repeated here.
void NetworkObject::StartClient(WireReader& state) {
  clientStarted = true;
  ReadState(state, true);
  if (!Network::IsServer()) RunHook(&NetworkComponent::OnStartNetwork);
  ForEachMember(&ReplicatedMember::ReportReceived);
  RunHook(&NetworkComponent::OnStartClient);
}

// While a host's client side still runs, `OnStopNetwork` is left to `StopClient`. The flag falls
// last, so the hooks still see a spawned object.
void NetworkObject::StopServer() {
  RunHook(&NetworkComponent::OnStopServer);
  if (!clientStarted) RunHook(&NetworkComponent::OnStopNetwork);
  serverStarted = false;
}

void NetworkObject::StopClient() {
  RunHook(&NetworkComponent::OnStopClient);
  if (!serverStarted) RunHook(&NetworkComponent::OnStopNetwork);
  clientStarted = false;
}

void NetworkObject::RunHook(Hook hook) {
  for (const Ref<NetworkComponent>& component : components) {
    if (component) Guarded([&] { (*component.*hook)(); });
  }
}

// A client's own objects are set up for their owner, so they never come from its pool or go back there.
void NetworkObject::Release() {
  const Ref<NetworkObjectPool> pool = Network::Pool();
  // A placed object belongs to its scene, so it is only made ready for another spawn.
  if (GetObject().PlacementId() != 0) return ResetForReuse();
  if (pooled && pool && !GetObject().AwaitsDestruction() && (!ownedHere || Network::IsServer())) {
    return pool->StoreObject(*this, Network::IsServer());
  }
  GetObject().SetActive(false);
  GetObject().Destroy();
}

void NetworkObject::ResetForReuse() {
  Assign(-1, -1, nullptr);
  ForgetChanges();
  ForEachMember(&ReplicatedMember::Reset);
  GetObject().MarkReused();
}

// Writes one block per component: its index, then the block with each member's number and value. A
// spawn block starts with the further state, itself a nested block.
bool NetworkObject::WriteState(WireWriter& writer, bool forOwner, bool forSpawn) const {
  bool any = false;
  for (const Ref<NetworkComponent>& component : components) {
    if (!component) continue;
    WireWriter block;
    if (forSpawn) {
      WireWriter extra;
      component->WriteSpawnState(extra);
      block.Block(extra.bytes);
    }
    for (std::uint32_t number = 0; number < component->members.size(); ++number) {
      const ReplicatedMember& member = *component->members[number];
      // A spawn sends the members that left their initial value, an update the dirty ones. Members
      // for the owner alone are left out of what others get.
      if ((forSpawn ? member.IsInitial() : !member.dirty) || (member.audience == Audience::owner && !forOwner))
        continue;
      block.Write(number);
      forSpawn ? member.WriteAll(block) : member.WriteChanges(block);
    }
    // In a spawn the nested block takes one byte even when empty, so a size of 1 means nothing to
    // send; in an update that size is 0.
    if (block.bytes.size() <= (forSpawn ? 1 : 0)) continue;
    writer.Write(component->index);
    writer.Block(block.bytes);
    any = true;
  }
  return any;
}

void NetworkObject::ReadState(WireReader& reader, bool forSpawn) {
  // A host already holds the server's values, yet the bytes must still be consumed to reach the
  // next member.
  const bool lookOnly = Network::IsServer();
  while (reader.Remaining() > 0) {
    const auto index = reader.Read<std::uint32_t>();
    WireReader block = reader.Block();
    NetworkComponent* component = index < components.size() ? components[index].Get() : nullptr;
    // The reader already stands behind the block, so a component removed on this peer is skipped
    // without losing the rest.
    if (!component) continue;
    if (forSpawn) {
      WireReader extra = block.Block();
      if (!lookOnly && extra.Remaining() > 0) component->ReadSpawnState(extra);
    }
    while (block.Remaining() > 0) {
      const auto number = block.Read<std::uint32_t>();
      // Without the member nothing tells how long its value is, so the rest of the block cannot be
      // read.
      if (number >= component->members.size()) throw WireError("no such replicated value");
      component->members[number]->Receive(block, lookOnly);
    }
  }
}

void NetworkObject::ReceiveState(WireReader& reader) {
  ReadState(reader, false);
  ForEachMember(&ReplicatedMember::ReportReceived);
}

void NetworkObject::ForgetChanges() {
  for (const Ref<NetworkComponent>& component : components) {
    if (!component) continue;
    for (ReplicatedMember* member : component->members) {
      if (std::exchange(member->dirty, false)) member->ForgetChanges();
    }
  }
}

void NetworkObject::ForEachMember(void (ReplicatedMember::*step)()) {
  for (const Ref<NetworkComponent>& component : components) {
    // The component is checked before each member, since a step may run a handler that removes it.
    for (std::size_t i = 0; component && i < component->members.size(); ++i) (component->members[i]->*step)();
  }
}

NetworkComponent& NetworkObject::ReadComponent(WireReader& reader) const {
  const auto index = reader.Read<std::uint32_t>();
  if (index >= components.size() || !components[index]) throw WireError("no such component");
  return *components[index];
}

void NetworkObject::ReceiveCall(WireReader& reader, Connection* sender) {
  const NetworkComponent& component = ReadComponent(reader);
  const auto number = reader.Read<std::uint32_t>();
  if (number >= component.calls.size()) throw WireError("no such call");
  const RemoteCall& call = *component.calls[number];
  // A command must come from a client, and the other kinds from the server; a call arriving from
  // the wrong side is dropped.
  if ((call.kind == RemoteCall::Kind::command) != (sender != nullptr)) return;
  if (call.sender == Sender::owner && owner != sender) return;
  // On a client the receiver gets the local connection, as there is no sender.
  call.receiver(sender ? sender : Network::Client().LocalConnection().Get(), reader);
}

}  // namespace df
