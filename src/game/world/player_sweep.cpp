/*
 * Steps through the server's players a frame at a time, handing each to a function such as one
 * that calls WakeZones.
 */
#include "game/world/player_sweep.h"

#include "game/player/player_control_client.h"
#include "game/session/network_manager_custom.h"
#include "game/world/spawn_zone.h"
#include "platform/scene/frame_loop.h"

namespace df {

Routine SweepPlayers(std::function<void(const PlayerControlClient&)> visit) {
  co_await NextFrame();  // whatever started the sweep is still being set up
  while (true) {
    // A copy, since players may join or leave while the loop waits between frames.
    const NetworkManagerCustom::PlayerTable playersControls = NetworkManagerCustom::Instance->PlayersControls();
    // Without this wait an empty table would make the loop spin without ever yielding.
    if (playersControls.empty()) co_await NextFrame();
    for (const auto& [id, player] : playersControls) {
      if (player.SameUse()) visit(*player);
      co_await NextFrame();
    }
  }
}

void WakeZones(const QuadTreeBase& zones, const PlayerControlClient& player, float halfSide,
               std::vector<Ref<Component>>& found) {
  const FrameJob job("zones near a player");
  // The list is moved out while it is walked and handed back cleared, which keeps its capacity.
  std::vector<Ref<Component>> near = std::exchange(found, {});
  zones.RetrieveObjectsInArea(SquareAround(player.Position(), halfSide), near);
  for (const Ref<Component>& zone : near) {
    auto* spawnZone = dynamic_cast<SpawnZone*>(zone.Get());
    if (!spawnZone) DeadRefError::Raise();
    spawnZone->StartSpawning(player.PS);
  }
  near.clear();
  found = std::move(near);
}

}  // namespace df
