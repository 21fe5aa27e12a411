#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/net/network_object.h"

namespace df {

/// One spawn of an object, as the server keeps track of it. It lasts until its despawn has been sent.
struct Replica {
  // First what a client's view update reads of each object near it, so that it takes few lines of memory.
  int id = 0;
  float viewDistance = 0;
  // Its place as first read in a round of view updates, in which nothing moves, for the other clients of that round.
  mutable std::uint64_t positionRound = 0;
  mutable Vec3 roundPosition;
  const Object* body = nullptr;  // the object's own, until it is despawned, so that its place is read in one hop
  Ref<Connection> owner;
  std::string scene;  // the additive scene that observers must be members of

  Ref<NetworkObject> object;   // empty once despawned
  std::vector<int> observers;  // their places among the replicator's viewpoints
  bool announced = false;
  bool changed = false;

  // Its square in the neighbourhood of its view distance, while it is in one.
  int neighbourhood = -1;
  std::uint64_t square = 0;
  int inSquare = -1;

  // What is left of an object that was despawned before it had been announced.
  Vec3 lastPosition;
  std::array<Bytes, 2> lastSpawnMessage;  // for others, for the owner
};

/// The server's knowledge of who sees what. It keeps a frame's spawns, values, calls and despawns in one order and
/// sends them at the frame's end, when new objects have been placed and filled.
class Replicator {
 public:
  static Replicator& Current();

  Ref<NetworkObject> Find(int id) const;
  std::vector<Ref<NetworkObject>> Objects() const;

  void Add(NetworkObject& object, Connection* owner);
  void Retire(NetworkObject& object);
  void MarkChanged(NetworkObject& object);
  void MarkMoved(NetworkObject& object);

  /// Queues a message for one observer, or with null for all, behind every value that has been set so far.
  void Post(const NetworkObject& object, Connection* target, Bytes message);

  void AddViewer(Connection& connection);
  void RemoveViewer(Connection& connection);
  void Flush();

  /// Each tick a share of the clients gains the objects it has come near and loses those it has left. Which those are
  /// is found for each client on the workers while `meanwhile` runs here, and they are shown and hidden after it, in
  /// the order of the clients. It may hold poses, but must leave the objects where they are and the views as they are.
  void UpdateViews(std::uint32_t tick, const std::function<void()>& meanwhile = {});

  /// Sends a pose to the observers that are due for one: the further away, the less often. The poses of a tick are
  /// held until `PassOnPoses`.
  void SendPose(const NetworkObject& object, const Bytes& message, std::uint32_t tick, int fastestRate, bool skipOwner);
  void SendRestingPose(const NetworkObject& object, const Bytes& message, bool skipOwner);

  /// A share of a tick's poses made on a worker, where nothing but the share is written. `Hold` then holds them one by
  /// one, among those sent on this thread, in the order they are to go.
  class PoseShare;
  /// The same into a share, for the message written last to its writer, from `start` on, with the object's place as
  /// the worker read it. Each tells where the pose lies among the share's, or -1 when no observer is due for it, in
  /// which case its message is taken out again.
  int SendPose(const NetworkObject& object, Vec3 position, std::size_t start, std::uint32_t tick, int fastestRate,
               bool skipOwner, PoseShare& share) const;
  int SendRestingPose(const NetworkObject& object, std::size_t start, bool skipOwner, PoseShare& share) const;
  /// Holds a share's pose behind those held so far.
  void Hold(PoseShare& share, int index);

  /// Queues the held poses, each observer's in the order they were sent. Their observers' distances are weighed, and
  /// the poses queued, in pieces on the workers.
  void PassOnPoses();
  /// Pieces of about `size` observers weighed or poses queued each; 0 makes one piece of it all, on this thread, and
  /// also has the clients' views updated and the movers' poses made in turn on this thread.
  void SetPieceSize(int size) { pieceSize = size; }
  int PieceSize() const { return pieceSize; }

  /// For a host's client: the object that a spawn message is about, even if the server has despawned it since.
  Ref<NetworkObject> TakeHandedOver(int id);

 private:
  /// A pose sent this tick, with what it takes to find its observers that are due for it.
  struct DuePose {
    const Replica* replica = nullptr;
    const Connection* skipped = nullptr;
    Vec3 position;
    float reach = 0;  // squared
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    int fastestRate = 0;
    int slowestDue = 0;
    bool nearby = false;  // its observers in reach are looked up among the filed viewpoints, decided once all are held
    bool resting = false;
  };

 public:
  class PoseShare {
   public:
    void Clear() {
      writer.bytes.clear();
      due.clear();
      held = false;
    }
    /// Where the share's messages are written, one after the other.
    WireWriter& Writer() { return writer; }

   private:
    friend class Replicator;
    WireWriter writer;
    std::vector<DuePose> due;  // each one's start within the writer's bytes
    std::uint32_t base = 0;    // where `bytes` begin among the held, once they are
    bool held = false;
  };

