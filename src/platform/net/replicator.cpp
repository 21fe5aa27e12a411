#include "platform/net/replicator.h"

#include <bit>
#include <limits>
#include <numeric>
#include <optional>
#include <span>

#include "platform/core/log.h"
#include "platform/core/workers.h"
#include "platform/net/protocol.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

using protocol::Message;

/// An observer keeps an object a little beyond where it gains it, so that one on the border does not flicker.
constexpr float kKeepingReach = 1.15f;
constexpr std::uint32_t kTicksBetweenViewUpdates = 15;
constexpr std::size_t kFetchAhead = 8;
/// A round's views are found on at most this many workers beside the main thread.
constexpr int kViewHelpers = 6;

/// Poses go out every 2^rate ticks, and the rate rises by one beyond each of these distances.
constexpr std::array<float, 5> kPoseRateDistances{25, 50, 100, 200, 400};
constexpr int kSlowestPoseRate = static_cast<int>(kPoseRateDistances.size());

/// Squares of the neighbourhoods.
constexpr std::uint64_t kSquareRow = std::uint64_t{1} << 32;
constexpr float kFarthestSquare = 1 << 30;

/// The viewpoints are also filed in squares of this side, so that the pose of one whom all observe, due only to those
/// near, need not look at all of them. Beyond this rate the reach takes in most of a map.
constexpr float kViewpointSquare = kPoseRateDistances[0];
constexpr int kSlowestRateLookedUpNearby = 1;
constexpr std::size_t kFewestObserversLookedUpNearby = 16;

PeerLocal<Replicator> current;

int PoseRate(float squaredDistance) {
  const auto beyond = [squaredDistance](float distance) { return squaredDistance > distance * distance; };
  return static_cast<int>(std::ranges::count_if(kPoseRateDistances, beyond));
}

/// The square of the distance within which the pose rate is at most `rate`.
float SquaredReachOfRate(int rate) {
  if (rate >= kSlowestPoseRate) return std::numeric_limits<float>::infinity();
  const float distance = kPoseRateDistances[static_cast<std::size_t>(rate)];
  return distance * distance;
}

}  // namespace

Replicator& Replicator::Current() { return *current; }

Ref<NetworkObject> Replicator::Find(int id) const {
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second->object;
}

std::vector<Ref<NetworkObject>> Replicator::Objects() const {
  std::vector<Ref<NetworkObject>> objects;
  for (const auto& [id, replica] : replicas) objects.push_back(replica->object);
  return objects;
}

void Replicator::Add(NetworkObject& object, Connection* owner) {
  const auto replica = std::make_shared<Replica>();
  replica->id = ++lastId;
  replica->object = object;
  replica->body = &object.GetObject();
  replica->owner = owner;
  replica->viewDistance = object.viewDistance;
  const Scene& scene = object.GetObject().GetScene();
  if (&scene != &Scenes::Main() && Scenes::Find(scene.Name())) replica->scene = scene.Name();

  object.replica = replicas[replica->id] = replica;
  byId[replica->id] = replica.get();
  object.Assign(replica->id, owner ? owner->ClientId() : -1, owner);
  if (owner) owner->owned.emplace_back(object);
  if (replica->viewDistance > 0) {
    object.WatchPose();
    Settle(*replica);
    MarkMoved(object);  // it is often placed after its spawn, perhaps before it runs
  }
  outbox.push_back({Entry::Kind::spawn, replica});
}

void Replicator::Retire(NetworkObject& object) {
  PostChanges();
  if (std::exchange(object.moveListed, false)) std::erase(moved, &object);
  const std::shared_ptr<Replica> replica = std::move(object.replica);
  if (!replica->announced) {
    replica->lastPosition = object.Position();
    replica->lastSpawnMessage = {SpawnMessage(object, false), SpawnMessage(object, true)};
    if (std::ranges::any_of(viewers, &Connection::IsLocal)) handedOver[replica->id] = object;
  }
  if (replica->owner) std::erase(replica->owner->owned, replica->object);
  Unsettle(*replica);
  replica->object = nullptr;
  replica->body = nullptr;
  replicas.erase(replica->id);
  byId.erase(replica->id);
  outbox.push_back({Entry::Kind::despawn, replica, protocol::Make(Message::despawn, replica->id, true)});
}

