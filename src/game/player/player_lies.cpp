/*
 * Stands in for a player who has left: StartCount gives the body an id, health, skin and items and
 * starts a timer. StopCount ends the timer early. A death reports to the session and drops the
 * items but lets the timer run on, so the ragdoll lies there until CountCor despawns it.
 */
#include "game/player/player_lies.h"

#include "game/player/skins.h"
#include "game/session/network_manager_custom.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/network_animator.h"
#include "platform/animation/ragdoll_switch.h"

namespace df {
namespace {

constexpr float kLieTimeOnHost = 0.5f;

}  // namespace

REGISTER_COMPONENT(PlayerLies);

void PlayerLies::Describe(Type<PlayerLies>& type) {
  type.Field("na", &PlayerLies::na);
  type.Field("rh", &PlayerLies::rh);
  type.Field("skins", &PlayerLies::skins);
}

void PlayerLies::StartCount(const std::string& id, int startHealth, const std::string& skin,
                            std::vector<ItemInfoPtr> carried) {
  playerId = id;
  playerSkin = skin;
  na->animator->ResetTrigger("reset");  // left over from its time in the pool
  na->animator->SetTrigger("toSleep");
  items = std::move(carried);
  SpawnWithHealth(startHealth);
  count = StartRoutine(CountCor());
}

void PlayerLies::StopCount() {
  count.Stop();
  playerId.clear();
  items.clear();
}

Routine PlayerLies::CountCor() {
  co_await Seconds(NetworkManagerCustom::isHost ? kLieTimeOnHost : LIE_TIME);
  // Taken out before the session is asked, so that a later death no longer reports this player.
  const std::string id = std::exchange(playerId, {});
  NetworkManagerCustom& session = **NetworkManagerCustom::Instance;
  if (!session.HasPlayer(id)) co_return Log::Error("No player with such id in Manager");
  // A killed body has already reported through PlayerLiesDie, so its player's status is left
  // alone.
  if (!dead) session.ChangePlayerStatus(id);
  Despawn();
}

// The save must hear of it at once, or a player who came back now would get the dropped items a second time.
void PlayerLies::OwnDeathLogick() {
  ragdolled = true;
  if (!playerId.empty()) NetworkManagerCustom::Instance->PlayerLiesDie(playerId);
  // The exchange empties `items` before the first drop, so no item can be dropped twice.
  for (const ItemInfoPtr& item : std::exchange(items, {}))
    ItemsSpawnManager::_instance->DropItem(item, Position() + kUp);
}

void PlayerLies::OnDisable() {
  // Undoes the sleeping pose and the ragdoll, so that the copy starts its next use upright.
  na->animator->SetTrigger("reset");
  rh->SetRagdolled(false);
  items.clear();
  dead = true;
}

void PlayerLies::OnSkinChange(const std::string&, const std::string& after, bool asServer) {
  if (!asServer) skins->Wear(after);
}

void PlayerLies::OnRagdollChange(bool, bool after, bool asServer) {
  if (!asServer) rh->SetRagdolled(after);
}

}  // namespace df
