/*
 * Turns a flying object a little further towards its velocity at each physics step.
 */
#include "game/combat/throwables/spear_rotation.h"

#include "game/combat/throwables/throwable.h"
#include "platform/physics/rigidbody.h"

namespace df {
namespace {

constexpr float kTurnRate = 15;

}  // namespace

void SpearRotation::FixedUpdate() {
  const Ref<Rigidbody> rb = Get<Rigidbody>();
  const Vec3 heading = rb ? Normalized(rb->Velocity()) : Vec3();
  // Without a body or any speed there is no heading, so the rotation stays.
  if (heading == Vec3()) return;
  const Quat wanted = Throwable::FlightRotation(*Get<Throwable>()->itemInfo->itemBase, heading);
  // With a delta of 0.02 the share is 0.3, so each step closes 30% of the remaining angle.
  GetObject().SetRotation(Slerp(Rotation(), wanted, Clock::Delta() * kTurnRate));
}

}  // namespace df
