#pragma once

#include <vector>

#include "platform/animation/animator.h"

namespace df {

class Rigidbody;

/// Hands a body from its animator to physics and back. It sits on the animator's object; the ragdoll is every
/// `Rigidbody` below it, held together by `Joint`s, and is kinematic while the body is animated.
class RagdollSwitch final : public Component {
 public:
  enum class State { animated, ragdolled, blendingBack };

  static void Describe(Type<RagdollSwitch>& type);

  State GetState() const { return state; }

  /// On, the body falls from the pose that it has. Off, it blends from where it lies into the animation.
  void SetRagdolled(bool on);

  float blendTime = 0.5f;  ///< seconds

 private:
  struct Limb {
    Ref<Rigidbody> body;
    Vec3 animatedPosition;
    Quat animatedRotation;
    Vec3 fallenPosition;
    Quat fallenRotation;  // in the world for the first limb, which the others hang on; otherwise local
  };

  void OnWake() override { FindLimbs(); }
  void OnDisable() override;
  void LateUpdate() override;
  void FindLimbs();
  void GoLimp();
  void GetUp();
  void Blend(float share);

  Ref<Animator> animator;
  std::vector<Limb> limbs;
  State state = State::animated;
  float fallenShare = 0;
};

}  // namespace df
