/*
 * Runs the server side from start to stop. Starting empties the player tables, asks for the saves
 * and begins the backups; the first server scene then spawns the game mode's objects and starts
 * LoadMap, which waits for terrain and saves. The chain ends in BuildNavMesh, and joins that need
 * a spawn point wait until MainSurface::surfaceLoaded is set. StopServerManual wraps the stop in a
 * notice to the players and two waits for the saves.
 */
#include "game/building/construct_manager.h"
#include "game/records/debuger.h"
#include "game/session/admin/console_commands.h"
#include "game/session/admin/server_monitor.h"
#include "game/session/destroy_on_server.h"
#include "game/session/game_mode_base.h"
#include "game/session/listing/server_listing.h"
#include "game/session/network_manager_custom.h"
#include "game/session/network_pool.h"
#include "game/session/server_saving.h"
#include "game/world/land/main_surface.h"
#include "game/world/land/terrain_anchor.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/net/network.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

constexpr float kTimeOutPoll = 5;

// The orderly stop, in seconds.
constexpr float kShortestNotice = 10;
constexpr float kTimeToLeave = 5;
constexpr double kLongestSaveWait = 30;

bool IsSaving() {
  return ServerSaving::isBackuping() || ServerSaving::isSavingBuildings() || ServerSaving::isSavingPlayers() ||
         ServerSaving::isSavingServer();
}

}  // namespace

void NetworkManagerCustom::OnStartServer() {
  Log::Message("On Start Server Call");
  playersControls.clear();
  nicknames.clear();
  playersInfo.clear();
  // A host also plays in this process and still needs the objects meant for clients.
  if (!isHost) {
    for (const Ref<DestroyOnServer>& clientOnly : Scenes::FindComponents<DestroyOnServer>()) clientOnly->Destroy();
  }
  NetworkPool::Instance->Init();
  ServerSaving::Init();
  ServerSaving::Instance->GetSaves();
  StartBackups();
  ConsoleCommands::started = true;
  // Both flags are reset so that another start in the same process loads its map again and holds
  // back joins until the surface is ready.
  sceneLoaded = false;
  MainSurface::surfaceLoaded = false;
}

void NetworkManagerCustom::OnStopServer() {
  RemoveServerFromListServer();
  if (ConstructManager::Instance) ConstructManager::Instance->SaveMarkedNow();
  // DNM is set only after the saved cycle has been restored, so a server stopped before that does
  // not write an unrestored cycle over the saved one.
  if (const Ref<DayNightManager> cycle = std::exchange(DNM, nullptr)) cycle->SaveDNM();
  NetworkPool::Instance->ClearPool();
  playersLies.clear();
  ConsoleCommands::started = false;
  for (const RoutineHandle& routine : {backupSavingCor, loadMapCor, timeOutCor}) routine.Stop();
}

void NetworkManagerCustom::AddServerToListServer() {
  Get<ServerListing>()->AddServerToListServer();
  if (ServerMonitor::Instance) ServerMonitor::Instance->StartSend();
}

void NetworkManagerCustom::RemoveServerFromListServer() {
  Get<ServerListing>()->RemoveServerFromListServer();
  if (ServerMonitor::Instance) ServerMonitor::Instance->StopSend();
}

void NetworkManagerCustom::StartBackups() {
  if (!backupSavingCor.Running()) backupSavingCor = StartRoutine(BackupSaving());
}

Routine NetworkManagerCustom::BackupSaving() {
  for (;;) {
    // The wait comes first, so the first backup is made one full period after the start, 300 s by
    // default.
    co_await Seconds(backupTime);
    std::vector<Ref<PlayerControlClient>> players;
    for (const auto& [id, player] : playersControls) players.push_back(player);
    // Guarded so that one failed backup does not end the loop.
    Guarded([&] { ServerSaving::Instance->Backup(players); });
  }
}

void NetworkManagerCustom::OnServerSceneChanged(bool asServer) {
  // The exchange both tests and sets the flag: the first server scene after a start goes on, and
  // later ones return here.
  if (!asServer || std::exchange(sceneLoaded, true)) return;
  Debuger::Log("On Server Scene Changed");
  for (const Template& source : {curGameMode->GamemodeManagers, curGameMode->ServerOnlyStuff}) {
    ServerSpawn(source ? &source.Instantiate() : nullptr);
  }
  if (!isHost) {
    Log::Message("Spawn server camera");
    serverCamera.Instantiate();
  }
  loadMapCor = StartRoutine(LoadMap());
}