 private:
  struct Entry {
    enum class Kind { spawn, toAll, toOne, despawn };

    Kind kind;
    std::shared_ptr<Replica> replica;
    Bytes message;
    Bytes ownerMessage;  // where the owner's differs
    Ref<Connection> target;
  };

  /// The objects of one view distance by squares of that side, so that a client's view need only look at the nine
  /// squares around it for those it may gain.
  struct Neighbourhood {
    float side = 0;
    std::unordered_map<std::uint64_t, std::vector<Replica*>> squares;
  };

  /// Where a viewer looks from. They lie side by side, so that a walk over an object's observers reads one short
  /// array instead of visiting each connection.
  struct Viewpoint {
    Vec3 position;
    Connection* connection = nullptr;  // none while the place is free
    bool local = false;
  };

  struct FiledViewpoint {
    std::uint64_t square = 0;
    int slot = 0;
  };

  /// A held pose for one observer: its bytes in `poseBytes`, and the rate for its last byte.
  struct HeldPose {
    int slot = 0;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint8_t rate = 0;
    Channel channel = Channel::unreliable;
  };

  /// What one piece of `PassOnPoses` writes.
  struct PosePiece {
    std::vector<HeldPose> held;
    std::vector<std::pair<int, float>> inReach;  // observers' places and squared distances
    Bytes message;
    std::vector<std::pair<std::size_t, std::size_t>> refused;  // sizes, and the largest packets they were over
  };

  /// What one client's view update found: the objects whose view turns, and those whose place a worker could not read
  /// without bringing it up to date, with whether the client observes them, left to this thread.
  struct ViewTurn {
    std::vector<Replica*> turning;
    std::vector<std::pair<Replica*, bool>> unplaced;
  };

  static Bytes SpawnMessage(const NetworkObject& object, bool forOwner);
  static std::uint64_t SquareOf(Vec3 position, float side);
  static std::uint64_t SquareIndex(float coordinate, float side);
  bool ShouldObserve(const Replica& replica, const Connection& connection, float reach,
                     const Vec3* position = nullptr) const;
  /// None when it would take the object's place and `asIs` forbids bringing that up to date, as on a worker.
  std::optional<bool> Observes(const Replica& replica, const Connection& connection, float reach, bool asIs,
                               const Vec3* position = nullptr) const;
  Vec3 PositionOf(const Replica& replica) const;
  std::optional<Vec3> PositionAsIs(const Replica& replica) const;
  Vec3 ViewpointOf(const Connection& connection) const;
  void UpdateViewpoint(Connection& connection);

  void PostChanges();
  std::uint32_t KeepPose(const Bytes& message);
  void FindDue(const DuePose& due, PosePiece& piece) const;
  void QueueHeld(std::size_t firstSlot, std::size_t endSlot, PosePiece& piece) const;
  bool FileViewpoints();
  void Deliver(const Entry& entry);
  /// With `made`, the spawn messages for others and for the owner are made once for all who are shown it there.
  void Show(Replica& replica, Connection& connection, std::array<Bytes, 2>* made = nullptr);
  void UpdateView(Connection& connection, bool everything);
  void FindTurning(const Connection& connection, bool everything, bool asIs, ViewTurn& turn) const;
  void Turn(Connection& connection, ViewTurn& turn);
  static void AddRanged(Connection& connection, Replica& replica);
  static void DropRanged(Connection& connection, int id);
  void Settle(Replica& replica);
  void LeaveSquare(Replica& replica);
  void Unsettle(Replica& replica);

  std::map<int, std::shared_ptr<Replica>> replicas;
  std::unordered_map<int, Replica*> byId;  // the same, for the lookup of each message's object
  std::vector<Connection*> viewers;
  std::vector<Viewpoint> viewpoints;            // by `Connection::viewSlot`
  std::vector<FiledViewpoint> filedViewpoints;  // by square, while `viewpointsFiled`
  bool viewpointsFiled = false;
  bool viewpointsUsable = false;
  // Kept from tick to tick for their room.
  Bytes poseBytes;
  std::vector<DuePose> duePoses;
  std::vector<PosePiece> posePieces;
  std::vector<std::size_t> pieceStarts;
  std::vector<HeldPose> posesByObserver;
  std::vector<std::uint32_t> observerStarts;
  int pieceSize = 4096;
  std::vector<std::shared_ptr<Replica>> changed;
  std::vector<Entry> outbox;
  std::map<int, Ref<NetworkObject>> handedOver;
  std::vector<Neighbourhood> neighbourhoods;
  std::vector<NetworkObject*> moved;  // those that may have left their squares, until they are retired
  std::vector<Connection*> dueViews;  // those of a round of `UpdateViews` that are due, with what each found
  std::vector<ViewTurn> viewTurns;
  int lastId = 0;
  std::uint64_t rounds = 0;
  std::uint64_t round = 0;  // the round of `UpdateViews` under way, if one is
};

}  // namespace df
