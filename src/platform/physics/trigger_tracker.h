#pragma once

#include <array>
#include <atomic>
#include <exception>
#include <map>
#include <vector>

#include "platform/core/workers.h"
#include "platform/physics/collider_index.h"

namespace df {

class PhysicsWorld;

/// Knows what is inside each trigger, and tells the listeners. Only a collider that has changed is looked at again.
class TriggerTracker {
 public:
  explicit TriggerTracker(PhysicsWorld& world) : world(world) {}

  /// The collider is new, or has another layer or kind.
  void Introduce(Collider& collider);
  void Unsettle(Collider& collider);
  void Forget(Collider& collider);
  void Step();

  /// Finds the bounds of the convex colliders that moved since the last step on the workers, while the loop waits for
  /// the next frame: each is the bound that the step would find, unless the collider moves again first, which forgets
  /// it. `StopKnowingAhead` stops and waits for them, leaving those that no worker came to for the step.
  void KnowBoundsAhead();
  void StopKnowingAhead();
  /// How many bounds were found so, all told.
  std::uint64_t BoundsFoundAhead() const { return boundsFoundAhead; }

  /// How many colliders each piece of a step's searches takes, on the workers side by side; 0 searches them all on
  /// this thread. Either way the listeners hear the same, in the same order.
  void SetPieceSize(int colliders) { pieceSize = colliders; }

  /// Whether the tests of the shapes may take their shortcuts: the others' shapes kept with what is kept around a
  /// collider, and boxes that its bounds surely lie apart from passed over. Off, every pair has its shapes made and
  /// tested exactly; either way the listeners hear the same, in the same order.
  void SetShortcuts(bool on) { shortcuts = on; }

 private:
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  struct Pair {
    Ref<Collider> a;
    Ref<Collider> b;
  };

  /// What the search of a step found around a collider: a stretch of its piece's `touching`, where there was a search.
  struct Found {
    const std::vector<Collider*>* in = nullptr;
    std::size_t first = 0;
    std::size_t last = 0;
    bool kept = true;
    std::exception_ptr error;
  };

  /// What one piece of the searches uses and finds, kept from step to step so that the workers need not allocate.
  struct Piece {
    ColliderIndex::Reader reader;
    std::vector<Collider*> touching;
  };

  /// A collider to look at in the next step, with what its bounds need known without reading it, as it lies far in
  /// memory from the last.
  struct Unsettled {
    Collider* collider;
    const Object* top;
    bool convex;
  };

  /// The places of the settling colliders whose bounds one piece finds, all of those under the same tops, and the
  /// selections that their searches want.
  struct BoundsPiece {
    std::vector<std::size_t> settling;
    ColliderIndex::Selection sought;
  };

  static constexpr int kPieceSize = 64;

  /// Few: each woken thread costs tens of microseconds, and on a busy machine more.
  static constexpr int kHelpers = 4;

  static PairKey KeyOf(const Collider& a, const Collider& b) { return std::minmax(a.serial, b.serial); }
  static Bounds BoundsOf(const Collider& collider);
  LayerMask NoticedBy(const Collider& collider) const;
  ColliderIndex::Selection Sought(const Collider& collider) const;
  void FindTouching(Collider& collider, bool& kept, ColliderIndex::Reader& reader, std::vector<Collider*>& found) const;
  ColliderIndex::Selection BoundsInPieces(const std::vector<Unsettled>& settling, std::vector<std::uint8_t>& ready);
  std::vector<Found> Search(const std::vector<Unsettled>& settling);
  void Settle(Collider& collider, const Found& found, ColliderIndex::Reader& reader, std::vector<Pair>& entered,
              std::vector<Pair>& left);
  void Part(Collider& a, Collider& b);
  void ReportStays();

  PhysicsWorld& world;
  std::array<LayerMask, kLayerCount> noticers{};  // for each layer, the layers of the triggers that have looked for it
  std::vector<Unsettled> unsettled;               // with a null collider where one has gone
  std::map<PairKey, Pair> staying;                // the pairs that someone wants to hear of every step
  int pieceSize = kPieceSize;
  bool shortcuts = true;
  std::vector<Piece> pieces;
  std::vector<BoundsPiece> boundsPieces;
  /// The colliders that each piece of the bounds found ahead takes, all of those under the same tops.
  struct Ahead {
    std::vector<std::vector<Collider*>> pieces;
    std::atomic<bool> stopped = false;
    std::atomic<std::uint64_t> found = 0;
  };
  std::uint64_t boundsFoundAhead = 0;
  std::shared_ptr<Ahead> ahead;
  std::unique_ptr<Workers::Spread> knowing;  // last, so that it is joined before the rest goes
};

}  // namespace df