void Replicator::MarkChanged(NetworkObject& object) {
  if (object.replica && !std::exchange(object.replica->changed, true)) changed.push_back(object.replica);
}

// Only the object's own flag is read, as its replica lies elsewhere in memory and most moves of a crowd find the
// object listed already.
void Replicator::MarkMoved(NetworkObject& object) {
  if (object.replica && !std::exchange(object.moveListed, true)) moved.push_back(&object);
}

void Replicator::Post(const NetworkObject& object, Connection* target, Bytes message) {
  if (!object.replica) return;
  PostChanges();
  outbox.push_back({target ? Entry::Kind::toOne : Entry::Kind::toAll, object.replica, std::move(message), {}, target});
}

void Replicator::PostChanges() {
  for (const std::shared_ptr<Replica>& replica : std::exchange(changed, {})) {
    replica->changed = false;
    NetworkObject* object = replica->object.Get();
    if (!object) continue;
    const auto message = [&](bool forOwner) {
      WireWriter writer{protocol::Make(Message::state, replica->id)};
      return object->WriteState(writer, forOwner, false) ? std::move(writer.bytes) : Bytes();
    };
    if (replica->announced) {
      outbox.push_back({Entry::Kind::toAll, replica, message(false), replica->owner ? message(true) : Bytes()});
    }
    object->ForgetChanges();
  }
}

void Replicator::Flush() {
  PostChanges();
  for (const Entry& entry : std::exchange(outbox, {})) Deliver(entry);
  for (Connection* viewer : viewers) {
    if (std::exchange(viewer->scenesChanged, false)) UpdateView(*viewer, true);
  }
}

void Replicator::Deliver(const Entry& entry) {
  Replica& replica = *entry.replica;
  if (entry.kind == Entry::Kind::spawn) {
    replica.announced = true;
    const Vec3 position = PositionOf(replica);
    std::array<Bytes, 2> made;
    for (Connection* viewer : viewers) {
      if (ShouldObserve(replica, *viewer, 1, &position)) Show(replica, *viewer, &made);
    }
  } else if (entry.kind == Entry::Kind::toOne) {
    if (entry.target && entry.target->observing.contains(replica.id)) entry.target->Queue(entry.message);
  } else {
    if (entry.kind == Entry::Kind::despawn) {
      for (const int slot : replica.observers) {
        Connection* observer = viewpoints[static_cast<std::size_t>(slot)].connection;
        observer->observing.erase(replica.id);
        DropRanged(*observer, replica.id);
      }
    }
    for (const int slot : replica.observers) {
      Connection* observer = viewpoints[static_cast<std::size_t>(slot)].connection;
      const Bytes& message =
          replica.owner == observer && !entry.ownerMessage.empty() ? entry.ownerMessage : entry.message;
      if (!message.empty()) observer->Queue(message);
    }
  }
}

Bytes Replicator::SpawnMessage(const NetworkObject& object, bool forOwner) {
  const std::uint32_t placement = object.GetObject().PlacementId();
  const std::uint32_t source = placement != 0 ? object.sceneKey : object.TemplateId();
  const Quat rotation = object.Rotation();
  WireWriter writer{protocol::Make(Message::spawn, object.objectId, object.ownerId, placement, source,
                                   object.Position(), Vec3(rotation.x, rotation.y, rotation.z), rotation.w)};
  object.WriteState(writer, forOwner, true);
  return std::move(writer.bytes);
}

