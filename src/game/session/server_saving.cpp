/*
 * `GetSaves` starts a routine that waits for older writes, reads the players, the server state and
 * the buildings, and hands the buildings to the construct manager once that has spawned. From then
 * on changes go to memory first, and a snapshot of them goes to the `SaveWriter` of the file
 * concerned. Players and server state each have a lane of their own, while all building files
 * share one. `Backup` refreshes the player records and then queues a flush and a copy for every
 * file.
 */
#include "game/session/server_saving.h"

#include <regex>

#include "game/building/construct_manager.h"
#include "game/records/items_database.h"
#include "game/session/network_manager_custom.h"
#include "game/session/save_writer.h"
#include "platform/core/workers.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

using PlayerStatus = SavedPlayer::PlayerStatus;

constexpr const char* kPlayersFile = "players.txt";
constexpr const char* kServerFile = "server.txt";
constexpr const char* kBuildingsLane = "buildings";

constexpr const char* savedPlayersKey = "savedPlayers";
constexpr const char* savedZombiesSpawn = "savedZombiesSpawn";
constexpr const char* savedCurTime = "savedCurTime";
constexpr const char* savedToNight = "savedToNight";
constexpr const char* savedCurPresetId = "savedCurPresetId";
constexpr const char* savedNextPresetId = "savedNextPresetId";

std::string BuildingsKey(std::size_t category) { return fmt::format("buildings{}", category); }

}  // namespace

ServerSaving::ServerSaving() = default;
ServerSaving::~ServerSaving() = default;

void ServerSaving::DictValue::Validate(const DataReader& source) const {
  // The rest of the class dereferences `savedPlayer` without a check, so an entry without one has
  // to fail the load, which then turns to the backup.
  if (!savedPlayer) source.Fail("holds no player");
}

void ServerSaving::Init() {
  if (Instance) return;
  Instance = Object::Create("ServerSaving").Add<ServerSaving>();
  Instance->GetObject().Persist();
}

// The buildings belong to the world as much as its players do.
std::vector<std::filesystem::path> ServerSaving::WorldFiles() {
  // These two are listed whether they exist or not, so a caller has to check. Building files are
  // found by name in the folder, which needs no item database.
  std::vector<std::filesystem::path> files{SaveFile::PathOf(kPlayersFile), SaveFile::PathOf(kServerFile)};
  static const std::regex kBuildingsFile(R"(buildings\d+\.vkx)");
  // With an error code a missing folder gives an empty loop instead of an exception.
  std::error_code unreadable;
  for (const auto& entry : std::filesystem::directory_iterator(files.front().parent_path(), unreadable)) {
    if (std::regex_match(entry.path().filename().string(), kBuildingsFile)) files.push_back(entry.path());
  }
  return files;
}

bool ServerSaving::IsHaveSaves() {
  return std::ranges::any_of(WorldFiles(), [](const auto& file) { return std::filesystem::exists(file); });
}

void ServerSaving::ClearSinglePlayerSaves() {
  if (isSavingPlayers() || isSavingServer() || isSavingBuildings()) Workers::WaitUntilIdle();  // or a late write
  for (const std::filesystem::path& file : WorldFiles()) SaveFile::Remove(file);
}

bool ServerSaving::isSavingPlayers() { return Workers::Busy(kPlayersFile); }
bool ServerSaving::isSavingServer() { return Workers::Busy(kServerFile); }
bool ServerSaving::isSavingBuildings() { return Workers::Busy(kBuildingsLane); }
bool ServerSaving::isBackuping() { return Instance && Instance->backupsRunning > 0; }

void ServerSaving::GetSaves() {
  savesLoaded = false;
  // A second call replaces a load still under way, so two of them never fill the tables in turn.
  loading.Stop();
  loading = StartRoutine(LoadCor());
}

Routine ServerSaving::LoadCor() {
  while (isSavingPlayers() || isSavingServer() || isSavingBuildings()) co_await NextFrame();  // the last game's
  LoadPlayers();
  LoadServerState();
  const std::vector<BuildingTable> buildings = LoadBuildings();
  // Set before the buildings stand in the world: players and cycle can be used from here on, and
  // `Backup` stops returning early.
  savesLoaded = true;
  // The registry comes with the map, which may still be loading.
  while (!ConstructManager::Instance || !ConstructManager::Instance->IsSpawned()) co_await NextFrame();
  ConstructManager::Instance->LoadAllBuildings(buildings);
}

