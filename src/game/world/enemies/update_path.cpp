/*
 * Turns the choice between chase and patrol into orders for the navigation agent. A destination
 * always wins over patrol in `CustomFixedUpdate`, and nothing is done while the agent is not
 * running. The stun flag is kept here as well as on the agent, so that a new order cannot set a
 * held enemy walking.
 */
#include "game/world/enemies/update_path.h"

#include "game/world/enemies/enemies_spawn_zone.h"
#include "game/world/enemies/enemy_control.h"
#include "platform/navigation/nav_agent.h"

namespace df {
namespace {

constexpr float kOffsetReachDistance = 0.5f;

}  // namespace

REGISTER_COMPONENT(UpdatePath);

void UpdatePath::Describe(Type<UpdatePath>& type) { type.Field("checkDelay", &UpdatePath::checkDelay); }

void UpdatePath::OnWake() {
  ec = Get<EnemyControl>();
  agent = Get<NavAgent>();
}

void UpdatePath::SetMoving() {
  agent->SetEnabled(true);
  agent->isStopped = stunned;
}

void UpdatePath::SetDestination(const Ref<Object>& target) {
  destination = target;
  SetMoving();
}

void UpdatePath::EnablePatrol() { SetMoving(); }

void UpdatePath::ResetDestination() {
  destination = nullptr;
  agent->SetEnabled(false);
  StopManualRotate();
}

void UpdatePath::SetStunned(bool val) {
  agent->isStopped = stunned = val;
  val ? StartManualRotate() : StopManualRotate();
  // With the old path dropped, release does not send it along a stale route; the next chase or
  // patrol update asks for a new one.
  if (val) agent->ResetPath();
}

void UpdatePath::StartManualRotate() { agent->updateRotation = false; }

void UpdatePath::StopManualRotate() { agent->updateRotation = true; }

void UpdatePath::CustomFixedUpdate(bool isPatrol) {
  if (!agent->Running()) return;
  if (destination) {
    Chase();
  } else if (isPatrol) {
    Patrol();
  }
}

void UpdatePath::AskWayAhead(std::vector<NavAgent::Ask>& asks) const {
  if (destination && !stunned && agent->Running()) asks.push_back({agent.Get(), destination->Position()});
}

void UpdatePath::Chase() {
  if (!stunned) agent->SetDestination(destination->Position());
  // Height is dropped so that the body turns but does not tilt: a target 3 across, 2 up and 4
  // ahead gives (3, 0, 4). A target straight above or below leaves no direction, and the rotation
  // stays.
  const Vec3 way = (destination->Position() - Position()) * Vec3(1, 0, 1);
  if (!agent->updateRotation && way != Vec3()) GetObject().SetRotation(LookRotation(way));
}

void UpdatePath::Patrol() {
  if (stunned || Clock::Now() <= lastCheckTime + checkDelay) return;
  // A complete path is walked to its end first; with any other status a new point may be drawn
  // once `checkDelay` has passed.
  if (agent->PathStatus() == NavPath::Status::complete && !IsReached()) return;
  // Stamped before the draw, so a zone that yields no point is also asked again only after the
  // delay.
  lastCheckTime = Clock::Now();
  if (const std::optional<Vec3> point = ec->spawnZone ? ec->spawnZone->GetPoint() : std::nullopt) {
    agent->SetDestination(*point);
  }
}

// The agent never comes nearer than its stopping distance.
bool UpdatePath::IsReached() const {
  return agent->RemainingDistance() <= agent->stoppingDistance + kOffsetReachDistance;
}

}  // namespace df
