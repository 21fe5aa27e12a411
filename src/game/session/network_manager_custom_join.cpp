/*
 * Turns a connection into a player. A connected client broadcasts its record; the server keeps it
 * in playersInfo and waits for the client's start scenes, then starts one routine for that client.
 * The routine waits for the saves, pushes out an earlier connection of the same device, picks a
 * place from the save or from a spawn point, and calls CreatePlayer, which fills the player
 * tables. Its handle stays in `joins`, where the leave finds it.
 */
#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/player/nickname.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_gestures.h"
#include "game/player/player_info.h"
#include "game/player/player_lies.h"
#include "game/player/player_stats.h"
#include "game/player/player_sync_vars.h"
#include "game/records/debuger.h"
#include "game/services/cosmetics/rent_manager.h"
#include "game/session/network_manager_custom.h"
#include "game/session/player_spawns.h"
#include "game/session/server_saving.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/land/main_surface.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/core/strings.h"
#include "platform/device/device.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/online/push.h"

namespace df {
namespace {

constexpr float kNavmeshReach = 1000;

/// The id is a key in the save file, and no device makes a longer one.
constexpr std::size_t kLongestPlayerId = 128;

}  // namespace

void NetworkManagerCustom::OnClientConnect() {
  Log::Message("on client connect call");
  // From here on OnClientDisconnect no longer treats a lost connection as a failed attempt to
  // connect.
  isMainMenu = false;
  CreatePlayerMessage record{.playerName = playerName.empty() ? "Player" : playerName,
                             .playerId = Device::UniqueId(),
                             .oneSignalId = Push::SubscriptionId()};
  RentManager::FillJoinRecord(record);
  Network::Client().Broadcast(record);
}

void NetworkManagerCustom::OnCreatePlayer(Connection& conn, const CreatePlayerMessage& msg) {
  Debuger::Log("on create player call (broadcast player info)");
  // Only the first record of a client counts. A later one can change neither the id nor the name,
  // and StartCreatePlayerCor is not added twice.
  if (playersInfo.contains(conn.ClientId())) return;
  // Checked before anything is stored: an empty id or one of 129 bytes ends the connection, while
  // one of 128 still passes.
  if (msg.playerId.empty() || msg.playerId.size() > kLongestPlayerId) return conn.Disconnect();
  CreatePlayerMessage& record = playersInfo[conn.ClientId()] = msg;
  // The cut is made in the stored copy, from which CreatePlayer later takes the name. A name of 20
  // characters keeps its first 16.
  record.playerName = FirstCharacters(msg.playerName, kLongestName);
  conn.loadedStartScenes.Add(this, &NetworkManagerCustom::StartCreatePlayerCor);
}

void NetworkManagerCustom::StartCreatePlayerCor(Connection& conn, bool asServer) {
  // The entry in `joins` remains after the routine has finished and goes only when the client
  // leaves, so one connection gets at most one join.
  if (!asServer || joins.contains(conn.ClientId())) return;
  Debuger::Log("Start Create Player Cor Call");
  joins[conn.ClientId()] = StartRoutine(OnCreatePlayerCor(conn));
}

// The connection's leave stops this routine.
Routine NetworkManagerCustom::OnCreatePlayerCor(Ref<Connection> conn) {
  if (isHost) co_await Seconds(0.1f);
  while (!ServerSaving::savesLoaded) {
    Log::Message("saves not loaded yet");
    co_await NextFrame();
  }
  // Copied, because the record in playersInfo is erased when the client's objects are destroyed,
  // and the id is needed across the waits below.
  const std::string playerId = playersInfo.at(conn->ClientId()).playerId;
  co_await PushOutEarlierConnection(playerId, conn->ClientId());

  const bool hasPlayer = HasPlayer(playerId);
  Debuger::Log(hasPlayer ? "player was saved" : "player wasnt saved");
  if (hasPlayer) TakeBackLyingBody(playerId);
  SavedPlayer start = hasPlayer ? ServerSaving::Instance->GetPlayerData(playerId) : SavedPlayer();

  // A living returner keeps his saved place, unless he was saved in the bunker: he then appears at
  // the walkable point nearest to outBunkerPos, or at outBunkerPos itself if none is found. A
  // newcomer or a dead player gets a spawn point.
  if (hasPlayer && !start.isDead) {
    while (start.inBunker && !MainSurface::surfaceLoaded) co_await NextFrame();
    if (start.inBunker) start.savedPos = GetNavmeshPoint(outBunkerPos).value_or(outBunkerPos);
  } else {
    bool placed = false;
    // Capturing locals by reference works because this routine stays suspended, with its locals
    // alive, until GetSpawnPoint has ended.
    const std::function<void(Vec3, Quat)> place = [&](Vec3 position, Quat rotation) {
      start.savedPos = position;
      start.savedRot = rotation;
      placed = true;
    };
    co_await GetSpawnPoint(place);
    // GetSpawnPoint did not call back, so there is no place to put the player.
    if (!placed) co_return conn->Disconnect();
  }
  CreatePlayer(*conn, start, hasPlayer);
}

// The earlier connection's leave saves its player, and this one then starts from that save.
Routine NetworkManagerCustom::PushOutEarlierConnection(std::string playerId, int clientId) {
  // try_emplace tests and claims in one step, and leaves an existing claim as it is. If client 7
  // joins with a device that client 3 holds, client 3 is disconnected and the claim is tried again
  // every half second. It succeeds once Objects_OnPreDestroyClientObjects has erased client 3's
  // entry.
  while (!devicesInPlay.try_emplace(playerId, clientId).second) {
    Log::Warning("Found not disconnected player");
    if (playersLies.contains(GetHash(playerId))) {
      Log::Error("Found player lies. Not possible!");
    } else {
      Log::Warning("Not found player lies");
    }
    Debuger::Log("Disconnect called");
    Network::Server().FindClient(devicesInPlay.at(playerId))->Disconnect();
    co_await Seconds(0.5f);
  }
}

void NetworkManagerCustom::TakeBackLyingBody(const std::string& playerId) {
  ServerSaving& saves = **ServerSaving::Instance;
  // The status `saved` means that no body is waiting: either none was laid or its time ran out, as
  // ChangePlayerStatus records.
  if (saves.GetPlayerStatus(playerId) == SavedPlayer::PlayerStatus::saved) return;
  Debuger::Log("player was disconnecting");
  // extract takes the entry out of the table even when the body itself can no longer be used.
  if (const auto entry = playersLies.extract(GetHash(playerId)); entry && entry.mapped().SameUse()) {
    entry.mapped()->StopCount();
    entry.mapped()->Despawn();
  } else {
    Log::Error("Not found player lies. Not possible!");
  }
  saves.ChangePlayerStatus(playerId, SavedPlayer::PlayerStatus::saved);
}

void NetworkManagerCustom::CreatePlayer(Connection& conn, const SavedPlayer& start, bool fromSave) {
  const int clientId = conn.ClientId();
  const CreatePlayerMessage& msg = playersInfo.at(clientId);
  Object& object = Network::Retrieve(playerNob, start.savedPos, start.savedRot);
  Debuger::LogFormat("Player instantiated at {0} pos", start.savedPos);
  // Entered in the table before the rest of the setup, so the PlayersCountChanged below counts
  // this player and reaches him too.
  PlayerControlClient& player = *(playersControls[clientId] = object.Get<PlayerControlClient>());
  Network::Server().Spawn(object, conn);

  PlayerStats& stats = *player.PS;
  stats.connectionId = clientId;
  stats.ServerPreSpawn(start.health, start.food, start.thirst);
  stats.PSV->needWatchAd = start.needWatchAd;
  EnemiesManager::_instance->AddNewPlayer(stats);
  object.Get<PlayerCraft>()->Init();
  // While this handle runs, RestoringItems is true and RecordOf takes the items from the save
  // instead of the empty inventory.
  if (fromSave) itemRestores[clientId] = StartRoutine(DelaySetItems(start, player));

  Object& plate = Network::Retrieve(nicknameNob, start.savedPos + Nickname::kHeight * kUp, start.savedRot);
  Nickname& nickname = *(nicknames[clientId] = plate.Get<Nickname>());
  nickname.parent = object;
  nickname.SetNick(msg.playerName, clientId);
  ServerSpawn(plate);

  object.Get<PlayerInfo>()->SetupPlayer(msg, nickname);
  object.Get<PlayerGestures>()->ServerSetGestures(msg);
  player.PA->PreSpawn();
  // DNM is null until LoadMap has restored the cycle. LoadMap then informs the players who are
  // already here, so an early joiner gets the cycle as well.
  if (DNM) DNM->ServerOnClientConnectedToServer(conn);
  PlayersCountChanged();
  SetServerMapLoadTimeout(clientId, false);
}

// The record is taken by value because the routine runs on after the join that made it has ended.
// The player may leave during the second, and a record may hold no items; both cases end without a
// change.
Routine NetworkManagerCustom::DelaySetItems(SavedPlayer saved, Ref<PlayerControlClient> player) {
  co_await Seconds(1);
  if (!player.SameUse() || !saved.playerItems) co_return;
  Debuger::LogFormat("setting items, count: ", saved.playerItems->size());
  player->PI->SetPlayerItems(*saved.playerItems, saved.backpackItems);
}

Routine NetworkManagerCustom::GetSpawnPoint(std::function<void(Vec3, Quat)> callback) {
  while (!MainSurface::surfaceLoaded) co_await NextFrame();
  while (const Ref<Object> point = PlayerSpawns::GetSpawnPoint()) {
    // A host takes the point as it is. Elsewhere it is moved to walkable ground, and if there is
    // none in reach, another point is asked for in the next frame.
    if (const std::optional<Vec3> position = isHost ? point->Position() : GetNavmeshPoint(point->Position())) {
      co_return callback(*position, point->Rotation());
    }
    co_await NextFrame();
  }
  Log::Error("No Spawn Points At ALL");
}

std::optional<Vec3> NetworkManagerCustom::GetNavmeshPoint(Vec3 source) {
  return Navigation::SamplePosition(source, kNavmeshReach);
}

}  // namespace df
