#pragma once

#include <vector>

#include "platform/net/connection.h"
#include "platform/net/remote_call.h"
#include "platform/net/replicated.h"
#include "platform/scene/component.h"

namespace df {

class NetworkObject;

/// A component with remote calls and replicated values. It belongs to the `NetworkObject` on its own object or the
/// nearest above, and must be there from the template on; it may remove itself later on any peer.
///
/// On each spawn, also of a pooled copy: `OnStartNetwork` (the owner is known, and on a client the values), the change
/// handlers, then `OnStartServer` or `OnStartClient`. A host runs the server's side within `Spawn` and the client's
/// later in the frame. The spawn may come before `OnStart`.
class NetworkComponent : public Component {
 public:
  /// What this process runs, whether or not the object is spawned. A host is both.
  static bool IsServer();
  static bool IsClient();
  static bool IsHost() { return IsServer() && IsClient(); }
  static bool IsServerOnly() { return IsServer() && !IsClient(); }
  static bool IsClientOnly() { return IsClient() && !IsServer(); }

  /// Empty for a component that is not part of a networked object.
  Ref<NetworkObject> GetNetworkObject() const;
  bool IsSpawned() const;

  /// The object belongs to this process's client.
  bool IsOwner() const;

  /// Known on the server and on the owner's own client.
  Ref<Connection> Owner() const;

  /// The same on every peer; -1 for none.
  int OwnerId() const;
  int ObjectId() const;

  /// On the server: takes the whole object off the network.
  void Despawn();

  /// Its remote calls, each at its number.
  const std::vector<RemoteCall*>& RemoteCalls() const { return calls; }

 protected:
  /// The guards that open a role-bound operation: `if (!RequireServer()) return;`. They pass when that side of the
  /// object has started or the object is not networked, and otherwise log a warning.
  [[nodiscard]] bool RequireServer() const;
  [[nodiscard]] bool RequireClient() const;

  virtual void OnStartNetwork() {}
  virtual void OnStartServer() {}
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  virtual void OnStopServer() {}
  virtual void OnStopNetwork() {}

  /// Further state for a remote client that starts observing. It is read before `OnStartNetwork`.
  virtual void WriteSpawnState(WireWriter&) const {}
  virtual void ReadSpawnState(WireReader&) {}

  /// Its place among the object's networked components.
  std::uint32_t ComponentIndex() const { return index; }

  /// The networked object it belongs to, if it has been found yet; it is found once the object is spawned. Read
  /// without sharing a handle, for a worker.
  NetworkObject* KnownNetworkObject() const { return networkObject.Get(); }

 private:
  friend class NetworkObject;
  friend class RemoteCall;
  friend class ReplicatedMember;

  mutable Ref<NetworkObject> networkObject;
  std::uint32_t index = 0;
  std::vector<RemoteCall*> calls;
  std::vector<ReplicatedMember*> members;
};

}  // namespace df
