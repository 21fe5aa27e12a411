#pragma once

#include "platform/net/network_component.h"
#include "platform/net/replicator.h"

namespace df {

/// Replicates its object's world pose, and optionally a body's yaw and a camera's yaw and pitch below it. The server
/// writes it, or with `ownerWrites` the owning client, whose word the server takes at once and passes on. Other clients
/// glide after it, and jump when it teleports. What rests sends nothing.
class NetworkTransform final : public NetworkComponent {
 public:
  struct Pose {
    bool operator==(const Pose&) const = default;

    Vec3 position;
    Quat rotation;
    Vec3 angles;  // the body's yaw, the camera's yaw and its pitch, each relative to its parent
  };

  static void Describe(Type<NetworkTransform>& type);

  /// A pose as it travels. Its last byte is the rate.
  static Bytes PoseMessage(int objectId, std::uint32_t componentIndex, std::uint32_t tick, const Pose& pose,
                           bool withAngles, int rate);
  /// The same behind what `writer` holds, after the message's kind.
  static void WritePose(WireWriter& writer, int objectId, std::uint32_t componentIndex, std::uint32_t tick,
                        const Pose& pose, bool withAngles, int rate);

 private:
  friend class NetworkClient;
  friend class NetworkDriver;
  friend class NetworkServer;

  static void SendMoved();
  static void Glide();
  static void Receive(NetworkObject& object, WireReader& reader, Connection* sender);
  /// The same for the transform that the message's component is, if it is one; the reader is past the component.
  static void Receive(NetworkObject& object, NetworkTransform& transform, WireReader& reader, Connection* sender);

  void OnStartNetwork() override;
  void OnPoseChanged() override;
  void WriteSpawnState(WireWriter& writer) const override;
  void ReadSpawnState(WireReader& reader) override;

  bool Writes() const { return IsSpawned() && (IsServer() || (ownerWrites && IsOwner())); }
  bool HasAngles() const { return body || camera; }
  Pose Capture() const;
  void Apply(const Pose& pose);
  Pose ReadPose(WireReader& reader) const;
  void Take(const Pose& pose, int rate);

  // Each tells whether it wants another turn.
  bool SendStep();
  bool GlideStep();
  /// The server's `SendStep` on a worker, which writes only this transform, its object and `share`, and puts in `due`
  /// where its pose lies in the share (-1 for none). It tells nothing, and does nothing, for one whose pose could be
  /// read only by working out its parents', or whose object holds another transform: that one is left to `SendStep`.
  std::optional<bool> SendStepAside(const Replicator& replicator, std::uint32_t tick, Replicator::PoseShare& share,
                                    int& due);

  bool ownerWrites = false;
  Ref<Object> body;
  Ref<Object> camera;
  int fastestRate = 0;         // it is sent at most every 2^rate ticks
  float teleportDistance = 8;  // metres in one step that count as a teleport

  Pose sent;
  int ticksAtRest = 0;
  bool moving = false;
  bool aloneOnObject = false;  // the only transform on its object, as found at the spawn

  Pose glideFrom;
  Pose glideTo;
  float glideTime = 0;
  float glideDuration = 0;
  bool gliding = false;

  std::optional<std::uint16_t> lastHeardTick;
  double lastHeardTime = 0;
};

}  // namespace df
