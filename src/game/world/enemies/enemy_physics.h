#pragma once

#include <vector>

#include "platform/net/network_component.h"

namespace df {

class Collider;

/// Switches an enemy between its living body, a capsule with a pair of hit boxes, and a ragdoll, which a dedicated
/// server does without.
class EnemyPhysics final : public NetworkComponent {
 public:
  static void Describe(Type<EnemyPhysics>& type);

  void PhysicsMainEnable();
  void PhysicsRagdollEnable();

  /// Picks the upright pair or the leaning one, by the kind and the state of this moment.
  void CalculateHitBoxes() const;
  void ServerRemoveRagdoll();

 private:
  void OnWake() override;
  void OnStopNetwork() override;
  void SetHitBoxes(bool upright, bool leaning) const;
  void SwitchRagdoll(Routine change);
  Routine DelayEnable();
  Routine DelayDisable();

  Ref<Object> ragdollObject;  // with an `Animator` and a `RagdollSwitch`
  Ref<Collider> cc;
  std::vector<Ref<Collider>> idleHitBoxes;
  std::vector<Ref<Collider>> type3AttackHitBoxes;
};

}  // namespace df
