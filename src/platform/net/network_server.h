#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/net/network_object.h"
#include "platform/net/network_side.h"

namespace df {

/// The side that decides. It accepts clients, spawns objects and carries out their commands.
class NetworkServer : public NetworkSide {
 public:
  /// Listens as `Network::Settings` say and begins to load the online scene. False when the port cannot be had.
  bool Start();

  /// Puts a copy of a template on the network. Clients get it as it is at the end of the frame, so it may be placed and
  /// filled after this. Anything else is refused with a warning.
  void Spawn(Ref<Object> object, Ref<Connection> owner = nullptr);

  /// Deactivates the object at once, and then destroys it or hands it to the pool. Destroying it despawns it as well.
  void Despawn(Object& object);

  /// The welcomed clients by rising id, as a copy of the list.
  std::vector<Ref<Connection>> Clients() const;
  Ref<Connection> FindClient(int clientId) const;

  template <class Record>
  void Broadcast(Connection& to, const Record& record, Channel channel = Channel::reliable) {
    to.Queue(BroadcastMessage(record), channel);
  }

  /// All that has been handed to the transport, without its own headers.
  std::uint64_t BytesSent() const { return bytesSent; }

  /// A client is `started` once welcomed. However it leaves, it is `stopped` while its objects still exist; then comes
  /// `destroyingClientObjects`, and then they go.
  Event<Connection&, ConnectionState> clientStateChanged;
  Event<Connection&> destroyingClientObjects;

 private:
  friend class NetworkClient;
  friend class NetworkDriver;

  Connection& Accept(int link);
  void Receive();
  void ReceiveFrom(Connection& sender, ByteView packet);
  void Handle(Connection& sender, protocol::Message kind, WireReader& body);
  void ReceivePose(Connection& sender, WireReader& body);
  void Welcome(Connection& connection, std::uint32_t clientFingerprint);
  void AdmitLoadedClients();
  void SpawnPlacedObjects();
  void Send(bool ticked);
  void RemoveLeavers();
  void Remove(Connection& connection);
  void ReleaseDespawned();
  void FinishStopping();

  std::vector<std::unique_ptr<Connection>> connections;
  std::map<int, Connection*> byLink;
  std::vector<Ref<NetworkObject>> despawned;  // on a host, until its client has heard of it
  std::vector<Ref<NetworkObject>> releasable;
  std::uint64_t bytesSent = 0;
  std::uint32_t fingerprint = 0;
  int nextClientId = 0;
  bool sceneLoaded = false;
};

}  // namespace df