void ServerSaving::LoadPlayers() {
  const auto read = [this](SaveFile& file) { savedPlayers = file.Load<Players>(savedPlayersKey); };
  playersSave = std::make_unique<SaveWriter>(kPlayersFile, kPlayersFile);
  if (playersSave->Load(read, {"PLAYERS SAVE FILE CORRUPTED: {0}", "Players Backup Loaded",
                               "Loading Players Backup Error: {0}", "Loading Players Error. No backup file: {0}"})) {
    Log::Message("Players Loaded");
  }
  // No lying body outlasts the run, so a player written as `disconnecting` comes back as `saved`.
  // Changing the records in place is allowed here because no snapshot shares them yet.
  for (auto& [id, value] : savedPlayers) value.savedPlayer->status = PlayerStatus::saved;
}

void ServerSaving::LoadServerState() {
  const auto read = [this](SaveFile& file) {
    // Supplies the value for each key the file lacks, so a fresh file gives a time of -1,
    // `toNight` true and both presets 0.
    const Cycle fresh;
    zombiesSpawningEnabled = file.Load(savedZombiesSpawn, true);
    // Copied only at load. `SetZombiesSpawning` leaves it alone, which is why a switch shows in
    // the zones after a restart.
    zombiesSpawningAtStart = *zombiesSpawningEnabled;
    cycle = {file.Load(savedCurTime, fresh.curTime), file.Load(savedToNight, fresh.toNight),
             file.Load(savedCurPresetId, fresh.curPresetId), file.Load(savedNextPresetId, fresh.nextPresetId)};
  };
  serverSave = std::make_unique<SaveWriter>(kServerFile, kServerFile);
  if (serverSave->Load(read, {"SERVER FILE CORRUPTED: {0}", "Server Info Backup Loaded",
                              "Loading Server Info Backup Error: {0}", "Loading Server Info Error: {0}"})) {
    Log::Message("Server Info Loaded");
  }
}

std::vector<BuildingTable> ServerSaving::LoadBuildings() {
  // A table's index is its category and also the number in its file name, so reordering the
  // constructions would give saved buildings to another category.
  std::vector<BuildingTable> tables(ItemsDatabase::_instance->constructions.size());
  buildingsSaves.clear();
  for (std::size_t n = 0; n < tables.size(); ++n) {
    const auto read = [&](SaveFile& file) { tables[n] = file.Load<BuildingTable>(BuildingsKey(n)); };
    // The text is formatted twice: for category 3 this step gives "BUILDINGS 3 SAVE FILE
    // CORRUPTED: {0}", and the writer fills in the error later.
    const SaveWriter::LoadTexts texts{fmt::format("BUILDINGS {0} SAVE FILE CORRUPTED: {1}", n, "{0}"),
                                      fmt::format("Buildings {0} Backup Loaded", n),
                                      fmt::format("Loading Buildings {0} Backup Error: {1}", n, "{0}"),
                                      fmt::format("Loading Buildings {0} Error. No backup file: {1}", n, "{0}")};
    if (buildingsSaves.emplace_back(BuildingsKey(n) + ".vkx", kBuildingsLane).Load(read, texts)) {
      Log::Message("Buildings with id:{0} loaded. Buildings loaded: {1}", n, tables[n].size());
    }
  }
  return tables;
}

SavedPlayer ServerSaving::GetPlayerData(const std::string& uniqueId) const {
  // `at` throws for an unknown id, hence the need for `HasPlayer` first.
  return DeepCopy(*savedPlayers.at(uniqueId).savedPlayer);
}

PlayerStatus ServerSaving::GetPlayerStatus(const std::string& uniqueId) const {
  return savedPlayers.at(uniqueId).savedPlayer->status;
}

void ServerSaving::ChangePlayerStatus(const std::string& uniqueId, PlayerStatus status) {
  // A plain copy is enough, as only the status differs. The new record stays in memory until the
  // next write of the players.
  SavedPlayer record = *savedPlayers.at(uniqueId).savedPlayer;
  record.status = status;
  Store(std::move(record));
}

void ServerSaving::Store(SavedPlayer record) {
  DictValue& value = savedPlayers[record.uniqueId];
  // The old record lives on for as long as a queued snapshot points to it.
  value.savedPlayer = std::make_shared<SavedPlayer>(std::move(record));
}

void ServerSaving::SavePlayerData(const SavedPlayer& player, bool needSave) {
  SavedPlayer record = DeepCopy(player);
  // A player who leaves becomes `disconnecting`. In a backup a known player keeps the present
  // status, and one not yet in the save starts as `saved`.
  record.status = needSave                     ? PlayerStatus::disconnecting
                  : HasPlayer(player.uniqueId) ? GetPlayerStatus(player.uniqueId)
                                               : PlayerStatus::saved;
  Store(std::move(record));
  if (needSave) SavePlayers();
}

