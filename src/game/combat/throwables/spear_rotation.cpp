#include "game/combat/throwables/spear_rotation.h"

#include "platform/physics/rigidbody.h"

namespace df {
namespace {

constexpr float kTurnRate = 15;

}  // namespace

void SpearRotation::FixedUpdate() {
  const Ref<Rigidbody> rb = Get<Rigidbody>();
  const Vec3 heading = rb ? Normalized(rb->Velocity()) : Vec3();
  if (heading != Vec3()) GetObject().SetRotation(Slerp(Rotation(), LookRotation(heading), Clock::Delta() * kTurnRate));
}

}  // namespace df
