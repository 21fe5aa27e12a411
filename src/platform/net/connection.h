#pragma once

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/event.h"
#include "platform/net/transport.h"

namespace df {

class NetworkObject;
class NetworkTransform;
struct Replica;

/// One client, as the server sees it and as it sees itself. On a host the two are the same object. Hold it by `Ref`:
/// it is destroyed when the client has left.
class Connection final : public Referable {
 public:
  int ClientId() const { return clientId; }

  /// It has been welcomed and is not on its way out.
  bool Active() const { return clientId >= 0 && !leaving; }

  /// This process's own client.
  bool IsLocal() const { return local; }

  /// The first object that it was given, which is its player.
  Ref<NetworkObject> FirstObject() const { return owned.empty() ? nullptr : owned.front(); }

  /// Seconds for a message and its answer.
  float RoundTrip() const { return roundTrip; }

  /// On the server: ends the connection at the end of this frame. Nothing more from it is handled.
  void Disconnect() { leaving = true; }

  /// On the server: lets it observe the networked objects placed in an additive scene, or no longer.
  void JoinScene(const std::string& name);
  void LeaveScene(const std::string& name);

  /// (connection, asServer): it has loaded the online scene. Raised once for each side that this process runs.
  Event<Connection&, bool> loadedStartScenes;

 private:
  friend class NetworkClient;
  friend class NetworkServer;
  friend class Replicator;

  /// A message that would not fit the other end's largest packet alone is refused with an error, and the rest of the
  /// link goes on.
  void Queue(ByteView message, Channel channel = Channel::reliable);
  /// The same, telling of a refusal instead of logging it, for a worker.
  bool Append(ByteView message, Channel channel);

  /// Hands what is queued to the socket, and tells how many bytes that was.
  std::size_t Transmit(Socket& socket);
  std::vector<Bytes> TakeQueued();

  /// Counts a frame without a word from the other end, and tells whether that has now gone on for `limit` seconds.
  bool SilentFor(float limit);

  int clientId = -1;
  int link = -1;
  std::size_t largestPacket = 0;  // what the other end takes
  bool refusedPacket = false;
  bool local = false;
  bool leaving = false;
  bool reportedLoaded = false;
  bool ready = false;
  bool scenesChanged = false;
  float silence = 0;
  float roundTrip = 0;
  float allowance = 0;  // messages that it may still send
  int viewSlot = -1;    // its place among the replicator's viewpoints, while it views
  std::set<std::string> scenes;
  std::vector<Ref<NetworkObject>> owned;
  std::unordered_set<int> observing;              // the ids of the objects shown to it, until their despawn is sent
  std::vector<Replica*> ranged;                   // those of them that have a view distance, in no order
  std::unordered_map<int, std::size_t> rangedAt;  // where each of those lies in `ranged`
  std::array<std::vector<WireWriter>, 2> queued;  // packets by channel, kept from frame to frame for their buffers
  std::array<std::size_t, 2> queuedCount{};       // how many of them hold this frame's messages
  // What its last pose was for, as a client sends the poses of the same object over and over: the spawn, the
  // component's number on it, and that component.
  int poseObjectId = -1;
  std::uint32_t poseComponent = 0;
  Ref<NetworkObject> poseObject;
  Ref<NetworkTransform> poseTransform;
};

}  // namespace df
