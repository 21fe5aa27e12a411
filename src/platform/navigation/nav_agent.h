#pragma once

#include <memory>

#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

class dtPathCorridor;

namespace df {

/// Walks its object over the navigation mesh, and across links in a straight line. It stands on the real ground, and
/// edges around trunks and other round colliders, which the mesh knows nothing of. Moving the object teleports it.
/// Switching it off forgets the path.
///
/// Data: "speed", "acceleration", "angularSpeed", "stoppingDistance", "radius", "groundLayers", "avoidLayers".
class NavAgent final : public Component {
 public:
  static void Describe(Type<NavAgent>& type);

  NavAgent();
  ~NavAgent() override;

  /// At once, from where it stands. Asking every tick is cheap while the goal stays in the same few metres.
  NavPath CalculatePath(Vec3 goal);

  /// An invalid path clears the one it had and gives false.
  bool SetPath(const NavPath& path);
  bool SetDestination(Vec3 goal) { return SetPath(CalculatePath(goal)); }
  void ResetPath();

  bool HasPath() const { return hasPath; }

  /// Without a path, complete and 0.
  NavPath::Status PathStatus() const { return status; }
  float RemainingDistance() const { return remaining; }

  bool IsOnNavMesh();
  Vec3 Velocity() const { return velocity; }

  float speed = 3.5f;
  float acceleration = 20;
  float angularSpeed = 360;  ///< degrees a second
  float stoppingDistance = 0;
  bool isStopped = false;      ///< it stands, and keeps its path; a new path does not change this
  bool updateRotation = true;  ///< it faces the way it goes

 private:
  void OnDisable() override;
  void Update() override;
  bool Attach();
  Vec3 Steer();
  void StepOver(Vec3 from, Vec3 step);
  void CrossLink();
  Vec3 Sidestep(Vec3 heading) const;
  void MoveTo(Vec3 point, Vec3 heading);

  float radius = 0.3f;
  LayerMask groundLayers;
  LayerMask avoidLayers;
  NearbyColliders ground;  // under its feet

  std::unique_ptr<dtPathCorridor> corridor;
  std::optional<Vec3> placedAt;  // where it last put its object
  std::optional<Vec3> linkEnd;
  int revision = -1;  // of the mesh that the corridor lies on
  bool hasPath = false;
  bool cutShort = false;  // the corridor holds only the beginning of the path
  NavPath::Status status = NavPath::Status::complete;
  float remaining = 0;
  Vec3 destination;
  Vec3 velocity;

  // The last search.
  std::vector<std::uint32_t> knownWay;
  std::uint32_t knownGoal = 0;
};

}  // namespace df
