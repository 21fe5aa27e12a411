#pragma once

#include <array>
#include <exception>
#include <map>
#include <vector>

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

  /// How many colliders each piece of a step's searches takes, on the workers side by side; 0 searches them all on
  /// this thread. Either way the listeners hear the same, in the same order.
  void SetPieceSize(int colliders) { pieceSize = colliders; }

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

  static constexpr int kPieceSize = 64;

  /// Few: each woken thread costs tens of microseconds, and on a busy machine more.
  static constexpr int kHelpers = 4;

  static PairKey KeyOf(const Collider& a, const Collider& b) { return std::minmax(a.serial, b.serial); }
  static Bounds BoundsOf(const Collider& collider);
  LayerMask NoticedBy(const Collider& collider) const;
  ColliderIndex::Selection Sought(const Collider& collider) const;
  bool Senses(const Collider& trigger, const Collider& other) const;
  void FindTouching(Collider& collider, bool& kept, ColliderIndex::Reader& reader, std::vector<Collider*>& found) const;
  std::vector<Found> Search(const std::vector<Collider*>& settling);
  void Settle(Collider& collider, const Found& found, ColliderIndex::Reader& reader, std::vector<Pair>& entered,
              std::vector<Pair>& left);
  void Part(Collider& a, Collider& b);
  void ReportStays();

  PhysicsWorld& world;
  std::array<LayerMask, kLayerCount> noticers{};  // for each layer, the layers of the triggers that have looked for it
  std::vector<Collider*> unsettled;               // null where one has gone
  std::map<PairKey, Pair> staying;                // the pairs that someone wants to hear of every step
  int pieceSize = kPieceSize;
  std::vector<Piece> pieces;
};

}  // namespace df
