#pragma once

#include "platform/physics/collider_index.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/simulation.h"
#include "platform/physics/trigger_tracker.h"

namespace df {

/// Which layers meet, from `data/physics.json`. Without that file they all do.
struct LayerRules {
  static LayerRules Load();

  std::array<LayerMask, kLayerCount> collisions{};  ///< symmetric
  std::array<LayerMask, kLayerCount> triggers{};    ///< what a trigger on each layer notices
};

/// The inside of this folder: one peer's colliders, triggers and bodies. Other folders go through `Physics`.
class PhysicsWorld final : public Referable {
 public:
  static PhysicsWorld& Current();

  PhysicsWorld();

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Moved(Collider& collider);
  void Refile(Collider& collider);
  void Reshape(Collider& collider);
  void Ignore(Collider& a, Collider& b, bool ignore);

  static bool Ignores(const Collider& a, const Collider& b);
  static bool Overlaps(const Primitive& shape, const Collider& collider);
  bool Collide(const Collider& a, const Collider& b) const;

  const LayerRules rules = LayerRules::Load();
  ColliderIndex index;
  TriggerTracker triggers{*this};
  Simulation simulation{*this};

 private:
  void Step();
  /// While the loop waits for the next frame, the workers find the bounds of what moved.
  void Rest();
  void EndRest();

  std::uint64_t lastSerial = 0;
};

/// Calls `tell(Listener&)` for the components of a collider's object and of its body's. They may destroy anything.
template <class Listener, class Tell>
void ForEachListener(const Collider& collider, Tell tell) {
  const Ref<Rigidbody> body = collider.AttachedBody();
  Object* own = &collider.GetObject();
  std::vector<std::pair<Ref<Component>, Listener*>> listeners;
  for (const Object* object : {own, body && &body->GetObject() != own ? &body->GetObject() : nullptr}) {
    if (!object) continue;
    for (const auto& component : object->Components()) {
      if (auto* listener = dynamic_cast<Listener*>(component.get())) listeners.emplace_back(*component, listener);
    }
  }
  for (const auto& entry : listeners) {
    if (entry.first && entry.first->GetObject().Active()) Guarded([&] { tell(*entry.second); });
  }
}

}  // namespace df