void Replicator::Show(Replica& replica, Connection& connection, std::array<Bytes, 2>* made) {
  const bool forOwner = replica.owner == &connection;
  replica.observers.push_back(connection.viewSlot);
  connection.observing.insert(replica.id);
  if (replica.viewDistance > 0) AddRanged(connection, replica);
  if (!replica.object) {
    connection.Queue(replica.lastSpawnMessage[forOwner]);
  } else if (made) {
    Bytes& message = (*made)[forOwner];
    if (message.empty()) message = SpawnMessage(*replica.object, forOwner);
    connection.Queue(message);
  } else {
    connection.Queue(SpawnMessage(*replica.object, forOwner));
  }
  if (connection.IsLocal() && replica.object) handedOver[replica.id] = replica.object;
}

Ref<NetworkObject> Replicator::TakeHandedOver(int id) {
  const auto entry = handedOver.extract(id);
  return entry ? entry.mapped() : nullptr;
}

// A host's client shares the server's objects, so there is nothing to spare it.
bool Replicator::ShouldObserve(const Replica& replica, const Connection& connection, float reach,
                               const Vec3* position) const {
  return *Observes(replica, connection, reach, false, position);
}

std::optional<bool> Replicator::Observes(const Replica& replica, const Connection& connection, float reach, bool asIs,
                                         const Vec3* position) const {
  if (connection.IsLocal() || replica.owner == &connection) return true;
  if (!replica.scene.empty() && !connection.scenes.contains(replica.scene)) return false;
  if (replica.viewDistance <= 0) return true;
  if (connection.owned.empty()) return false;
  reach *= replica.viewDistance;
  const std::optional<Vec3> from = position ? *position : asIs ? PositionAsIs(replica) : PositionOf(replica);
  if (!from) return std::nullopt;
  return SquaredLength(*from - ViewpointOf(connection)) <= reach * reach;
}

// Read for every object in view of each client whose view is updated, so it goes straight to the object, and only
// once in a round of updates.
Vec3 Replicator::PositionOf(const Replica& replica) const {
  if (round == 0) return replica.body ? replica.body->Position() : replica.lastPosition;
  if (replica.positionRound != round) {
    replica.roundPosition = replica.body ? replica.body->Position() : replica.lastPosition;
    replica.positionRound = round;
  }
  return replica.roundPosition;
}

// The same where nothing may be written: an object with a parent has its place found only when it is asked for, and
// that writes it down. One without a parent is where it stands in its scene.
std::optional<Vec3> Replicator::PositionAsIs(const Replica& replica) const {
  if (round != 0 && replica.positionRound == round) return replica.roundPosition;
  if (!replica.body) return replica.lastPosition;
  if (!replica.body->Parent()) return replica.body->LocalPosition();
  return std::nullopt;
}

Vec3 Replicator::ViewpointOf(const Connection& connection) const {
  return viewpoints[static_cast<std::size_t>(connection.viewSlot)].position;
}

void Replicator::AddViewer(Connection& connection) {
  Flush();
  viewers.push_back(&connection);
  auto free = std::ranges::find(viewpoints, nullptr, &Viewpoint::connection);
  if (free == viewpoints.end()) free = viewpoints.insert(free, Viewpoint());
  *free = {.connection = &connection, .local = connection.IsLocal()};
  connection.viewSlot = static_cast<int>(free - viewpoints.begin());
  viewpointsFiled = false;
  UpdateView(connection, true);
}

void Replicator::RemoveViewer(Connection& connection) {
  std::erase(viewers, &connection);
  viewpointsFiled = false;
  if (const int slot = std::exchange(connection.viewSlot, -1); slot >= 0) {
    for (const auto& [id, replica] : replicas) std::erase(replica->observers, slot);
    for (const Entry& entry : outbox) std::erase(entry.replica->observers, slot);
    viewpoints[static_cast<std::size_t>(slot)] = {};
  }
  connection.observing.clear();
  connection.ranged.clear();
  connection.rangedAt.clear();
  if (connection.IsLocal()) handedOver.clear();
}

