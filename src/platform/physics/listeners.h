#pragma once

#include "platform/physics/collider.h"

namespace df {

/// A component that derives from this too hears of the triggers of its object, and of the triggers that its object's
/// colliders are in; on an object with a body, also for the colliders below. It hears them while disabled as well.
/// Switching either collider off, or destroying it, reports no exit. Handlers may do both.
class TriggerListener {
 public:
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  /// Every fixed step, the first included. This default asks not to be called again.
  virtual void OnTriggerStay(Collider& /*other*/) { wantsStay = false; }

 protected:
  ~TriggerListener() = default;

 private:
  friend class TriggerTracker;

  bool wantsStay = true;
};

/// The first contact between a simulated body's collider and another collider.
struct Collision {
  Ref<Collider> collider;  ///< the other one
  Ref<Collider> own;
  Vec3 point;
  Vec3 normal;  ///< away from the other collider
  Vec3 relativeVelocity;
};

/// Heard on the objects of both colliders and of their bodies.
class CollisionListener {
 public:
  virtual void OnCollisionEnter(const Collision& collision) = 0;

 protected:
  ~CollisionListener() = default;
};

}  // namespace df
