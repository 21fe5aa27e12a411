#include "platform/net/network_transform.h"

#include "platform/core/workers.h"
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

/// The server's movers are stepped in pieces of this many on at most this many workers beside this thread.
constexpr std::size_t kMoversPerPiece = 48;
constexpr int kMoverHelpers = 4;

/// What a worker made of one mover's step.
struct Stepped {
  int due = -1;  // its pose among its piece's share
  bool aside = false;
  bool again = false;
};

struct Movers {
  std::vector<Ref<NetworkTransform>> moving;
  std::vector<Ref<NetworkTransform>> gliding;
  // Kept from tick to tick for their room.
  std::vector<Stepped> stepped;
  std::vector<Replicator::PoseShare> shares;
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

// On the server, each mover's pose is read and its message made on the workers, piece by piece; then the poses are held
// here in the order of the movers, with the steps of those left to this thread among them, as if all were stepped in
// turn. The movers' list keeps its order too.
void NetworkTransform::SendMoved() {
  const int pieceSize = IsServer() ? Replicator::Current().PieceSize() : 0;
  if (pieceSize <= 0) return StepAll(movers->moving, &NetworkTransform::SendStep);
  Movers& all = *movers;
  Replicator& replicator = Replicator::Current();
  std::vector<Ref<NetworkTransform>> turn = std::exchange(all.moving, {});
  const std::size_t perPiece = std::min(static_cast<std::size_t>(pieceSize), kMoversPerPiece);
  const std::size_t pieces = (turn.size() + perPiece - 1) / perPiece;
  all.stepped.assign(turn.size(), {});
  if (all.shares.size() < pieces) all.shares.resize(pieces);
  const std::uint32_t tick = Network::CurrentTick();
  Workers::Spread::Now(
      static_cast<int>(pieces),
      [&](int index) {
        const auto piece = static_cast<std::size_t>(index);
        Replicator::PoseShare& share = all.shares[piece];
        share.Clear();
        const std::size_t end = std::min(turn.size(), (piece + 1) * perPiece);
        for (std::size_t i = piece * perPiece; i < end; ++i) {
          Stepped& step = all.stepped[i];
          NetworkTransform* transform = turn[i].Get();
          const std::optional<bool> again =
              transform ? transform->SendStepAside(replicator, tick, share, step.due) : false;
          step.aside = again.has_value();
          step.again = again.value_or(false);
        }
      },
      kMoverHelpers);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < turn.size(); ++i) {
    const Stepped& step = all.stepped[i];
    if (step.aside && step.due >= 0) replicator.Hold(all.shares[i / perPiece], step.due);
    if (step.aside ? step.again : turn[i]->SendStep()) turn[kept++] = std::move(turn[i]);
  }
  turn.resize(kept);
  std::ranges::move(all.moving, std::back_inserter(turn));
  all.moving = std::move(turn);
}
void NetworkTransform::Glide() { StepAll(movers->gliding, &NetworkTransform::GlideStep); }

void NetworkTransform::OnStartNetwork() {
  WatchPose();
  aloneOnObject = GetObject().GetAll<NetworkTransform>().size() == 1;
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
  WireWriter writer = protocol::Begin(protocol::Message::pose);
  WritePose(writer, objectId, componentIndex, tick, pose, withAngles, rate);
  return std::move(writer.bytes);
}

// The message's kind is written before.
void NetworkTransform::WritePose(WireWriter& writer, int objectId, std::uint32_t componentIndex, std::uint32_t tick,
                                 const Pose& pose, bool withAngles, int rate) {
  writer.Write(objectId);
  writer.Write(componentIndex);
  writer.Fixed(tick, 2);
  for (int axis = 0; axis < 3; ++axis) writer.Write(RoundToInt(pose.position[axis] * kStepsPerMetre));
  writer.Write(pose.rotation);
  writer.Byte(withAngles);
  for (int i = 0; i < 3 && withAngles; ++i) writer.Fixed(RoundToInt(pose.angles[i] * kStepsPerDegree), 2);
  writer.Byte(static_cast<std::uint8_t>(rate));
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

// Reading the pose brings the object's world pose up to date, so that its next move is heard; for an object without a
// parent, that writes nothing but the object itself, and it is the only transform on it.
std::optional<bool> NetworkTransform::SendStepAside(const Replicator& replicator, std::uint32_t tick,
                                                    Replicator::PoseShare& share, int& due) {
  due = -1;
  const Object& object = GetObject();
  NetworkObject* networked = KnownNetworkObject();
  if (!aloneOnObject || object.Parent() || (networked && &networked->GetObject() != &object)) return std::nullopt;
  if (!networked || !networked->IsSpawned() || !object.Active()) return moving = false;
  const Pose pose = Capture();
  ticksAtRest = std::exchange(sent, pose) == pose ? std::min(ticksAtRest + 1, kTicksUntilRest + 1) : 0;
  if (ticksAtRest <= kTicksUntilRest) {
    WireWriter& writer = share.Writer();
    const std::size_t start = writer.bytes.size();
    writer.Byte(static_cast<std::uint8_t>(protocol::Message::pose));
    WritePose(writer, networked->ObjectId(), ComponentIndex(), tick, pose, HasAngles(), fastestRate);
    due = ticksAtRest == kTicksUntilRest
              ? replicator.SendRestingPose(*networked, start, ownerWrites, share)
              : replicator.SendPose(*networked, pose.position, start, tick, fastestRate, ownerWrites, share);
  }
  return moving = ticksAtRest < kTicksUntilRest;
}

void NetworkTransform::Receive(NetworkObject& object, WireReader& reader, Connection* sender) {
  if (auto* transform = dynamic_cast<NetworkTransform*>(&object.ReadComponent(reader))) {
    Receive(object, *transform, reader, sender);
  }
}

void NetworkTransform::Receive(NetworkObject& object, NetworkTransform& transform, WireReader& reader,
                               Connection* sender) {
  if (sender ? !transform.ownerWrites || object.Owner() != sender : transform.Writes()) return;
  const auto tick = static_cast<std::uint16_t>(reader.Fixed(2));
  const Pose pose = transform.ReadPose(reader);
  const int rate = std::min<int>(reader.Byte(), kSlowestRate);

  const bool comparable = transform.lastHeardTick && Clock::Now() - transform.lastHeardTime < kSecondsOfKnownOrder;
  if (comparable && static_cast<std::int16_t>(tick - *transform.lastHeardTick) <= 0) return;
  transform.lastHeardTick = tick;
  transform.lastHeardTime = Clock::Now();
  transform.Take(pose, rate);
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
