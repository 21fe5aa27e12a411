/*
 * Passes changes of the owner's flags on to PlayerStats and the interface, and lowers the flags
 * when the player leaves the object.
 */
#include "game/player/player_sync_vars.h"

#include "game/interface/ui_manager.h"
#include "game/player/player_stats.h"

namespace df {

REGISTER_COMPONENT(PlayerSyncVars);

void PlayerSyncVars::OnWake() { PS = Get<PlayerStats>(); }

void PlayerSyncVars::ServerDespawn() {
  canMove = false;
  isHealing = false;
  needWatchAd = false;
}

void PlayerSyncVars::CanMoveChange(bool, bool newV, bool asServer) {
  // The screen belongs to the client side, so the callback made for the server is passed over.
  if (!asServer) PS->ClientMovementChanged(newV);
}

void PlayerSyncVars::IsHealingChange(bool, bool newV, bool asServer) {
  if (!asServer) PS->IsHealingChanged(newV);
}

void PlayerSyncVars::NeedWatchChange(bool, bool newV, bool asServer) {
  if (asServer) return;
  UIManager::Instance->NeedWatch(newV);
  if (!newV) UIManager::Instance->SetWaitingForAds(false, "server aproved");
}

}  // namespace df