void Replicator::UpdateViews(std::uint32_t tick, const std::function<void()>& meanwhile) {
  // Ended however the updates end, as a place kept past the round would be stale.
  struct Round {
    explicit Round(Replicator& replicator) : replicator(replicator) { replicator.round = ++replicator.rounds; }
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;
    ~Round() { replicator.round = 0; }
    Replicator& replicator;
  } const inRound(*this);
  dueViews.clear();
  for (Connection* viewer : viewers) {
    if (viewer->IsLocal()) continue;
    UpdateViewpoint(*viewer);
    if ((tick + viewer->ClientId()) % kTicksBetweenViewUpdates == 0) dueViews.push_back(viewer);
  }
  if (!dueViews.empty()) {
    for (NetworkObject* object : std::exchange(moved, {})) {
      object->moveListed = false;
      if (object->replica->neighbourhood >= 0) Settle(*object->replica);
    }
  }
  // Nothing moves in the round, and a client's view reads only its own things and the objects, so the views are
  // found side by side; showing and hiding writes to the objects, and the messages keep the clients' order. The last
  // piece is empty, so that helpers take all the others while this thread goes on.
  if (viewTurns.size() < dueViews.size()) viewTurns.resize(dueViews.size());
  std::optional<Workers::Spread> finding;
  if (pieceSize > 0 && !dueViews.empty()) {
    finding.emplace(
        static_cast<int>(dueViews.size()) + 1,
        [this](int index) {
          const auto at = static_cast<std::size_t>(index);
          if (at < dueViews.size()) FindTurning(*dueViews[at], false, true, viewTurns[at]);
        },
        kViewHelpers);
  } else {
    for (std::size_t i = 0; i < dueViews.size(); ++i) FindTurning(*dueViews[i], false, false, viewTurns[i]);
  }
  if (meanwhile) meanwhile();
  if (finding) finding->Join();
  for (std::size_t i = 0; i < dueViews.size(); ++i) Turn(*dueViews[i], viewTurns[i]);
}

void Replicator::UpdateViewpoint(Connection& connection) {
  if (const Ref<NetworkObject> first = connection.FirstObject()) {
    viewpointsFiled = false;
    viewpoints[static_cast<std::size_t>(connection.viewSlot)].position = first->Position();
  }
}

// The outbox must be empty: a spawn message holds the present state, and older changes must not follow it.
void Replicator::UpdateView(Connection& connection, bool everything) {
  UpdateViewpoint(connection);
  ViewTurn turn;
  FindTurning(connection, everything, false, turn);
  Turn(connection, turn);
}

// Without `everything`, it looks at the objects that have a view distance and that it may gain or lose: those it
// observes, those it owns and those in the squares around it. The neighbourhoods must be settled. All in the squares
// have a view distance, so those it observes are among the first, and in the squares it only looks for what it gains.
// With `asIs` it writes nothing but `turn`, and leaves there the objects whose place it would have to bring up to date.
void Replicator::FindTurning(const Connection& connection, bool everything, bool asIs, ViewTurn& turn) const {
  turn.turning.clear();
  turn.unplaced.clear();
  const auto consider = [&](Replica& replica, bool observing) {
    const std::optional<bool> observes = Observes(replica, connection, observing ? kKeepingReach : 1, asIs);
    if (!observes) {
      turn.unplaced.emplace_back(&replica, observing);
    } else if (*observes != observing) {
      turn.turning.push_back(&replica);
    }
  };
  const auto look = [&](Replica& replica) {
    if (everything || replica.viewDistance > 0) consider(replica, connection.observing.contains(replica.id));
  };
  if (everything) {
    for (const auto& [id, replica] : replicas) look(*replica);
    return;
  }
  // Each a wait for memory, two when its place is not yet known in this round, so fetched ahead of its turn.
  const std::vector<Replica*>& ranged = connection.ranged;
  for (std::size_t i = 0; i < ranged.size(); ++i) {
    if (i + kFetchAhead < ranged.size()) __builtin_prefetch(ranged[i + kFetchAhead]);
    if (i + kFetchAhead / 2 < ranged.size()) {
      const Replica& ahead = *ranged[i + kFetchAhead / 2];
      if (ahead.body && ahead.positionRound != round) __builtin_prefetch(ahead.body);
    }
    consider(*ranged[i], true);
  }
  for (const Ref<NetworkObject>& object : connection.owned) {
    if (const NetworkObject* owned = object.Get(); owned && owned->replica) look(*owned->replica);
  }
  for (const Neighbourhood& neighbourhood : neighbourhoods) {
    const std::uint64_t centre = SquareOf(ViewpointOf(connection), neighbourhood.side);
    for (const std::uint64_t row : {centre - kSquareRow, centre, centre + kSquareRow}) {
      for (const std::uint64_t square : {row - 1, row, row + 1}) {
        const auto found = neighbourhood.squares.find(square);
        if (found == neighbourhood.squares.end()) continue;
        for (Replica* replica : found->second) {
          if (!connection.rangedAt.contains(replica->id)) consider(*replica, false);
        }
      }
    }
  }
}