Routine NetworkManagerCustom::LoadMap() {
  const Ref<DayNightManager> cycle = Scenes::FindComponent<DayNightManager>();
  co_await Seconds(1);
  const Ref<TerrainLoaderManager> loader = TerrainLoaderManager::Instance();
  if (loader) {
    // Started before tracking begins, and the handlers are added before it too, so that no
    // progress report is missed.
    timeOutCor = StartRoutine(TimeOutCheck());
    loader->OnLoadProgressUpdated.Add(this, &NetworkManagerCustom::OnLoadProgressUpdated);
    loader->OnLoadProgressEnded.Add(this, &NetworkManagerCustom::OnLoadProgressEnded);
    loader->OnLoadProgressTimeOut.Add(this, LogMissingTiles);
  }
  co_await Seconds(1);
  if (loader) loader->StartTrackingProgress();
  while (!ServerSaving::savesLoaded) co_await NextFrame();
  if (cycle) {
    const ServerSaving::Cycle saved = ServerSaving::Instance->GetDNM();
    cycle->FirstSetup(saved.curTime, saved.toNight, saved.curPresetId, saved.nextPresetId);
    DNM = cycle;
    // These players joined before DNM was set, when CreatePlayer had no cycle to give them.
    for (const auto& [id, player] : playersControls)
      DNM->ServerOnClientConnectedToServer(*Network::Server().FindClient(id));
  }
  // With a loader, OnLoadProgressEnded makes this call once the terrain has finished or timed out.
  if (!loader) BuildNavMesh();
}

Routine NetworkManagerCustom::TimeOutCheck() {
  do {
    co_await Seconds(kTimeOutPoll);
  } while (!TerrainLoaderManager::Instance()->IsTimeout());
  // A time-out is treated like a finished load, so terrain that never completes does not keep the
  // server closed.
  OnLoadProgressEnded();
}

void NetworkManagerCustom::OnLoadProgressUpdated(float progress) {
  if (progress >= 1) OnLoadProgressEnded();
}

void NetworkManagerCustom::OnLoadProgressEnded() {
  Log::Message("Load scenes finished");
  timeOutCor.Stop();
  TerrainLoaderManager& loader = *TerrainLoaderManager::Instance();
  // The end can be signalled by full progress, by the ended event or by the time-out. Removing the
  // handlers keeps a second signal from starting BuildNavMesh again.
  loader.OnLoadProgressUpdated.Remove(this);
  loader.OnLoadProgressEnded.Remove(this);
  loader.OnLoadProgressTimeOut.Remove(this);
  BuildNavMesh();
}

void NetworkManagerCustom::BuildNavMesh() {
  // When the surface has to be generated, the server is neither listed nor marked as loaded here.
  // Otherwise both happen at once, and joins waiting in GetSpawnPoint go on.
  if (MainSurface::Instance && needCreateNavMesh) return MainSurface::Instance->StartGenerating();
  AddServerToListServer();
  MainSurface::surfaceLoaded = true;
}

Routine NetworkManagerCustom::StopServerManual(float time) {
  RemoveServerFromListServer();
  // A `time` of 3 gives 10 s of notice, and one of 25 gives 25 s. The server is already off the
  // list by then, before the notice begins.
  co_await Seconds(std::max(time, kShortestNotice));
  for (const Ref<Connection>& client : Network::Server().Clients()) client->Disconnect();
  // No new backup may begin while the routine waits for the saves to finish.
  backupSavingCor.Stop();
  co_await Seconds(kTimeToLeave);
  co_await WaitForSaves("SAVING TIMEOUT 1 !");
  Network::Server().Stop();
  co_await Seconds(kTimeToLeave);
  // Stopping the server saves marked constructions and the day cycle through OnStopServer, hence a
  // second wait. With the shortest notice the whole stop takes about 80 s at most: 10 + 5 + 30 + 5
  // + 30.
  co_await WaitForSaves("SAVING TIMEOUT 2 !");
}

Routine NetworkManagerCustom::WaitForSaves(std::string timeOutText) {
  const double deadline = Clock::Now() + kLongestSaveWait;
  while (IsSaving() && Clock::Now() < deadline) co_await Seconds(1);
  // Running out of time is only logged, and the caller goes on with the stop.
  if (Clock::Now() >= deadline) Log::Error("{}", timeOutText);
}

}  // namespace df
