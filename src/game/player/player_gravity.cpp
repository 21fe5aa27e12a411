/*
 * While isSpawned is set, adds a downward force scaled by mass at each physics step, so heavy and
 * light bodies gain speed alike.
 */
#include "game/player/player_gravity.h"

#include "platform/physics/rigidbody.h"

namespace df {

REGISTER_COMPONENT(PlayerGravity);

void PlayerGravity::OnStart() { rb = Get<Rigidbody>(); }

void PlayerGravity::FixedUpdate() {
  if (isSpawned && rb) rb->AddForce(kDown * gravity * rb->Mass());
}

}  // namespace df
