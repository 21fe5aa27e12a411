/*
 * Holds a body's settings and motion for the simulation, which takes them up at the start of a
 * step and writes the resulting velocities back. A changed setting goes through `Changed`, which
 * drops the solver's body and queues a new one, while a changed velocity only raises `disturbed`,
 * which wakes the existing body.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/frame_loop.h"

namespace df {

REGISTER_COMPONENT(Rigidbody);
REGISTER_COMPONENT(Joint);

void Rigidbody::Describe(Type<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass);
  type.Field("drag", &Rigidbody::drag);
  type.Field("angularDrag", &Rigidbody::angularDrag);
  type.Field("useGravity", &Rigidbody::useGravity);
  type.Field("isKinematic", &Rigidbody::isKinematic);
  type.Field("freezeRotation", &Rigidbody::freezeRotation);
}

void Rigidbody::SetMass(float kilograms) {
  if (std::exchange(mass, kilograms) != kilograms) Changed();
}

void Rigidbody::SetKinematic(bool on) {
  // Cleared even when already kinematic, so no old motion or uncollected push returns later.
  if (on) velocity = angularVelocity = push = twist = {};
  if (std::exchange(isKinematic, on) != on) Changed();
}

void Rigidbody::SetUseGravity(bool on) {
  if (std::exchange(useGravity, on) != on) Changed();
}

void Rigidbody::SetSteered(bool on) {
  if (std::exchange(steered, on) != on) Changed();
}

void Rigidbody::SetVelocity(Vec3 metresPerSecond) {
  if (!IsFinite(metresPerSecond)) return;
  velocity = metresPerSecond;
  disturbed = true;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
  if (!IsFinite(radiansPerSecond)) return;
  angularVelocity = radiansPerSecond;
  disturbed = true;
}

// Scaling by mass cancels the division in `AddForce`: a velocityChange of 3 on a mass of 2 becomes
// 6, then 3 again.
Vec3 Rigidbody::ToImpulse(Vec3 amount, ForceMode mode) const {
  if (mode == ForceMode::force || mode == ForceMode::acceleration) amount *= static_cast<float>(FrameLoop::kFixedStep);
  return mode == ForceMode::acceleration || mode == ForceMode::velocityChange ? amount * mass : amount;
}

void Rigidbody::AddForce(Vec3 amount, ForceMode mode) {
  if (isKinematic || !IsFinite(amount)) return;
  (steered ? push : velocity) += ToImpulse(amount, mode) / mass;
  disturbed = true;
}

void Rigidbody::OnEnable() { Changed(); }

void Rigidbody::OnDisable() {
  velocity = angularVelocity = push = twist = {};
  Changed();
}

// The velocities stay in this component, so a rebuilt body carries on with them.
void Rigidbody::Changed() { PhysicsWorld::Current().simulation.BodyChanged(*this); }

void Joint::Describe(Type<Joint>& type) {
  type.Field("connectedBody", &Joint::connectedBody);
  type.Field("minAngles", &Joint::minAngles);
  type.Field("maxAngles", &Joint::maxAngles);
}

void Joint::OnWake() {
  // A rest rotation set before waking is kept; without a connected body it stays empty.
  if (connectedBody && !restRotation) restRotation = Inverse(connectedBody->Rotation()) * Rotation();
}

}  // namespace df
