#include "platform/net/network_transform.h"

#include "platform/net/network.h"
#include "platform/net/replicator.h"

namespace df {
namespace {

constexpr float kStepsPerMetre = 256;
constexpr float kFarthest = 1e5f;
constexpr float kStepsPerDegree = 65536 / 360.f;
constexpr int kSlowestRate = 5;
constexpr int kTicksUntilRest = 4;

/// A glide lasts this many ticks longer than the gap between poses, so that a late or lost one leaves no pause.
constexpr float kSpareTicks = 1.5f;

/// Ticks travel in 16 bits, which order two poses only if they are closer together than this.
constexpr double kSecondsOfKnownOrder = 60;

struct Movers {
  std::vector<Ref<NetworkTransform>> moving;
  std::vector<Ref<NetworkTransform>> gliding;
};

PeerLocal<Movers> movers;

void StepAll(std::vector<Ref<NetworkTransform>>& list, bool (NetworkTransform::*step)()) {
  std::vector<Ref<NetworkTransform>> turn = std::exchange(list, {});
  std::erase_if(turn, [step](const Ref<NetworkTransform>& transform) { return !transform || !(*transform.*step)(); });
  std::ranges::move(list, std::back_inserter(turn));
  list = std::move(turn);
}

}  // namespace

REGISTER_COMPONENT(NetworkTransform);

void NetworkTransform::Describe(Type<NetworkTransform>& type) {
  type.Field("ownerWrites", &NetworkTransform::ownerWrites);
  type.Field("body", &NetworkTransform::body);
  type.Field("camera", &NetworkTransform::camera);
  type.Field("fastestRate", &NetworkTransform::fastestRate);
  type.Field("teleportDistance", &NetworkTransform::teleportDistance);
}

void NetworkTransform::SendMoved() { StepAll(movers->moving, &NetworkTransform::SendStep); }
void NetworkTransform::Glide() { StepAll(movers->gliding, &NetworkTransform::GlideStep); }

void NetworkTransform::OnStartNetwork() {
  WatchPose();
  sent = glideTo = Capture();
  glideDuration = 0;
  ticksAtRest = kTicksUntilRest;
  lastHeardTick.reset();
  if (!IsServer()) OnPoseChanged();
}

void NetworkTransform::OnPoseChanged() {
  if (!moving && Writes()) {
    moving = true;
    movers->moving.emplace_back(this);
  }
}

void NetworkTransform::WriteSpawnState(WireWriter& writer) const {
  if (HasAngles()) writer.Write(Capture().angles);
}

void NetworkTransform::ReadSpawnState(WireReader& reader) { Apply({Position(), Rotation(), reader.Read<Vec3>()}); }

NetworkTransform::Pose NetworkTransform::Capture() const {
  const Vec3 view = camera ? camera->LocalEuler() : Vec3();
  return {Position(), Rotation(), {body ? body->LocalEuler().y : 0, view.y, view.x}};
}

void NetworkTransform::Apply(const Pose& pose) {
  GetObject().SetPose(pose.position, pose.rotation);
  if (body) body->SetLocalEuler({0, pose.angles.x, 0});
  if (camera) camera->SetLocalEuler({pose.angles.z, pose.angles.y, 0});
}

Bytes NetworkTransform::PoseMessage(int objectId, std::uint32_t componentIndex, std::uint32_t tick, const Pose& pose,
                                    bool withAngles, int rate) {
  WireWriter writer{protocol::Make(protocol::Message::pose, objectId, componentIndex)};
  writer.Fixed(tick, 2);
  for (int axis = 0; axis < 3; ++axis) writer.Write(RoundToInt(pose.position[axis] * kStepsPerMetre));
  writer.Write(pose.rotation);
  writer.Byte(withAngles);
  for (int i = 0; i < 3 && withAngles; ++i) writer.Fixed(RoundToInt(pose.angles[i] * kStepsPerDegree), 2);
  writer.Byte(static_cast<std::uint8_t>(rate));
  return std::move(writer.bytes);
}

NetworkTransform::Pose NetworkTransform::ReadPose(WireReader& reader) const {
  Pose pose;
  for (int axis = 0; axis < 3; ++axis) pose.position[axis] = static_cast<float>(reader.Read<int>()) / kStepsPerMetre;
  if (Length(pose.position) > kFarthest) throw WireError("a position lies outside any world");
  pose.rotation = reader.Read<Quat>();
  const bool withAngles = reader.Read<bool>();
  for (int i = 0; i < 3 && withAngles; ++i) pose.angles[i] = static_cast<float>(reader.Fixed(2)) / kStepsPerDegree;
  return pose;
}

// Moving poses may be lost, as the next one replaces them. The last one may not.
bool NetworkTransform::SendStep() {
  if (!Writes() || !GetNetworkObject()->GetObject().Active()) return moving = false;
  const Pose pose = Capture();
  ticksAtRest = std::exchange(sent, pose) == pose ? std::min(ticksAtRest + 1, kTicksUntilRest + 1) : 0;
  if (ticksAtRest <= kTicksUntilRest) {
    const bool last = ticksAtRest == kTicksUntilRest;
    Bytes message = PoseMessage(ObjectId(), ComponentIndex(), Network::CurrentTick(), pose, HasAngles(), fastestRate);
    if (!IsServer()) {
      Network::Client().Send(message, last ? Channel::reliable : Channel::unreliable);
    } else if (last) {
      Replicator::Current().SendRestingPose(*GetNetworkObject(), message, ownerWrites);
    } else {
      Replicator::Current().SendPose(*GetNetworkObject(), message, Network::CurrentTick(), fastestRate, ownerWrites);
    }
  }
  // The owner keeps looking, as nothing tells it when only the camera turns.
  return moving = ticksAtRest < kTicksUntilRest || !IsServer();
}

void NetworkTransform::Receive(NetworkObject& object, WireReader& reader, Connection* sender) {
  auto* transform = dynamic_cast<NetworkTransform*>(&object.ReadComponent(reader));
  if (!transform || (sender ? !transform->ownerWrites || object.Owner() != sender : transform->Writes())) return;
  const auto tick = static_cast<std::uint16_t>(reader.Fixed(2));
  const Pose pose = transform->ReadPose(reader);
  const int rate = std::min<int>(reader.Byte(), kSlowestRate);

  const bool comparable = transform->lastHeardTick && Clock::Now() - transform->lastHeardTime < kSecondsOfKnownOrder;
  if (comparable && static_cast<std::int16_t>(tick - *transform->lastHeardTick) <= 0) return;
  transform->lastHeardTick = tick;
  transform->lastHeardTime = Clock::Now();
  transform->Take(pose, rate);
}

void NetworkTransform::Take(const Pose& pose, int rate) {
  const auto gap = static_cast<float>(1 << rate);
  const bool teleported = Distance(glideTo.position, pose.position) > teleportDistance * std::max(1.f, gap / 8);
  glideTo = pose;
  if (IsServer() || teleported) {
    glideDuration = 0;
    Apply(pose);
    return OnPoseChanged();
  }
  glideFrom = Capture();
  glideTime = 0;
  glideDuration = (gap + kSpareTicks) * Network::kTickSeconds;
  if (!std::exchange(gliding, true)) movers->gliding.emplace_back(this);
}

bool NetworkTransform::GlideStep() {
  if (!IsSpawned() || glideDuration == 0) return gliding = false;
  glideTime += Clock::Delta();
  const float t = Clamp01(glideTime / glideDuration);
  Pose pose{Lerp(glideFrom.position, glideTo.position, t), Slerp(glideFrom.rotation, glideTo.rotation, t)};
  for (int i = 0; i < 3; ++i)
    pose.angles[i] = glideFrom.angles[i] + DeltaAngle(glideFrom.angles[i], glideTo.angles[i]) * t;
  Apply(pose);
  return gliding = t < 1;
}

}  // namespace df
