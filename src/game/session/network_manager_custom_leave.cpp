/*
 * Turns a leaving player back into a save. OnServerDisconnect stops a join that is still running,
 * saves the player, lays a body in his place if he was alive, and then clears him from the tables.
 * The body later reports its end through PlayerLiesDie or ChangePlayerStatus, unless the player
 * returns first and the join takes it back. RecordOf builds the record for both the leave and
 * HostSave.
 */
#include "game/combat/player_attack.h"
#include "game/inventory/player_inventory.h"
#include "game/player/nickname.h"
#include "game/player/player_control_client.h"
#include "game/player/player_info.h"
#include "game/player/player_lies.h"
#include "game/player/player_stats.h"
#include "game/player/player_sync_vars.h"
#include "game/records/debuger.h"
#include "game/session/network_manager_custom.h"
#include "game/session/server_saving.h"
#include "game/world/enemies/enemies_manager.h"
#include "platform/net/network.h"

namespace df {

SavedPlayer NetworkManagerCustom::RecordOf(const PlayerControlClient& player) const {
  const PlayerStats& stats = *player.PS;
  const std::string& id = player.Get<PlayerInfo>()->id;
  // A dead player's record carries no place and no items, so he returns at a spawn point without
  // his inventory.
  if (!stats.IsAlive()) return {.uniqueId = id, .isDead = true, .needWatchAd = stats.PSV->needWatchAd};

  SavedPlayer record{.uniqueId = id,
                     .savedPos = player.Position(),
                     .savedRot = player.Rotation(),
                     .health = stats.health,
                     .food = stats.food,
                     .thirst = stats.thirst,
                     .inBunker = stats.inBunker};
  // Without this branch, leaving within the first second would overwrite the stored items with
  // nothing.
  if (RestoringItems(player)) {
    SavedPlayer stored = ServerSaving::Instance->GetPlayerData(id);  // the inventory is still empty
    record.playerItems = std::move(stored.playerItems);
    record.backpackItems = std::move(stored.backpackItems);
  } else {
    record.playerItems = player.PI->GetPlayerItems();
    record.backpackItems = player.PI->GetBackpackItems();
  }
  return record;
}

bool NetworkManagerCustom::RestoringItems(const PlayerControlClient& player) const {
  const auto restore = itemRestores.find(player.OwnerId());
  // The entry outlives the finished routine, so finding it is not enough. A newcomer has no entry
  // at all.
  return restore != itemRestores.end() && restore->second.Running();
}

void NetworkManagerCustom::OnServerDisconnect(Connection& conn) {
  Debuger::LogFormat("Server Disconnect with conn id: ", conn.ClientId());
  // Stopped first, so the join cannot go on to create a player for a closed connection. A client
  // who leaves this early has no player and ends at the check below.
  if (const auto join = joins.extract(conn.ClientId())) join.mapped().Stop();
  const Ref<PlayerControlClient> player = GetPlayerByConnId(conn.ClientId());
  if (!player) return Log::Error("No player with such id");

  Guarded([&] {
    if (player->PS->IsAlive()) player->PS->PA->ServerClearHands();
    player->PI->ServerStopInspectStorage();
    Save(*player);
    if (player->PS->IsAlive()) LayBody(*player);
  });
  // Comes last, because saving and laying the body still read the player and his itemRestores
  // entry. It stands outside the guarded block so that a failed save does not keep him in the
  // tables.
  ClearPlayerData(conn, *player->PS);
}

void NetworkManagerCustom::Save(const PlayerControlClient& player) const {
  const SavedPlayer record = RecordOf(player);
  ServerSaving& saves = **ServerSaving::Instance;
  record.isDead ? saves.SavePlayerData(record.uniqueId, true, record.needWatchAd) : saves.SavePlayerData(record, true);
}

void NetworkManagerCustom::LayBody(const PlayerControlClient& player) {
  const PlayerInfo& info = *player.Get<PlayerInfo>();
  Object& object = Network::Retrieve(playerLiesNob, player.Position(), player.modelRoot->Rotation());
  ServerSpawn(object);
  const Ref<PlayerLies> body = object.Get<PlayerLies>();
  // The body takes over the player's health and items. Its entry under the hashed id is what
  // TakeBackLyingBody looks for when he returns.
  body->StartCount(info.id, player.PS->health, info.playerSkin, player.PI->GetPlayerItemsInfo());
  playersLies.emplace(GetHash(info.id), body);
}

void NetworkManagerCustom::ClearPlayerData(Connection& conn, PlayerStats& ps) {
  Debuger::Log("Clear Player Data");
  // Erased before PlayersCountChanged, so the new count leaves him out and is not sent to him.
  playersControls.erase(conn.ClientId());
  if (const auto restore = itemRestores.extract(conn.ClientId())) restore.mapped().Stop();
  if (const auto plate = nicknames.extract(conn.ClientId()); plate && plate.mapped()) {
    plate.mapped()->ClearNick();
    plate.mapped()->Despawn();
  }
  if (EnemiesManager::_instance) EnemiesManager::_instance->RemovePlayer(ps);
  ps.ServerDespawn();
  PlayersCountChanged();
}

void NetworkManagerCustom::HostSave(Connection& conn) {
  if (const Ref<PlayerControlClient> player = GetPlayerByConnId(conn.ClientId()); player && isHost) Save(*player);
}

void NetworkManagerCustom::HostDeadSave(const std::string& id, bool needWatchAd) {
  if (isHost) ServerSaving::Instance->SavePlayerData(id, true, needWatchAd);
}

void NetworkManagerCustom::PlayerLiesDie(const std::string& id) {
  // The player is saved as dead and with needWatchAd set, so his next join starts at a spawn
  // point.
  ServerSaving::Instance->SavePlayerData(id, true, true);
  playersLies.erase(GetHash(id));
}

void NetworkManagerCustom::ChangePlayerStatus(const std::string& id) {
  // The saved player lives on. With this status TakeBackLyingBody returns at once instead of
  // looking for a body that is gone.
  ServerSaving::Instance->ChangePlayerStatus(id, SavedPlayer::PlayerStatus::saved);
  playersLies.erase(GetHash(id));
}

}  // namespace df
