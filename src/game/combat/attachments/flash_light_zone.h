#pragma once

#include <vector>

#include "platform/physics/listeners.h"

namespace df {

class PlayerAttack;

/// On the server: the trigger in front of a player's flashlight, which tells the players that it shines on. It costs
/// nothing while the light is off.
class FlashLightZone final : public Component, public TriggerListener {
 public:
  void SetFlashLightZone(bool enable);
  void Clear() { SetFlashLightZone(false); }
  void RemovePlayer(const PlayerAttack& player);

 private:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void CheckPlayers();
  bool Reaches(const PlayerAttack& player) const;

  std::vector<Ref<PlayerAttack>> players;
  bool zoneEnabled = false;
};

}  // namespace df
