#include "game/world/props/motions.h"

#include "platform/physics/rigidbody.h"

namespace df {

REGISTER_COMPONENT(Gravity);
REGISTER_COMPONENT(HeadFollower);

void Gravity::Describe(Type<Gravity>& type) {
  type.Field("gravity", &Gravity::gravity);
  type.Field("isSpawned", &Gravity::isSpawned);
}

void Gravity::OnWake() { rb = Get<Rigidbody>(); }

void Gravity::FixedUpdate() {
  if (isUpdating && isSpawned) rb->AddForce(kDown * gravity * rb->Mass());
}

void HeadFollower::Update() { GetObject().SetPose(parent->Position(), FromEuler({parent->Rotation().x, 0, 0})); }

}  // namespace df
