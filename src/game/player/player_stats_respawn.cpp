/*
 * Carries a dead player into the next life by a handshake between server and owner. The server
 * accepts a request, finds a spawn point and tells the owner, who moves its own body, reloads the
 * terrain and reports twice, on leaving and on arriving. The arrival report deals the new stats;
 * FailCheck covers the time until the first report.
 */
#include "game/interface/ui_manager.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/session/network_manager_custom.h"
#include "platform/ui/screen_graph.h"

namespace df {

void PlayerStats::OnCmdRespawn() {
  if (dead && curRespawnTime == 0 && !spawned && !respawned) StartRoutine(ServerRespawn());
}

Routine PlayerStats::ServerRespawn() {
  // Set before the wait, so that a second request is refused meanwhile; if no spawn point comes
  // back it is cleared and the player may ask again.
  respawned = true;
  std::optional<std::pair<Vec3, Quat>> target;
  const std::function<void(Vec3, Quat)> place = [&target](Vec3 pos, Quat rot) { target = {pos, rot}; };
  co_await NetworkManagerCustom::GetSpawnPoint(place);
  respawned = target.has_value();
  if (!target) co_return;

  if (!failCheck.Running()) failCheck = StartRoutine(FailCheck());
  PAnim->ragdolled = false;
  RpcRespawn();
  PAnim->Respawn(false);
  PCC->ServerTransform(false);
  awaitsTeleported = true;
  TargetRespawn(target->first, target->second);
  if (!IsHost()) SendStats(false);
}

// For an owner that is slow to confirm. Only the confirmation gives the new life.
Routine PlayerStats::FailCheck() {
  co_await Seconds(3);
  ClearZones();
  isDead = false;
}

void PlayerStats::OnRpcRespawn() { PAnim->Respawn(false); }

void PlayerStats::OnTargetRespawn(Vec3 pos, Quat rot) {
  NetworkManagerCustom& session = **NetworkManagerCustom::Instance;
  ScreenGraph::Send("JoinServer");
  curBlood = needBlood = 0;
  inStandingUp = false;
  UIManager::Instance->Respawn();
  UIManager::Instance->ClearAll();
  PCC->Respawn();

  session.SetClientMapLoadTimeout(true);
  CmdTeleported(Position(), false);
  GetObject().SetPose(pos, rot);
  WaitForTerrainAgain();
  session.SetClientMapLoadTimeout(false);
  CmdTeleported(pos, true);
}

void PlayerStats::OnCmdTeleported(Vec3, bool isTo) {
  // The arrival clears the flag, so a repeated report deals no second set of stats.
  if (!awaitsTeleported) return;
  awaitsTeleported = !isTo;
  failCheck.Stop();
  if (isTo) ServerPreSpawn(0, 0, 0);
  NetworkManagerCustom::Instance->SetServerMapLoadTimeout(OwnerId(), !isTo);
}

}  // namespace df
