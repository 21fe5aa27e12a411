#pragma once

#include <memory>

#include "platform/physics/collider.h"

namespace df {

class PhysicsWorld;

/// Moves the simulated bodies. The solver's world holds only those, and stand-ins for the colliders that they could
/// reach in this step, so its cost does not grow with the map; while every body sleeps it is not stepped at all.
class Simulation {
 public:
  explicit Simulation(PhysicsWorld& world);
  ~Simulation();

  void BodyChanged(Rigidbody& body);
  void ColliderChanged(Collider& collider);
  void Step();

  /// How many of the solver's pairs of things that may touch each piece of a step's collision work takes, on the
  /// workers side by side; 0 works them all on this thread. Either way the bodies move the same to the bit.
  void SetPairsPerPiece(int pairs);

 private:
  struct Body;
  class Solver;

  std::unique_ptr<Solver> solver;
};

}  // namespace df
