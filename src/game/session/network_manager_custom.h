#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/records/create_player_message.h"
#include "platform/net/network_side.h"
#include "platform/scene/template.h"

namespace df {

class DayNightManager;
class Nickname;
class PlayerControlClient;
class PlayerLies;
class PlayerStats;
struct GameModeBase;
struct SavedPlayer;

/// The session: the one place where a connection becomes a player and a player becomes a save again. It runs in every
/// role and lasts as long as the process. Everything else finds players through it.
class NetworkManagerCustom final : public Component {
 public:
  using CreatePlayerMessage = df::CreatePlayerMessage;
  using PlayerTable = std::map<int, Ref<PlayerControlClient>>;  ///< by client id

  /// Names are cut to this many characters.
  static constexpr std::size_t kLongestName = 16;

  static inline PeerLocal<Ref<NetworkManagerCustom>> Instance;

  /// This process plays a single-player game: from its start until the next main menu.
  static inline PeerLocal<bool> isHost{false};

  /// The client has not got into a game since the main menu began.
  static inline PeerLocal<bool> isMainMenu{true};

  static inline PeerLocal<ConnectionState> _clientState{ConnectionState::stopped};
  static inline PeerLocal<ConnectionState> _serverState{ConnectionState::stopped};

  static void Describe(Type<NetworkManagerCustom>& type);

  // Finding players, on the server.

  const PlayerTable& PlayersControls() const { return playersControls; }
  Ref<PlayerControlClient> GetPlayerByConnId(int id) const;
  int GetPlayersCount() const { return static_cast<int>(playersControls.size()); }
  std::vector<Vec3> GetPlayersPoses() const;
  std::vector<Vec3> GetPlayersPoses(Vec3 pos, float distance) const;

  /// There must be a player.
  Vec3 GetRandomPlayerPos() const;
  Ref<PlayerStats> GetClosestPlayer(Vec3 position, float maxDistance) const;

  /// For the console.
  std::vector<std::string> ShowAllPlayersInfo() const;

  /// The day and night cycle, once the server has restored it.
  Ref<DayNightManager> Cycle() const { return DNM; }

  // Placing things in the world.

  /// Spawns an object without an owner.
  static void ServerSpawn(Ref<Object> object);

  /// The nearest walkable point within a kilometre.
  static std::optional<Vec3> GetNavmeshPoint(Vec3 source);

  /// Waits for the navigation surface and calls back with a place to begin a life. In a world without spawn points it
  /// logs that and ends without calling.
  static Routine GetSpawnPoint(std::function<void(Vec3 position, Quat rotation)> callback);

  // Saving.

  /// A player's present state, as the save would hold it.
  SavedPlayer RecordOf(const PlayerControlClient& player) const;
  /// A returning player's saved items come back a second after he appears; until then his inventory is still empty.
  bool RestoringItems(const PlayerControlClient& player) const;
  bool HasPlayer(const std::string& id) const;

  /// On a host, for a player whose object is being destroyed, and for one who has died.
  void HostSave(Connection& conn);
  void HostDeadSave(const std::string& id, bool needWatchAd);

  /// A lying body reports that it was killed, or that its time ran out unharmed.
  void PlayerLiesDie(const std::string& id);
  void ChangePlayerStatus(const std::string& id);

  // The connections.

  /// Stretches a side's time-out while a map loads, for a minute at most.
  void SetServerMapLoadTimeout(int connectionId, bool isLoading);
  void SetClientMapLoadTimeout(bool isLoading);

  /// The orderly stop: gives the players `time` (at least 10 s), kicks them, and stops the server side between two
  /// waits for the saves. The process goes on.
  Routine StopServerManual(float time);

  // A dedicated server's entry in the server list (see `ServerListing`).
  void AddServerToListServer();
  void RemoveServerFromListServer();

  /// Starts the backup loop unless it runs.
  void StartBackups();

  std::string playerName;  ///< the nickname typed in the menu
  const GameModeBase* curGameMode = nullptr;

 private:
  /// The online and the offline scene.
  struct DefaultScene {
    static void Describe(Type<DefaultScene>& type);

    std::string online;
    std::string offline;
  };

  static int GetHash(const std::string& val);

  void OnWake() override;
  void OnStart() override;
  void ServerManager_OnServerConnectionState(ConnectionState state);
  void onRemoteConnectionState(Connection& conn, ConnectionState state);
  void onClientConnectionState(ConnectionState state);
  void Objects_OnPreDestroyClientObjects(Connection& conn);
  void SceneManager_OnLoadStart(bool asServer);
  void SceneManager_OnLoadEnd(bool asServer);
  void OnClientDisconnect();
  void SetMapLoadTimeout(NetworkSide& side, RoutineHandle& restoring, bool isLoading);
  Routine RestoreTimeoutCor(NetworkSide* side);
  void PlayersCountChanged();

  // network_manager_custom_server.cpp
  void OnStartServer();
  void OnStopServer();
  void OnServerSceneChanged(bool asServer);
  Routine LoadMap();
  Routine TimeOutCheck();
  void OnLoadProgressUpdated(float progress);
  void OnLoadProgressEnded();
  void BuildNavMesh();
  Routine BackupSaving();
  static Routine WaitForSaves(std::string timeOutText);

  // network_manager_custom_join.cpp
  void OnClientConnect();
  void OnCreatePlayer(Connection& conn, const CreatePlayerMessage& msg);
  void StartCreatePlayerCor(Connection& conn, bool asServer);
  Routine OnCreatePlayerCor(Ref<Connection> conn);
  Routine PushOutEarlierConnection(std::string playerId, int clientId);
  void TakeBackLyingBody(const std::string& playerId);
  void CreatePlayer(Connection& conn, const SavedPlayer& start, bool fromSave);
  Routine DelaySetItems(SavedPlayer saved, Ref<PlayerControlClient> player);

  // network_manager_custom_leave.cpp
  void OnServerDisconnect(Connection& conn);
  void Save(const PlayerControlClient& player) const;
  void LayBody(const PlayerControlClient& player);
  void ClearPlayerData(Connection& conn, PlayerStats& ps);

  DefaultScene defaultScene;
  Template playerNob;
  Template playerLiesNob;
  Template nicknameNob;
  Template serverCamera;
  bool needCreateNavMesh = false;  // take the navigation mesh from the download, not from the scene
  int DEFAULT_TIMEOUT = 15;
  int DEFAULT_MAP_LOADING_TIMEOUT = 60;
  float backupTime = 300;
  Vec3 outBunkerPos{225.45f, 76.13f, -1433.66f};

  // By client id.
  std::map<int, CreatePlayerMessage> playersInfo;
  PlayerTable playersControls;
  std::map<int, Ref<Nickname>> nicknames;
  std::map<int, RoutineHandle> joins;
  std::map<int, RoutineHandle> itemRestores;

  std::map<std::string, int> devicesInPlay;    // the client that each device id is joining or playing as
  std::map<int, Ref<PlayerLies>> playersLies;  // by `GetHash` of the device id

  Ref<DayNightManager> DNM;  // set once its cycle has been restored
  bool sceneLoaded = false;
  RoutineHandle serverMapCor;
  RoutineHandle clientMapCor;
  RoutineHandle loadMapCor;
  RoutineHandle timeOutCor;
  RoutineHandle backupSavingCor;
};

}  // namespace df