void Replicator::Turn(Connection& connection, ViewTurn& turn) {
  std::vector<Replica*>& turning = turn.turning;
  for (const auto& [replica, observing] : turn.unplaced) {
    if (ShouldObserve(*replica, connection, observing ? kKeepingReach : 1) != observing) turning.push_back(replica);
  }
  // In the order of their spawns, as a client expects them.
  std::ranges::sort(turning, {}, &Replica::id);
  turning.erase(std::ranges::unique(turning).begin(), turning.end());
  for (Replica* replica : turning) {
    if (connection.observing.erase(replica->id)) {
      DropRanged(connection, replica->id);
      std::erase(replica->observers, connection.viewSlot);
      connection.Queue(protocol::Make(Message::despawn, replica->id, false));
    } else {
      Show(*replica, connection);
    }
  }
}

void Replicator::AddRanged(Connection& connection, Replica& replica) {
  const auto [at, added] = connection.rangedAt.try_emplace(replica.id, connection.ranged.size());
  if (added) {
    connection.ranged.push_back(&replica);
  } else {
    connection.ranged[at->second] = &replica;
  }
}

// The last takes its place.
void Replicator::DropRanged(Connection& connection, int id) {
  const auto at = connection.rangedAt.find(id);
  if (at == connection.rangedAt.end()) return;
  Replica* last = connection.ranged.back();
  connection.ranged[at->second] = last;
  connection.rangedAt.find(last->id)->second = at->second;
  connection.ranged.pop_back();
  connection.rangedAt.erase(at);
}

// Squares are numbered by row and column, each well inside 32 bits, so that the neighbours of a square are its
// number plus or minus one and plus or minus a row.
std::uint64_t Replicator::SquareOf(Vec3 position, float side) {
  return SquareIndex(position.z, side) * kSquareRow + SquareIndex(position.x, side);
}

std::uint64_t Replicator::SquareIndex(float coordinate, float side) {
  const float square =
      std::isnan(coordinate) ? 0 : std::clamp(std::floor(coordinate / side), -kFarthestSquare, kFarthestSquare);
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(square) + (std::int64_t{1} << 31));
}

// Puts it in the square where it is now.
void Replicator::Settle(Replica& replica) {
  if (replica.neighbourhood < 0) {
    auto same = std::ranges::find(neighbourhoods, replica.viewDistance, &Neighbourhood::side);
    if (same == neighbourhoods.end()) same = neighbourhoods.insert(same, {.side = replica.viewDistance});
    replica.neighbourhood = static_cast<int>(same - neighbourhoods.begin());
  }
  const Vec3 position = PositionOf(replica);
  const std::uint64_t square = SquareOf(position, replica.viewDistance);
  if (replica.inSquare >= 0) {
    if (square == replica.square) return;
    LeaveSquare(replica);
  }
  std::vector<Replica*>& members = neighbourhoods[replica.neighbourhood].squares[square];
  replica.square = square;
  replica.inSquare = static_cast<int>(members.size());
  members.push_back(&replica);
}

void Replicator::LeaveSquare(Replica& replica) {
  auto& squares = neighbourhoods[replica.neighbourhood].squares;
  const auto found = squares.find(replica.square);
  std::vector<Replica*>& members = found->second;
  members.back()->inSquare = replica.inSquare;
  members[std::exchange(replica.inSquare, -1)] = members.back();
  members.pop_back();
  if (members.empty()) squares.erase(found);
}

