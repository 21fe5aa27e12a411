#include "game/world/props/motions.h"

#include "platform/physics/rigidbody.h"

namespace df {

REGISTER_COMPONENT(Gravity);
REGISTER_COMPONENT(HeadFollower);

void Gravity::Describe(Type<Gravity>& type) {
  type.Field("gravity", &Gravity::gravity);
  type.Field("isSpawned", &Gravity::isSpawned);
}

// A thrown thing gets its body only when it flies, and loses it when it comes to rest.
void Gravity::FixedUpdate() {
  if (!isUpdating || !isSpawned) return;
  if (!rb) rb = Get<Rigidbody>();
  if (rb) rb->AddForce(kDown * gravity * rb->Mass());
}

void HeadFollower::Update() { GetObject().SetPose(parent->Position(), FromEuler({parent->Rotation().x, 0, 0})); }

}  // namespace df
