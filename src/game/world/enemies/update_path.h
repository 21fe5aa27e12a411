#pragma once

#include <vector>

#include "platform/navigation/nav_agent.h"
#include "platform/scene/component.h"

namespace df {

class EnemyControl;

/// Steers an enemy's agent on the server: after a player, or from one random point of its zone to the next.
class UpdatePath final : public Component {
 public:
  static void Describe(Type<UpdatePath>& type);

  void SetDestination(const Ref<Object>& target);

  /// It stands until it is given a destination or told to patrol.
  void ResetDestination();
  void EnablePatrol();
  void CustomFixedUpdate(bool isPatrol);

  /// The search that a chase would ask for now, if it would.
  void AskWayAhead(std::vector<NavAgent::Ask>& asks) const;

  /// Holds it where it is, as a trap does.
  void SetStunned(bool val);

  /// It faces its destination instead of the way that it goes.
  void StartManualRotate();
  void StopManualRotate();

 private:
  void OnWake() override;
  void SetMoving();
  void Chase();
  void Patrol();
  bool IsReached() const;

  float checkDelay = 1;  // the least time between two patrol points

  Ref<EnemyControl> ec;
  Ref<NavAgent> agent;
  Ref<Object> destination;
  bool stunned = false;
  double lastCheckTime = 0;
};

}  // namespace df
