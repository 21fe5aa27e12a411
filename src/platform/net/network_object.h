#pragma once

#include <memory>
#include <vector>

#include "platform/net/network_component.h"
#include "platform/scene/template.h"

namespace df {

struct Replica;

/// Gives an object one identity on all peers. It sits at the root of a template that the server spawns, or on an
/// object placed in a scene, which the server spawns by itself when the scene has loaded.
class NetworkObject final : public Component {
 public:
  static constexpr std::uint16_t kNoTemplate = 65535;

  static void Describe(Type<NetworkObject>& type);

  /// Every peer numbers the templates alike.
  static std::uint16_t TemplateIdOf(const Template& source);
  static Template TemplateWithId(int id);
  std::uint16_t TemplateId() const { return TemplateIdOf(Template(GetObject().TemplateName())); }

  /// The spawned object with that id on this peer.
  static Ref<NetworkObject> Find(int objectId);

  /// New for each spawn; -1 between spawns.
  int ObjectId() const { return objectId; }
  bool ServerStarted() const { return serverStarted; }
  bool ClientStarted() const { return clientStarted; }
  bool IsSpawned() const { return serverStarted || clientStarted; }
  bool IsOwner() const { return ownedHere; }
  Ref<Connection> Owner() const { return owner; }
  int OwnerId() const { return ownerId; }
  bool Pooled() const { return pooled; }

  /// Forgets the last spawn: replicated values return to the template's, and other fields stay as they are.
  void ResetForReuse();

 private:
  friend class NetworkClient;
  friend class NetworkServer;
  friend class NetworkTransform;
  friend class Replicator;

  using Hook = void (NetworkComponent::*)();

  void OnWake() override;
  void OnEnable() override;
  void OnPoseChanged() override;
  void OnDestroy() override;

  void CollectComponents();
  void CollectBelow(const Object& object);
  void Assign(int id, int ownerClientId, Ref<Connection> ownerConnection);
  void StartServer();
  void StartClient(WireReader& state);
  void StopServer();
  void StopClient();
  void RunHook(Hook hook);
  void Release();

  /// The members that differ from the template, or those changed since `ForgetChanges`. False when there were none.
  bool WriteState(WireWriter& writer, bool forOwner, bool forSpawn) const;
  void ReadState(WireReader& reader, bool forSpawn);
  void ReceiveState(WireReader& reader);
  void ForgetChanges();
  void ForEachMember(void (ReplicatedMember::*step)());

  /// `sender` is null for a call from the server.
  void ReceiveCall(WireReader& reader, Connection* sender);
  NetworkComponent& ReadComponent(WireReader& reader) const;

  float viewDistance = 0;  // metres from a client's first object; 0 for everywhere
  bool pooled = false;     // a despawn hands it to the pool instead of destroying it

  std::vector<Ref<NetworkComponent>> components;
  std::shared_ptr<Replica> replica;
  bool moveListed = false;  // among the replicator's moved objects, since it was last put in its square
  Ref<Connection> owner;
  std::uint32_t sceneKey = 0;
  int objectId = -1;
  int ownerId = -1;
  bool collected = false;
  bool ownedHere = false;
  bool serverStarted = false;
  bool clientStarted = false;
};

}  // namespace df
