#pragma once

#include "platform/scene/component.h"

namespace df {

enum class ForceMode {
  force,           ///< newtons, for one fixed step
  acceleration,    ///< the same whatever the mass
  impulse,         ///< newton seconds
  velocityChange,  ///< the same whatever the mass
};

/// Makes one body of the colliders on its object and below it. Unless it is kinematic, the simulation moves the object;
/// setting the object's pose teleports it. However fast it flies, it does not pass through things.
///
/// Data: "mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation".
class Rigidbody final : public Component {
 public:
  static void Describe(Type<Rigidbody>& type);

  float Mass() const { return mass; }
  void SetMass(float kilograms);
  void SetKinematic(bool on);
  void SetUseGravity(bool on);

  Vec3 Velocity() const { return velocity; }
  void SetVelocity(Vec3 metresPerSecond);
  void SetAngularVelocity(Vec3 radiansPerSecond);

  /// A kinematic body ignores these.
  void AddForce(Vec3 amount, ForceMode mode = ForceMode::force);

  /// It has come to rest, and costs nothing until something disturbs it.
  bool IsSleeping() const { return sleeping; }

  /// A steered body is moved by a component (a walker's mover) and not by the simulation. That component collects the
  /// change of velocity that forces have asked for with `TakePush`.
  void SetSteered(bool on);
  Vec3 TakePush() { return std::exchange(push, {}); }

 private:
  friend class Simulation;

  void OnEnable() override;
  void OnDisable() override;
  void Changed();
  bool Simulated() const { return Running() && !isKinematic && !steered; }
  Vec3 ToImpulse(Vec3 amount, ForceMode mode) const;

  float mass = 1;
  float drag = 0;
  float angularDrag = 0.5f;  // the share of the spin that is lost in a second
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  Vec3 velocity;
  Vec3 angularVelocity;
  Vec3 push;
  Vec3 twist;                        // angular impulse that is not applied yet
  std::optional<Vec3> centerOfMass;  // while it is simulated
  bool steered = false;
  bool sleeping = false;
  bool disturbed = false;
};

/// Hangs its object's body on another at this object's origin, as a limb hangs on the one above. It holds while both
/// bodies are simulated, and they do not collide with each other.
///
/// The limits are degrees about this object's own axes, from the rest pose: the pose in which the two objects stood
/// when the joint woke. Keep Y, the twist of a bone that lies along it, within 80 either way.
class Joint final : public Component {
 public:
  static void Describe(Type<Joint>& type);

  Ref<Rigidbody> connectedBody;
  Vec3 minAngles{-30};
  Vec3 maxAngles{30};

  /// This object's rotation in the connected body's space at rest; set it to choose another rest pose.
  std::optional<Quat> restRotation;

 private:
  void OnWake() override;
};

}  // namespace df
