/*
 * Wires the session to the network and answers questions about its players. Waking claims the
 * single instance and hands over the scene names; starting subscribes the handlers to server,
 * client and scene events. From there a started server leads to OnStartServer, a join message to
 * OnCreatePlayer and a closed remote connection to OnServerDisconnect, while map loading stretches
 * the time-outs. The lookups read playersControls, which CreatePlayer fills and ClearPlayerData
 * empties, so a client that is still joining is not found by them.
 */
#include "game/session/network_manager_custom.h"

#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/debuger.h"
#include "game/records/singleton.h"
#include "game/services/menu/main_menu_entry.h"
#include "game/session/admin/telegram_reporters.h"
#include "game/session/game_mode_base.h"
#include "game/session/listing/server_listing.h"
#include "game/session/network_pool.h"
#include "game/session/server_saving.h"
#include "platform/core/random.h"
#include "platform/core/strings.h"
#include "platform/net/network.h"
#include "platform/scene/frame_loop.h"

namespace df {

using Self = NetworkManagerCustom;

REGISTER_COMPONENT(NetworkManagerCustom);

void NetworkManagerCustom::DefaultScene::Describe(Type<DefaultScene>& type) {
  type.Field("online", &DefaultScene::online);
  type.Field("offline", &DefaultScene::offline);
}

void NetworkManagerCustom::Describe(Type<NetworkManagerCustom>& type) {
  type.Field("defaultScene", &Self::defaultScene);
  type.Field("playerNob", &Self::playerNob);
  type.Field("playerLiesNob", &Self::playerLiesNob);
  type.Field("nicknameNob", &Self::nicknameNob);
  type.Field("serverCamera", &Self::serverCamera);
  type.Field("curGameMode", &Self::curGameMode);
  type.Field("needCreateNavMesh", &Self::needCreateNavMesh);
  type.Field("DEFAULT_TIMEOUT", &Self::DEFAULT_TIMEOUT);
  type.Field("DEFAULT_MAP_LOADING_TIMEOUT", &Self::DEFAULT_MAP_LOADING_TIMEOUT);
  type.Field("backupTime", &Self::backupTime);
  type.Field("outBunkerPos", &Self::outBunkerPos);
}

void NetworkManagerCustom::OnWake() {
  // A component that fails to claim the instance stops here, so it neither persists nor replaces
  // the scene names in the network settings.
  if (!ClaimInstance(Instance, this)) return;
  GetObject().Persist();
  Network::Settings().onlineScene = defaultScene.online;
  Network::Settings().offlineScene = defaultScene.offline;
}

void NetworkManagerCustom::OnStart() {
  NetworkServer& server = Network::Server();
  server.OnBroadcast<CreatePlayerMessage>(this, std::bind_front(&Self::OnCreatePlayer, this));
  server.destroyingClientObjects.Add(this, &Self::Objects_OnPreDestroyClientObjects);
  // SceneLoadEnded has two subscribers that split the work by `asServer`: this one ignores the
  // client's loads, and SceneManager_OnLoadEnd ignores the server's.
  Network::SceneLoadEnded().Add(this, &Self::OnServerSceneChanged);
  server.clientStateChanged.Add(this, &Self::onRemoteConnectionState);
  server.stateChanged.Add(this, &Self::ServerManager_OnServerConnectionState);
  Network::Client().stateChanged.Add(this, &Self::onClientConnectionState);
  Network::SceneLoadStarted().Add(this, &Self::SceneManager_OnLoadStart);
  Network::SceneLoadEnded().Add(this, &Self::SceneManager_OnLoadEnd);
}

void NetworkManagerCustom::ServerManager_OnServerConnectionState(ConnectionState state) {
  _serverState = state;
  if (state == ConnectionState::started) OnStartServer();
  if (state == ConnectionState::stopped) OnStopServer();
}

void NetworkManagerCustom::onRemoteConnectionState(Connection& conn, ConnectionState state) {
  // A new client still has its map to load. CreatePlayer ends the long time-out once his player
  // stands in the world.
  if (state == ConnectionState::started) SetServerMapLoadTimeout(conn.ClientId(), true);
  if (state == ConnectionState::stopped) OnServerDisconnect(conn);
  // The leave is handled first, so a departed player is already out of playersControls when the
  // list entry is updated.
  Get<ServerListing>()->UpdateServerInListServer();
}

void NetworkManagerCustom::onClientConnectionState(ConnectionState state) {
  if (state == ConnectionState::started) OnClientConnect();
  if (state == ConnectionState::stopped) OnClientDisconnect();
  // Written last, so OnClientConnect and OnClientDisconnect still see the previous state here. The
  // server's counterpart stores its state before calling its handlers.
  _clientState = state;
}

void NetworkManagerCustom::OnClientDisconnect() {
  NetworkPool::Instance->ClearPool();
  // OnClientConnect clears isMainMenu, so the error is shown for an attempt that ended before it
  // connected, not for a game that was lost later.
  if (isMainMenu && !FrameLoop::QuitRequested()) MainMenuEntry::ConnectError();
}

void NetworkManagerCustom::Objects_OnPreDestroyClientObjects(Connection& conn) {
  Debuger::LogFormat("Server Pre Desroy objects with conn id: ", conn.ClientId());
  playersInfo.erase(conn.ClientId());
  // Freeing the device id lets the loop in PushOutEarlierConnection end. Entries are matched by
  // client, not by device, so a claim that another client holds stays.
  std::erase_if(devicesInPlay, [&conn](const auto& entry) { return entry.second == conn.ClientId(); });
}

void NetworkManagerCustom::SceneManager_OnLoadStart(bool asServer) {
  if (!asServer) SetClientMapLoadTimeout(true);
}

void NetworkManagerCustom::SceneManager_OnLoadEnd(bool asServer) {
  if (asServer) return;
  // Pairs with ClearPool in OnClientDisconnect.
  NetworkPool::Instance->Init();
  Object::Create("TelegramClient").Add<TelegramClient>();
  SetClientMapLoadTimeout(false);
}

void NetworkManagerCustom::SetServerMapLoadTimeout(int, bool isLoading) {
  // The time-out is one value for the whole server side, so the client id goes unused and one
  // joining client stretches it for everybody.
  SetMapLoadTimeout(Network::Server(), serverMapCor, isLoading);
}

void NetworkManagerCustom::SetClientMapLoadTimeout(bool isLoading) {
  SetMapLoadTimeout(Network::Client(), clientMapCor, isLoading);
}

// With the default values a load sets 60 s and starts a routine that goes back to 15 s after a
// minute. The end of the load sets 15 s at once and stops that routine.
void NetworkManagerCustom::SetMapLoadTimeout(NetworkSide& side, RoutineHandle& restoring, bool isLoading) {
  side.SetTimeout(static_cast<float>(isLoading ? DEFAULT_MAP_LOADING_TIMEOUT : DEFAULT_TIMEOUT));
  if (isLoading) {
    restoring = StartRoutine(RestoreTimeoutCor(&side));
  } else {
    restoring.Stop();
  }
}

// Covers a load whose end is never reported, which would otherwise leave the long time-out in
// force.
Routine NetworkManagerCustom::RestoreTimeoutCor(NetworkSide* side) {
  co_await Seconds(DEFAULT_MAP_LOADING_TIMEOUT);
  side->SetTimeout(static_cast<float>(DEFAULT_TIMEOUT));
}

// Must run after playersControls has changed, as the count is its size. With three players and
// room for twenty, each player is sent "3/20".
void NetworkManagerCustom::PlayersCountChanged() {
  const std::string text = fmt::format("{}/{}", GetPlayersCount(), Network::Settings().maxClients);
  for (const auto& [id, player] : playersControls) player->RpcSetPlayersCount(text);
}

Ref<PlayerControlClient> NetworkManagerCustom::GetPlayerByConnId(int id) const {
  const auto found = playersControls.find(id);
  return found == playersControls.end() ? nullptr : found->second;
}

// An infinite distance lets every player through, so the position passed along does not matter.
std::vector<Vec3> NetworkManagerCustom::GetPlayersPoses() const { return GetPlayersPoses({}, INFINITY); }

std::vector<Vec3> NetworkManagerCustom::GetPlayersPoses(Vec3 pos, float distance) const {
  std::vector<Vec3> poses;
  for (const auto& [id, player] : playersControls) {
    if (Distance(player->Position(), pos) <= distance) poses.push_back(player->Position());
  }
  return poses;
}

Vec3 NetworkManagerCustom::GetRandomPlayerPos() const {
  const std::vector<Vec3> poses = GetPlayersPoses();
  return RandomElement(poses);
}

// Returns null when nobody is in reach. With a maxDistance of 50 and players at 60, 30, 20 and 20,
// the first is skipped, the second is replaced by the third, and the fourth loses the tie because
// `>=` keeps the earlier one, which has the lower client id. A player at exactly 50 still counts.
// Dead players are not left out.
Ref<PlayerStats> NetworkManagerCustom::GetClosestPlayer(Vec3 position, float maxDistance) const {
  Ref<PlayerStats> closest;
  float best = INFINITY;
  for (const auto& [id, player] : playersControls) {
    const float distance = Distance(player->Position(), position);
    if (distance > maxDistance || distance >= best) continue;
    best = distance;
    closest = player->PS;
  }
  return closest;
}

std::vector<std::string> NetworkManagerCustom::ShowAllPlayersInfo() const {
  // Counts join records, which are stored before the player exists, so this can exceed the next
  // number while somebody is joining.
  return {fmt::format("Total playersInfo in Manager: {0}", playersInfo.size()),
          fmt::format("Total playersTransforms in Manager: {0}", playersControls.size()),
          fmt::format("Total players nicknames count in Manager: {0}", nicknames.size()),
          fmt::format("Total players lies count in Manager: {0}", playersLies.size())};
}

void NetworkManagerCustom::ServerSpawn(Ref<Object> object) { Network::Server().Spawn(std::move(object)); }
bool NetworkManagerCustom::HasPlayer(const std::string& id) const { return ServerSaving::Instance->HasPlayer(id); }
int NetworkManagerCustom::GetHash(const std::string& val) { return static_cast<int>(Hash32(val)); }

}  // namespace df
