#pragma once

#include "platform/movement/mover.h"

namespace df {

/// Walks, jumps and falls with the `Mover` of its object, after every component's `Update`. Whoever has the controls
/// feeds it.
///
/// Data: "view" (the object whose heading is forward), "speed", "acceleration", "airAcceleration", "jumpSpeed",
/// "gravity".
class Walker final : public Component {
 public:
  static void Describe(Type<Walker>& type);

  /// X is to the right and Y forward; a length of 1 is full speed. It holds until it is set again.
  void SetInput(Vec2 axes) { input = axes; }

  /// Jumps now, or on landing if that is a moment away.
  void Jump();

  /// What the input asks for, in world space; also while the walker is paused or switched off.
  Vec3 InputVelocity() const;

  /// A paused walker stays where it is and keeps no momentum.
  void SetPaused(bool on);
  bool IsPaused() const { return paused; }

  void SetMomentum(Vec3 velocity) { momentum = velocity; }
  bool IsGrounded() const { return mover && mover->IsGrounded(); }

  Event<> jumped;
  Event<float> landed;  ///< with the speed of the fall

  Ref<Object> view;
  float speed = 5;

 private:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Walk();
  void Steer(float seconds);
  void TryJump();

  float acceleration = 36;
  float airAcceleration = 7;
  float jumpSpeed = 5;
  float gravity = 16;

  Ref<Mover> mover;
  Vec2 input;
  Vec3 momentum;
  double jumpAskedAt = -1;
  double groundedAt = -1;
  bool paused = false;
};

}  // namespace df