void Replicator::Unsettle(Replica& replica) {
  if (replica.neighbourhood < 0) return;
  LeaveSquare(replica);
  replica.neighbourhood = -1;
}

// The message's last byte is the rate, from which the receiver knows how long to glide. Each object keeps its own beat,
// offset by its id, so that the far observers' poses of a crowd are spread over the ticks instead of all falling on
// every 32nd. A beat is due for the rates up to the number of its trailing zeros, and so for the observers within the
// reach of the slowest of those. Which observers those are is found in `PassOnPoses`.
void Replicator::SendPose(const NetworkObject& object, const Bytes& message, std::uint32_t tick, int fastestRate,
                          bool skipOwner) {
  const Replica& replica = *object.replica;
  const int slowestDue = std::countr_zero(tick + static_cast<std::uint32_t>(replica.id));
  if (fastestRate > slowestDue) return;
  duePoses.push_back({.replica = &replica,
                      .skipped = skipOwner ? replica.owner.Get() : nullptr,
                      .position = object.Position(),
                      .reach = SquaredReachOfRate(slowestDue),
                      .start = KeepPose(message),
                      .size = static_cast<std::uint32_t>(message.size()),
                      .fastestRate = fastestRate,
                      .slowestDue = slowestDue});
}

// Tells whether every viewpoint is filed; one that is not finite would be in no square.
bool Replicator::FileViewpoints() {
  if (viewpointsFiled) return viewpointsUsable;
  viewpointsFiled = true;
  viewpointsUsable = true;
  filedViewpoints.clear();
  for (std::size_t slot = 0; slot < viewpoints.size(); ++slot) {
    const Viewpoint& viewpoint = viewpoints[slot];
    if (!viewpoint.connection) continue;
    viewpointsUsable = viewpointsUsable && IsFinite(viewpoint.position);
    filedViewpoints.push_back({SquareOf(viewpoint.position, kViewpointSquare), static_cast<int>(slot)});
  }
  std::ranges::sort(filedViewpoints, {}, &FiledViewpoint::square);
  return viewpointsUsable;
}

void Replicator::SendRestingPose(const NetworkObject& object, const Bytes& message, bool skipOwner) {
  duePoses.push_back({.replica = object.replica.get(),
                      .skipped = skipOwner ? object.owner.Get() : nullptr,
                      .start = KeepPose(message),
                      .size = static_cast<std::uint32_t>(message.size()),
                      .resting = true});
}

int Replicator::SendPose(const NetworkObject& object, Vec3 position, std::size_t start, std::uint32_t tick,
                         int fastestRate, bool skipOwner, PoseShare& share) const {
  Bytes& bytes = share.writer.bytes;
  const Replica& replica = *object.replica;
  const int slowestDue = std::countr_zero(tick + static_cast<std::uint32_t>(replica.id));
  if (fastestRate > slowestDue) {
    bytes.resize(start);
    return -1;
  }
  share.due.push_back({.replica = &replica,
                       .skipped = skipOwner ? replica.owner.Get() : nullptr,
                       .position = position,
                       .reach = SquaredReachOfRate(slowestDue),
                       .start = static_cast<std::uint32_t>(start),
                       .size = static_cast<std::uint32_t>(bytes.size() - start),
                       .fastestRate = fastestRate,
                       .slowestDue = slowestDue});
  return static_cast<int>(share.due.size()) - 1;
}

int Replicator::SendRestingPose(const NetworkObject& object, std::size_t start, bool skipOwner,
                                PoseShare& share) const {
  share.due.push_back({.replica = object.replica.get(),
                       .skipped = skipOwner ? object.owner.Get() : nullptr,
                       .start = static_cast<std::uint32_t>(start),
                       .size = static_cast<std::uint32_t>(share.writer.bytes.size() - start),
                       .resting = true});
  return static_cast<int>(share.due.size()) - 1;
}

