/*
 * Both the loader's progress event and a poll for its timeout lead through CheckSleep to a single
 * ground check, which ends in Sleep. isSleeping marks the end of a wait: later events then do
 * nothing, and the screen message goes out once until a new wait clears the flag.
 */
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/world/land/main_surface.h"
#include "game/world/land/terrain_anchor.h"
#include "platform/physics/physics.h"
#include "platform/ui/screen_graph.h"

// The owner waits for the ground to stream in, and then lies asleep on it until the player chooses to wake.

namespace df {
namespace {

constexpr float kTimeOutPoll = 5;
constexpr double kLongestGroundCheck = 20;
constexpr float kGroundRayLength = 1000;

}  // namespace

void PlayerStats::StartWaitingForTerrain() {
  const Ref<TerrainLoaderManager> loader = TerrainLoaderManager::Instance();
  if (!loader) return Sleep();
  isSleeping = false;
  timeOutCor = StartRoutine(TimeOutCheck());
  loader->StartTrackingProgress();
  loader->OnLoadProgressEnded.Add(this, &PlayerStats::OnLoadProgressEnded);
  loader->OnLoadProgressTimeOut.Add(this, LogMissingTiles);
}

void PlayerStats::WaitForTerrainAgain() {
  // Cleared before anything else, since Sleep sends nothing while the flag is still set from the
  // last life.
  isSleeping = false;
  const Ref<TerrainLoaderManager> loader = TerrainLoaderManager::Instance();
  if (!loader) return Sleep();
  if (!timeOutCor.Running()) timeOutCor = StartRoutine(TimeOutCheck());
  loader->UnloadAll(false);
  CallAfter("DelayTracking", 1, &PlayerStats::DelayTracking);
}

void PlayerStats::DelayTracking() { TerrainLoaderManager::Instance()->StartTrackingProgress(); }

void PlayerStats::StopWaitingForTerrain() {
  CancelCall("DelayTracking");
  if (const Ref<TerrainLoaderManager> loader = TerrainLoaderManager::Instance()) loader->StopTrackingProgress();
  timeOutCor.Stop();
  groundCheck.Stop();
}

// Covers a load that stalls. It ends once the owner sleeps, but while the player is up it goes on
// polling.
Routine PlayerStats::TimeOutCheck() {
  do {
    co_await Seconds(kTimeOutPoll);
    if (isSleeping) co_return;
  } while (spawned || !TerrainLoaderManager::Instance()->IsTimeout());
  CheckSleep();
}

void PlayerStats::OnLoadProgressEnded() {
  if (isSleeping || spawned) return;
  timeOutCor.Stop();
  if (IsHost()) {
    // The exchange comes first, so the host's first pass uses up firstTime even when there is no
    // MainSurface.
    if (std::exchange(firstTime, false) && MainSurface::Instance) MainSurface::Instance->StartGenerating();
    Get<PlayerInfo>()->Set3psSkins(true);
  }
  CheckSleep();
}

void PlayerStats::CheckSleep() {
  if (!isSleeping && !groundCheck.Running()) groundCheck = StartRoutine(GroundCheck());
}

Routine PlayerStats::GroundCheck() {
  // Starting one kUp higher lets the ray hit ground that is level with the position. It is cast at
  // once and then every second; the first miss after the 20 seconds logs an error, and the player
  // is put to sleep all the same.
  const Vec3 from = Position() + kUp;
  for (const double deadline = Clock::Now() + kLongestGroundCheck;
       !Physics::Raycast(from, kDown, kGroundRayLength, terrainLayer);) {
    if (Clock::Now() > deadline) {
      Log::Error("WAKE UP TIMEOUT");
      break;
    }
    co_await Seconds(1);
  }
  Sleep();
}

void PlayerStats::Sleep() {
  if (!std::exchange(isSleeping, true)) ScreenGraph::Send("Sleep");
}

}  // namespace df
