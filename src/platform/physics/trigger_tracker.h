#pragma once

#include <array>
#include <map>
#include <vector>

#include "platform/physics/collider.h"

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

 private:
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  struct Pair {
    Ref<Collider> a;
    Ref<Collider> b;
  };

  static PairKey KeyOf(const Collider& a, const Collider& b) { return std::minmax(a.serial, b.serial); }
  LayerMask NoticedBy(const Collider& collider) const;
  bool Senses(const Collider& trigger, const Collider& other) const;
  std::vector<Collider*> FindTouching(Collider& collider, bool& kept);
  void Settle(Collider& collider, std::vector<Pair>& entered, std::vector<Pair>& left);
  void Part(Collider& a, Collider& b);
  void ReportStays();

  PhysicsWorld& world;
  std::array<LayerMask, kLayerCount> noticers{};  // for each layer, the layers of the triggers that have looked for it
  std::vector<Collider*> unsettled;               // null where one has gone
  std::map<PairKey, Pair> staying;                // the pairs that someone wants to hear of every step
};

}  // namespace df