// The share's bytes are kept in one go with its first pose; where they lie among the others does not matter.
void Replicator::Hold(PoseShare& share, int index) {
  if (!std::exchange(share.held, true)) {
    share.base = static_cast<std::uint32_t>(poseBytes.size());
    poseBytes.insert(poseBytes.end(), share.writer.bytes.begin(), share.writer.bytes.end());
  }
  DuePose& due = duePoses.emplace_back(share.due[static_cast<std::size_t>(index)]);
  due.start += share.base;
}

// Its bytes are kept once for all its observers.
std::uint32_t Replicator::KeepPose(const Bytes& message) {
  const auto start = static_cast<std::uint32_t>(poseBytes.size());
  poseBytes.insert(poseBytes.end(), message.begin(), message.end());
  return start;
}

// Holds the pose for each of its observers that is due for it, in the order of its observers or of the filed
// viewpoints; the order among one pose's observers does not matter, as each observer's poses are queued in turn.
void Replicator::FindDue(const DuePose& due, PosePiece& piece) const {
  HeldPose held{.start = due.start, .size = due.size, .rate = poseBytes[due.start + due.size - 1]};
  if (due.resting) {
    held.channel = Channel::reliable;
    for (const int slot : due.replica->observers) {
      const Viewpoint& viewpoint = viewpoints[static_cast<std::size_t>(slot)];
      if (viewpoint.local || viewpoint.connection == due.skipped) continue;
      held.slot = slot;
      piece.held.push_back(held);
    }
    return;
  }
  const Vec3 position = due.position;
  std::vector<std::pair<int, float>>& inReach = piece.inReach;
  inReach.resize(due.nearby ? viewers.size() : due.replica->observers.size());
  std::size_t count = 0;
  // Without a branch for each observer, as near and far ones come in no order that a guess could learn. What is not
  // a number counts as in reach.
  const auto consider = [&](int slot) {
    const float squaredDistance = SquaredLength(position - viewpoints[static_cast<std::size_t>(slot)].position);
    inReach[count] = {slot, squaredDistance};
    count += !(squaredDistance > due.reach);
  };
  if (due.nearby) {
    // Padded by a metre, so that no rounding leaves out one on the edge of the reach.
    const float padded = std::sqrt(due.reach) + 1;
    const std::uint64_t left = SquareIndex(position.x - padded, kViewpointSquare);
    const std::uint64_t right = SquareIndex(position.x + padded, kViewpointSquare);
    const std::uint64_t last = SquareIndex(position.z + padded, kViewpointSquare);
    for (std::uint64_t row = SquareIndex(position.z - padded, kViewpointSquare); row <= last; ++row) {
      auto filed = std::ranges::lower_bound(filedViewpoints, row * kSquareRow + left, {}, &FiledViewpoint::square);
      for (; filed != filedViewpoints.end() && filed->square <= row * kSquareRow + right; ++filed)
        consider(filed->slot);
    }
  } else {
    for (const int slot : due.replica->observers) consider(slot);
  }
  for (const auto& [slot, squaredDistance] : std::span(inReach).first(count)) {
    const Viewpoint& viewpoint = viewpoints[static_cast<std::size_t>(slot)];
    if (viewpoint.local || viewpoint.connection == due.skipped) continue;
    held.slot = slot;
    held.rate = static_cast<std::uint8_t>(std::max(due.fastestRate, PoseRate(squaredDistance)));
    piece.held.push_back(held);
  }
}

// `observerStarts` holds where each observer's poses end, which is where the next one's begin.
void Replicator::QueueHeld(std::size_t firstSlot, std::size_t endSlot, PosePiece& piece) const {
  const std::uint32_t end = observerStarts[endSlot - 1];
  for (std::uint32_t i = firstSlot == 0 ? 0 : observerStarts[firstSlot - 1]; i < end; ++i) {
    const HeldPose& pose = posesByObserver[i];
    piece.message.assign(poseBytes.begin() + pose.start, poseBytes.begin() + pose.start + pose.size);
    piece.message.back() = pose.rate;
    Connection& observer = *viewpoints[static_cast<std::size_t>(pose.slot)].connection;
    if (!observer.Append(piece.message, pose.channel)) piece.refused.emplace_back(pose.size, observer.largestPacket);
  }
}