void ServerSaving::SavePlayerData(const std::string& uniqueId, bool isDead, bool needWatchAd) {
  // Position, items and needs fall back to their defaults, so nothing of the former life is left
  // in the record.
  Store({.uniqueId = uniqueId, .isDead = isDead, .needWatchAd = needWatchAd});
  SavePlayers();
}

void ServerSaving::RemovePlayerData(const std::string& uniqueId) {
  if (savedPlayers.erase(uniqueId) > 0) SavePlayers();
}

SaveWriter::Step ServerSaving::PlayersSnapshot() const {
  // Copies the map but only the pointers to the records, so its cost does not grow with what the
  // players carry.
  return [players = std::make_shared<const Players>(savedPlayers)](SaveFile& file) {
    file.Save(savedPlayersKey, *players);
  };
}

void ServerSaving::SavePlayers() {
  const FrameJob job("players' save");
  playersSave->Write(PlayersSnapshot(), "Saving Players Error: ");
}

void ServerSaving::SaveDNM(const Cycle& state) {
  cycle = state;
  // All four values go in one step, so when a newer write makes this one skip, nothing is lost.
  const auto store = [state](SaveFile& file) {
    file.Save(savedCurTime, state.curTime);
    file.Save(savedToNight, state.toNight);
    file.Save(savedCurPresetId, state.curPresetId);
    file.Save(savedNextPresetId, state.nextPresetId);
  };
  serverSave->Write(store, "Saving Server Info Error: ");
}

void ServerSaving::SetZombiesSpawning(bool enabled) {
  zombiesSpawningEnabled = enabled;
  try {
    // Written directly and not through `Write`, where it would take the newest turn and make a
    // waiting write of the cycle skip its values.
    serverSave->File().Save(savedZombiesSpawn, enabled);
    serverSave->File().Flush();
  } catch (const std::exception& error) {
    Log::Error("Saving SetZombies Error: {}", error.what());
  }
}

void ServerSaving::SaveBuildings(int category, const BuildingTable& table) {
  const FrameJob job("buildings' save");
  // The caller goes on changing its table while the job waits, so the worker gets a deep copy.
  // Turns are counted per file, so a write of one category does not displace that of another.
  const auto snapshot = std::make_shared<const BuildingTable>(DeepCopy(table));
  buildingsSaves.at(category).Write([=](SaveFile& file) { file.Save(BuildingsKey(category), *snapshot); },
                                    fmt::format("Saving Buildings {} Error: ", category));
}

void ServerSaving::Backup(const std::vector<Ref<PlayerControlClient>>& players) {
  const FrameJob job("backup");
  if (!savesLoaded) return;
  for (const Ref<PlayerControlClient>& pcc : players) {
    // Caught for each player, so one bad record does not keep the others out of the backup.
    try {
      SavePlayerData(NetworkManagerCustom::Instance->RecordOf(*pcc), false);
    } catch (const std::exception& error) {
      Log::Error("BACKUP FAIL. SavePlayerData: {}", error.what());
    }
  }
  const auto backUp = [this](SaveWriter& writer, SaveWriter::Step store, SaveWriter::BackupTexts texts) {
    // Counted before the job is queued and taken back when it is done, even after errors. With 4
    // building categories one backup adds 6.
    ++backupsRunning;
    writer.WriteAndBackUp(std::move(store), std::move(texts), [self = Ref(this)] {
      if (self) --self->backupsRunning;
    });
  };
  // The snapshot is taken after the loop above and so holds the refreshed records.
  backUp(*playersSave, PlayersSnapshot(),
         {"BACKUP FAIL. playersSave: ", "BACKUP FAIL. SavePlayer.Sync: ", "BACKUP FAIL. CreateBackup: "});
  // There is no store step here or for the buildings: their own writes, queued earlier on the same
  // lane, have already put the values in the cache.
  backUp(*serverSave, {}, {.flush = "SERVERS DATA BACKUP FAIL: ", .copy = "SERVERS DATA BACKUP FAIL: "});
  for (std::size_t n = 0; n < buildingsSaves.size(); ++n) {
    backUp(buildingsSaves[n], {},
           {.flush = fmt::format("BUILDINGS {0} DATA SYNC FAIL: ", n),
            .copy = fmt::format("BUILDINGS {0} DATA BACKUP FAIL: ", n)});
  }
}

}  // namespace df
