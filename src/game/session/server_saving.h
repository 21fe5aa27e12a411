#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "game/records/building_save.h"
#include "game/session/saved_player.h"
#include "platform/scene/component.h"

namespace df {

class PlayerControlClient;
class SaveFile;
class SaveWriter;

/// What outlives a server's run: the players, the day and night cycle, the zombie switch and the buildings. It holds
/// them in memory and writes snapshots in the background, so no frame waits for the disk.
class ServerSaving final : public Component {
 public:
  /// The state of the day and night cycle.
  struct Cycle {
    float curTime = -1;  ///< -1 in a fresh world
    bool toNight = true;
    int curPresetId = 0;
    int nextPresetId = 0;
  };

  static inline PeerLocal<Ref<ServerSaving>> Instance;
  static inline PeerLocal<bool> savesLoaded{false};
  static inline PeerLocal<bool> zombiesSpawningEnabled{true};
  static inline PeerLocal<bool> zombiesSpawningAtStart{true};  ///< what the zones go by: a change waits for a restart

  /// Creates the one instance, which then lasts as long as the process.
  static void Init();

  /// Whether this data folder holds a world; and forgetting its players, its cycle and its buildings, backups included.
  static bool IsHaveSaves();
  static void ClearSinglePlayerSaves();

  /// A write that waits counts as one that runs.
  static bool isSavingPlayers();
  static bool isSavingServer();
  static bool isSavingBuildings();
  static bool isBackuping();

  ServerSaving();
  ~ServerSaving() override;

  /// Loads every file, from its backup copy if need be, and then sets `savesLoaded`.
  void GetSaves();

  bool HasPlayer(const std::string& uniqueId) const { return savedPlayers.contains(uniqueId); }

  /// A copy that shares nothing with the save. These three need `HasPlayer`.
  SavedPlayer GetPlayerData(const std::string& uniqueId) const;
  SavedPlayer::PlayerStatus GetPlayerStatus(const std::string& uniqueId) const;
  void ChangePlayerStatus(const std::string& uniqueId, SavedPlayer::PlayerStatus status);

  /// A living player. With `needSave` it is marked as disconnecting and written; without, it keeps its status and waits
  /// for the next write.
  void SavePlayerData(const SavedPlayer& player, bool needSave);

  /// A dead player, written at once.
  void SavePlayerData(const std::string& uniqueId, bool isDead, bool needWatchAd);
  void RemovePlayerData(const std::string& uniqueId);
  void SavePlayers();

  Cycle GetDNM() const { return cycle; }
  void SaveDNM(const Cycle& state);
  void SetZombiesSpawning(bool enabled);
  void SaveBuildings(int category, const BuildingTable& table);

  /// Refreshes these players' records, then writes and copies every file.
  void Backup(const std::vector<Ref<PlayerControlClient>>& players);

 private:
  /// A record is replaced and never changed, so that a snapshot can share it with a worker.
  struct DictValue {
    static void Describe(Type<DictValue>& type) { type.Field("savedPlayer", &DictValue::savedPlayer); }
    void Validate(const DataReader& source) const;

    std::shared_ptr<SavedPlayer> savedPlayer;
  };
  using Players = std::map<std::string, DictValue>;

  static std::vector<std::filesystem::path> WorldFiles();
  Routine LoadCor();
  void LoadPlayers();
  void LoadServerState();
  std::vector<BuildingTable> LoadBuildings();
  void Store(SavedPlayer record);
  std::function<void(SaveFile&)> PlayersSnapshot() const;

  Players savedPlayers;
  Cycle cycle;
  std::unique_ptr<SaveWriter> playersSave;
  std::unique_ptr<SaveWriter> serverSave;
  std::vector<SaveWriter> buildingsSaves;
  RoutineHandle loading;
  int backupsRunning = 0;
};

}  // namespace df
