/*
 * Enabled groups register themselves, and each change rebuilds one flat list of their points, from
 * which a random one is drawn.
 */
#include "game/session/player_spawns.h"

#include "platform/core/random.h"

namespace df {

REGISTER_COMPONENT(PlayerSpawns);

void PlayerSpawns::Describe(Type<PlayerSpawns>& type) { type.Field("spawns", &PlayerSpawns::spawns); }

Ref<Object> PlayerSpawns::GetSpawnPoint() {
  if (!allSpawns->empty()) return RandomElement(*allSpawns);
  Log::Error("No Spawn Points");
  return nullptr;
}

void PlayerSpawns::Recalculate() {
  // Built anew from the groups still enabled, so a disabled group's points go without a search for
  // them.
  allSpawns->clear();
  for (const Ref<PlayerSpawns>& group : *playerSpawns) std::ranges::copy(group->spawns, std::back_inserter(*allSpawns));
}

void PlayerSpawns::OnEnable() {
  playerSpawns->emplace_back(this);
  Recalculate();
}

void PlayerSpawns::OnDisable() {
  std::erase(*playerSpawns, this);
  Recalculate();
}

}  // namespace df
