#pragma once

#include <optional>
#include <vector>

#include "platform/physics/physics.h"

namespace df {

/// Carries an upright body, whose feet are at the object's origin, through the solids that its layer collides with. The
/// body is a capsule that floats a step's height above the ground, so it slides along walls, rounds door frames and
/// takes stairs without catching. It moves every frame, not in fixed steps. A `Rigidbody` on the object is left out of
/// the simulation, and forces on it reach the walker.
///
/// Data: "radius", "height", "stepHeight", "slopeLimit" (degrees).
class Mover final : public Component {
 public:
  static void Describe(Type<Mover>& type);

  /// Moves for `seconds` and returns what is left of the velocity. With `cling` it follows the ground down steps.
  Vec3 Move(Vec3 velocity, float seconds, bool cling);

  /// Moves at this velocity every frame from now on, without gravity, until `Move` is called again. For ladders.
  void SetAbsoluteVelocity(Vec3 velocity) { absoluteVelocity = velocity; }

  /// It stands on ground that is not too steep.
  bool IsGrounded() const { return grounded; }

  /// The normal of the too steep ground that it is on, if it is.
  std::optional<Vec3> SteepGround() const { return steepNormal; }

  /// All the height that the ground has given and taken, which `SmoothPosition` eases in.
  double Stepped() const { return stepped; }

 private:
  struct Footing {
    float height;
    Vec3 normal;
  };

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void MoveAbsolutely();
  void Stride(Vec3& feet, Vec3& velocity, float seconds, bool cling);
  void PushOut(Vec3& feet, Vec3& velocity) const;
  std::optional<Footing> FindFooting(Vec3 feet, float depth) const;
  std::optional<Footing> Probe(Vec3 feet, Vec3 offset, float depth) const;
  Separation Nearest(Vec3 feet) const;
  bool Walkable(Vec3 normal) const { return normal.y >= std::cos(slopeLimit * kDegToRad); }

  float radius = 0.3f;
  float height = 1.8f;
  float stepHeight = 0.45f;
  float slopeLimit = 50;

  std::vector<Primitive> surroundings;  // of the current move
  std::optional<Vec3> absoluteVelocity;
  std::optional<Vec3> steepNormal;
  bool grounded = false;
  double stepped = 0;
};

}  // namespace df
