#pragma once

#include <map>
#include <memory>

#include "platform/net/network_object.h"
#include "platform/net/network_side.h"

namespace df {

/// The side that shows. It is `started` once the server has welcomed it, and only then loads the server's scene, so a
/// broadcast sent from `stateChanged` arrives before the notice that the scene has loaded.
class NetworkClient : public NetworkSide {
 public:
  /// Joins this process's own server if that runs, and otherwise the one in `Network::Settings`. Every failure shows
  /// as a return to `stopped`, in a later frame.
  void Start();

  /// Empty while the side is stopped.
  Ref<Connection> LocalConnection() const { return connection; }

  /// The server's tick when it was last heard from.
  PreciseTick LastPacketTick() const { return {serverTick, 0}; }

  template <class Record>
  void Broadcast(const Record& record, Channel channel = Channel::reliable) {
    Send(BroadcastMessage(record), channel);
  }

  /// Queues a message as it stands.
  void Send(ByteView message, Channel channel);

 private:
  friend class NetworkDriver;
  friend class NetworkObject;

  Ref<NetworkObject> Find(int objectId) const;
  bool Hosting() const { return State() != ConnectionState::stopped && hosting; }

  void Receive();
  void ReceiveFromOwnServer();
  void HandToOwnServer();
  void ReceivePacket(ByteView packet);
  void Handle(protocol::Message kind, WireReader& body);
  void OnWelcome(WireReader& body);
  void OnSpawn(WireReader& body);
  void OnDespawn(int objectId, bool gone);
  void Transmit(bool ticked);
  void FinishStopping();

  /// A remote client's own connection. A host's is the server's, and this only queues what it sends.
  std::unique_ptr<Connection> uplink;
  Ref<Connection> connection;
  std::map<int, Ref<NetworkObject>> objects;
  std::uint32_t serverTick = 0;
  double nextPing = 0;
  bool hosting = false;
  bool linked = false;
};

}  // namespace df