// In two rounds of pieces on the workers: each pose's observers that are due for it, then each observer's poses,
// queued in the order they were sent, so that each one's packets are written in one go rather than a message at a
// time across all of them. Each piece writes only its own share, and the outcome is the same however they are cut.
void Replicator::PassOnPoses() {
  constexpr int kHelpers = 4;
  const auto spread = [this](std::size_t count, const std::function<void(int)>& piece) {
    if (count > posePieces.size()) posePieces.resize(count);
    Workers::Spread::Now(static_cast<int>(count), piece, kHelpers);
  };
  // An object's observers are each a viewer once, so one with as many as there are viewers is observed by all, and
  // those in reach can be found among the viewpoints filed near it. The views of the tick are updated by now.
  for (DuePose& due : duePoses) {
    due.nearby = !due.resting && due.slowestDue <= kSlowestRateLookedUpNearby &&
                 due.replica->observers.size() >= kFewestObserversLookedUpNearby &&
                 due.replica->observers.size() == viewers.size() && IsFinite(due.position) && FileViewpoints();
  }
  const auto most = static_cast<std::size_t>(std::max(pieceSize, 0));
  // Cut where a piece would reach its size, weighing each pose by its observers.
  pieceStarts.assign(1, 0);
  for (std::size_t i = 0, weight = 0; i < duePoses.size(); ++i) {
    if (most > 0 && weight >= most) {
      pieceStarts.push_back(i);
      weight = 0;
    }
    weight += duePoses[i].replica->observers.size() + 1;
  }
  pieceStarts.push_back(duePoses.size());
  const std::size_t finding = pieceStarts.size() - 1;
  spread(finding, [this](int index) {
    PosePiece& piece = posePieces[static_cast<std::size_t>(index)];
    piece.held.clear();
    const std::size_t end = pieceStarts[static_cast<std::size_t>(index) + 1];
    for (std::size_t i = pieceStarts[static_cast<std::size_t>(index)]; i < end; ++i) FindDue(duePoses[i], piece);
  });

  observerStarts.assign(viewpoints.size() + 1, 0);
  std::size_t total = 0;
  for (std::size_t index = 0; index < finding; ++index) {
    for (const HeldPose& pose : posePieces[index].held) ++observerStarts[static_cast<std::size_t>(pose.slot) + 1];
    total += posePieces[index].held.size();
  }
  std::partial_sum(observerStarts.begin(), observerStarts.end(), observerStarts.begin());
  posesByObserver.resize(total);
  for (std::size_t index = 0; index < finding; ++index) {
    for (const HeldPose& pose : posePieces[index].held)
      posesByObserver[observerStarts[static_cast<std::size_t>(pose.slot)]++] = pose;
  }

  // Now each observer's poses end where the next one's begin; cut between observers.
  pieceStarts.assign(1, 0);
  for (std::size_t slot = 1, begun = 0; slot < viewpoints.size(); ++slot) {
    if (most > 0 && observerStarts[slot - 1] - begun >= most) {
      pieceStarts.push_back(slot);
      begun = observerStarts[slot - 1];
    }
  }
  pieceStarts.push_back(viewpoints.size());
  const std::size_t queueing = viewpoints.empty() ? 0 : pieceStarts.size() - 1;
  spread(queueing, [this](int index) {
    PosePiece& piece = posePieces[static_cast<std::size_t>(index)];
    piece.refused.clear();
    QueueHeld(pieceStarts[static_cast<std::size_t>(index)], pieceStarts[static_cast<std::size_t>(index) + 1], piece);
  });
  for (std::size_t index = 0; index < queueing; ++index) {
    for (const auto& [size, largest] : posePieces[index].refused) {
      Log::Error("A message of {} bytes was not sent, as the other end takes no packet over {}.", size, largest);
    }
  }
  poseBytes.clear();
  duePoses.clear();
  posesByObserver.clear();
}

}  // namespace df
