#pragma once

#include "platform/net/network_component.h"

namespace df {

class Rigidbody;

/// An extra pull downward on the player's body, which the server can switch on.
class PlayerGravity final : public NetworkComponent {
 public:
  static void Describe(Type<PlayerGravity>& type) { type.Field("gravity", &PlayerGravity::gravity); }

  Replicated<bool> isSpawned{this, false};

 private:
  void OnStart() override;
  void FixedUpdate() override;

  Ref<Rigidbody> rb;
  float gravity = 10;
};

}  // namespace df
