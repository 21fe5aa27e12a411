#pragma once

#include "platform/net/network_component.h"

namespace df {

/// An effect that the server spawns, such as a blast. It takes itself off the network when it is over.
class PassingEffect final : public NetworkComponent {
 public:
  static void Describe(Type<PassingEffect>& type) { type.Field("lifetime", &PassingEffect::lifetime); }

 private:
  void OnStartServer() override;

  float lifetime = 4;
};

}  // namespace df
