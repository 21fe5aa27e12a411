#pragma once

#include "platform/net/network_component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class ParticleSystem;

/// Lets it snow around the local player, except under a roof.
class PlayerSnow final : public NetworkComponent {
 public:
  static void Describe(Type<PlayerSnow>& type);

 private:
  void OnStartClient() override;
  void CheckCeiling();

  Ref<ParticleSystem> ps;
  LayerMask layers;
  Ref<Object> castPoint;
  bool playing = false;
};

}  // namespace df
