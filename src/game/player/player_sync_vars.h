#pragma once

#include "platform/net/network_component.h"

namespace df {

class PlayerStats;

/// The flags of a player that only its owner is told.
class PlayerSyncVars final : public NetworkComponent {
 public:
  void ServerDespawn();

  Replicated<bool> canMove{this, false, &PlayerSyncVars::CanMoveChange, Audience::owner};
  Replicated<bool> isHealing{this, false, &PlayerSyncVars::IsHealingChange, Audience::owner};

  /// An advertisement stands between the player and the next life.
  Replicated<bool> needWatchAd{this, false, &PlayerSyncVars::NeedWatchChange, Audience::owner};

 private:
  void OnWake() override;
  void CanMoveChange(bool oldV, bool newV, bool asServer);
  void IsHealingChange(bool oldV, bool newV, bool asServer);
  void NeedWatchChange(bool oldV, bool newV, bool asServer);

  Ref<PlayerStats> PS;
};

}  // namespace df
