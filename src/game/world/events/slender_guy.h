#pragma once

#include "platform/net/network_component.h"

namespace df {

class AudioSource;

/// The apparition. It stands and stares until somebody comes near or hits it, or for a minute.
class SlenderGuy final : public NetworkComponent {
 public:
  static inline PeerLocal<bool> inGame{false};

  static void Describe(Type<SlenderGuy>& type);

  void TakeDamage();

 private:
  void OnStart() override;
  void OnDestroy() override;
  void Update() override;
  Routine Checking();
  Routine AnyPlayerClosedEnough();

  float disapearDistance = 50;
  Ref<AudioSource> AS;
  bool vanishing = false;
};

}  // namespace df
