/*
 * Streams map tiles in and out around loaders and keeps the origin shift in step.
 * `UpdateTerrainLoadState` compares each due tile with the caller's boxes, collects reference
 * changes in a queue sorted by distance, and applies them once the tiles are decided; a tile that
 * needed nothing then rests for a while. Waking reads the tile list, and starting raises the flag
 * without which updates do nothing in play. Progress tracking runs beside this in `Update`, and
 * its count only reads the tiles' states.
 */
#include "game/world/land/terrain_loader_manager.h"

#include "game/records/scene_helpers/load_additive_scene.h"
#include "game/records/singleton.h"
#include "platform/core/content.h"
#include "platform/core/random.h"
#include "platform/render/particle_system.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain_loader.h"

namespace df {
namespace {

using LoadState = TerrainTile::LoadState;

constexpr std::string_view kBunkerTile = "Terrain_4_1-20210611 - 170510";
const std::string kBunkerScene = "Bunker1";

double SizeOf(const std::optional<BoundsDouble>& box) { return box ? glm::length(box->Extents()) : 0; }

/// The spread keeps the tiles from all falling due in one frame.
std::int64_t RefreshDelay(float distance, const RefreshRate& rate) {
  // The distance is mapped onto the delay range: halfway between the two distances gives the
  // midpoint of the two delays, plus the random part.
  const float share = InverseLerp(rate.minDistance, rate.maxDistance, distance);
  return RandomInt(10, 50) + static_cast<std::int64_t>(Lerp(rate.minDelay, rate.maxDelay, share));
}

bool Missing(const TerrainTile::Form& form) { return form.Wanted() && form.state != LoadState::loaded; }

}  // namespace

REGISTER_COMPONENT(TerrainLoaderManager);

void TerrainLoaderManager::Describe(Type<TerrainLoaderManager>& type) {
  using Self = TerrainLoaderManager;
  type.Field("storageFile", &Self::storageFile);
  type.Field("m_loadingScreen", &Self::m_loadingScreen);
  type.Field("m_worldMapTerrain", &Self::m_worldMapTerrain);
  type.Field("m_originTargetTileX", &Self::m_originTargetTileX);
  type.Field("m_originTargetTileZ", &Self::m_originTargetTileZ);
  type.Field("m_cacheMemoryThresholdPreset", &Self::m_cacheMemoryThresholdPreset);
  type.Field("m_cacheMemoryThreshold", &Self::m_cacheMemoryThreshold);
  type.Field("m_cacheKeepAliveTime", &Self::m_cacheKeepAliveTime);
  type.Field("m_cacheInRuntime", &Self::m_cacheInRuntime);
  type.Field("m_cacheInEditor", &Self::m_cacheInEditor);
  type.Field("m_terrainLoadingTresholdMS", &Self::m_terrainLoadingTresholdMS);
  type.Field("m_trackLoadingProgressTimeOut", &Self::m_trackLoadingProgressTimeOut);
  type.Field("waitTimeUpdate", &Self::waitTimeUpdate);
}

Ref<TerrainLoaderManager> TerrainLoaderManager::Instance() { return instance; }
TerrainLoaderManager::Tiles TerrainLoaderManager::TerrainScenes() { return instance ? instance->AllTiles() : Tiles(); }

const TerrainLoaderManager::Tiles& TerrainLoaderManager::AllTiles() const {
  static const Tiles kNone;
  return m_terrainSceneStorage ? m_terrainSceneStorage->tiles : kNone;
}

void TerrainLoaderManager::OnWake() {
  if (!ClaimInstance(instance, this)) return;
  Current = this;
  FrameLoop::Quitting().Add(this, &TerrainLoaderManager::OnQuitting);
  if (storageFile.empty()) return;
  m_terrainSceneStorage = FromJson<std::shared_ptr<TerrainSceneStorage>>(Content::ReadJson(storageFile), storageFile);
  // This only ever switches collider-only loading on, so a file that asks for it keeps it with a
  // window too.
  if (!Window::IsOpen()) m_terrainSceneStorage->colliderOnlyLoading = true;
}

void TerrainLoaderManager::OnStart() {
  // With no tiles `m_runtimeInitialized` stays false, which keeps `UpdateTerrainLoadState` from
  // doing anything in play.
  if (AllTiles().empty()) return;
  if (ColliderOnlyLoadingActive()) {
    for (const std::string& name : m_terrainSceneStorage->offWhenColliderOnly) {
      if (const Ref<Object> object = Scenes::FindObject(name)) object->SetActive(false);
    }
  }
  UnloadAll(false);
  m_runtimeInitialized = true;
  if (m_loadingScreen) m_loadingScreen->SetActive(true);
}

bool TerrainLoaderManager::ColliderOnlyLoadingActive() const {
  return m_terrainSceneStorage && m_terrainSceneStorage->colliderOnlyLoading;
}

std::int64_t TerrainLoaderManager::CacheLimit() const {
  if (m_cacheMemoryThresholdPreset == CacheSizePreset::Custom) return m_cacheMemoryThreshold;
  // The preset's enumerator doubles as its number of gigabytes, so their order matters: `_4GB` is
  // 4, and 4 << 30 is 4294967296 bytes. `Off` gives 0.
  return static_cast<std::int64_t>(m_cacheMemoryThresholdPreset) << 30;
}

void TerrainLoaderManager::UnloadAll(bool forceUnload) {
  for (const auto& tile : AllTiles()) tile->RemoveAllReferences(tile->regular, CacheLimit(), forceUnload);
  UnloadAllImpostors(forceUnload);
}

void TerrainLoaderManager::UnloadAllImpostors(bool forceUnload) {
  for (const auto& tile : AllTiles()) {
    tile->RemoveAllReferences(tile->impostor, CacheLimit(), forceUnload);
    // Makes the tile due at once; otherwise one that was resting would stay without its references
    // until its wait ran out.
    tile->nextUpdateTime = 0;
  }
}

void TerrainLoaderManager::UpdateTerrainLoadState(std::optional<BoundsDouble> regular,
                                                  std::optional<BoundsDouble> impostor, Object* loader,
                                                  RefreshRate rate) {
  if ((playing && !m_runtimeInitialized) || !m_terrainSceneStorage || !m_terrainSceneStorage->terrainLoadingEnabled)
    return;
  if (!loader) loader = &GetObject();
  const std::int64_t now = Now();
  const bool jumped = regular && Jumped(*loader, regular->center, rate);
  for (const auto& tile : AllTiles()) {
    if (tile->nextUpdateTime > now && !jumped) continue;
    const DVec3 center = tile->bounds.center - tile->currentOriginOffset;
    tile->currentOriginOffset = m_sceneViewOriginLoadingBounds.center;
    const float distance = Distance(loader->Position(), Vec3(center));
    const std::size_t queued = m_terrainSceneActionQueue.size();
    if (m_showLocalTerrain) {
      const TerrainSceneAction far{tile, ReferenceChange::RemoveImpostorReference, false, distance};
      // An impostor is used only if its box is the larger one; with both at 500, a reference
      // already held is dropped. An empty box measures 0, so the dereferences behind these size
      // tests are reached only with a value.
      if (SizeOf(impostor) > SizeOf(regular)) {
        Decide(far, tile->impostor, tile->bounds.Intersects(*impostor) && !ColliderOnlyLoadingActive(), *loader);
      } else if (tile->impostor.WantedBy(*loader)) {
        Enqueue(far);
      }
      const TerrainSceneAction near{tile, ReferenceChange::RemoveRegularReference, false, distance};
      if (SizeOf(regular) > 0) Decide(near, tile->regular, tile->bounds.Intersects(*regular), *loader);
    }
    tile->ShiftLoadedTerrain();
    // An unchanged queue length means that the tile needed nothing, so it may rest; one with an
    // action gets 0 and is looked at again on the next call.
    const bool idle = playing && m_terrainSceneActionQueue.size() == queued;
    const float fromBox = regular ? static_cast<float>(glm::distance(regular->center, center)) : distance;
    tile->nextUpdateTime = idle ? now + RefreshDelay(fromBox, rate) : 0;
  }
  // Applied after the loop so that the nearest tiles of the whole map go first. The exchange
  // leaves the queue empty for the next call.
  for (const TerrainSceneAction& action : std::exchange(m_terrainSceneActionQueue, {})) Apply(action, *loader);
}

// A tile's wait was measured from where the box was. After a jump farther than the nearest of those distances, as at a
// respawn far away, the tiles around the new place would come only as their waits ran out.
bool TerrainLoaderManager::Jumped(Object& loader, DVec3 center, const RefreshRate& rate) {
  std::erase_if(lastCenters, [](const auto& entry) { return !entry.first; });
  const auto last = std::ranges::find(lastCenters, &loader, [](const auto& entry) { return entry.first.Get(); });
  if (last == lastCenters.end()) {
    lastCenters.emplace_back(&loader, center);
    return false;
  }
  // The new centre is stored whatever the answer, so each step is measured from the previous call:
  // with a `minDistance` of 100, moves of 60 and 60 are no jump, one of 150 is.
  return glm::distance(std::exchange(last->second, center), center) > rate.minDistance;
}

/// `action` is the removal of the form's reference.
void TerrainLoaderManager::Decide(TerrainSceneAction action, TerrainTile::Form& form, bool wanted,
                                  const Object& loader) {
  if (wanted) {
    action.tile->useOriginShift = m_terrainSceneStorage->useOriginShift;
    action.change =
        &form == &action.tile->regular ? ReferenceChange::AddRegularReference : ReferenceChange::AddImpostorReference;
    // A reference already held is not enough when the form is unloaded: the request is queued
    // again.
    if (!form.WantedBy(loader) || form.state == LoadState::unloaded) Enqueue(action);
    return;
  }
  if (form.WantedBy(loader) || form.state == LoadState::loaded) Enqueue(action);
  action.forced = true;
  // This can be a second action for the same tile; both have the same distance, and `Enqueue`
  // keeps them in this order, unforced first.
  if (Expired(*action.tile, form)) Enqueue(action);
}

bool TerrainLoaderManager::Expired(const TerrainTile& tile, const TerrainTile::Form& form) const {
  // Only cached forms expire. With the default 300000 ms, one cached at 1000000 is kept through
  // 1300000 and expires from 1300001; with caching off it expires at once.
  if (form.state != LoadState::cached || (CachingAllowed() && form.cachedTime + m_cacheKeepAliveTime >= Now()))
    return false;
  return tile.Name() != kBunkerTile || !LoadAdditiveScene::IsSceneLoaded(kBunkerScene);
}

void TerrainLoaderManager::Enqueue(TerrainSceneAction action) {
  // Inserting past equal distances keeps the queue sorted and ties in order of arrival: 20 put
  // into 10, 20, 30 goes just before 30.
  const auto place =
      std::ranges::upper_bound(m_terrainSceneActionQueue, action.distance, {}, &TerrainSceneAction::distance);
  m_terrainSceneActionQueue.insert(place, std::move(action));
}

void TerrainLoaderManager::Apply(const TerrainSceneAction& action, Object& loader) const {
  TerrainTile& tile = *action.tile;
  switch (action.change) {
    case ReferenceChange::AddImpostorReference: return tile.AddReference(tile.impostor, loader);
    case ReferenceChange::AddRegularReference: return tile.AddReference(tile.regular, loader);
    case ReferenceChange::RemoveImpostorReference:
      return tile.RemoveReference(tile.impostor, loader, CacheLimit(), action.forced);
    case ReferenceChange::RemoveRegularReference:
      return tile.RemoveReference(tile.regular, loader, CacheLimit(), action.forced);
  }
}

void TerrainLoaderManager::UpdateCaching() {
  for (const auto& tile : AllTiles()) {
    for (TerrainTile::Form* form : {&tile->impostor, &tile->regular}) {
      if (Expired(*tile, *form)) tile->RemoveAllReferences(*form, CacheLimit(), true);
    }
  }
}

void TerrainLoaderManager::StartTrackingProgress() {
  needWait = true;
  curWaitTime = waitTimeUpdate;
  // The loaders ask for their tiles before tracking begins; with nothing wanted, the first count
  // would end the tracking at once.
  for (const Ref<Object>& root : Scenes::Roots()) {
    if (!root) continue;
    for (const Ref<TerrainLoader>& loader : root->GetAllInTree<TerrainLoader>()) {
      if (loader && loader->loadMode == TerrainLoader::LoadMode::runtimeAlways) loader->UpdateTerrains();
    }
  }
  m_progressTrackingRunning = true;
  // The clock starts here, so the hold-back in `Update` counts towards the timeout.
  m_lastLoadingProgressTimeStamp = Now();
  OnLoadProgressStarted();
}

void TerrainLoaderManager::Update() {
  if (needWait && curWaitTime > 0) {
    // Once for each hold-back: a line a frame would drown the server's console.
    if (curWaitTime == waitTimeUpdate) Log::Warning("WAITING");
    curWaitTime -= Clock::Delta();
    return;
  }
  needWait = false;
  if (m_progressTrackingRunning) TrackProgress();
}

void TerrainLoaderManager::TrackProgress() {
  int wanted = 0, there = 0;
  for (const auto& tile : AllTiles()) {
    // Each tile counts once, by its regular form if that is wanted and by its impostor otherwise.
    // Four wanted tiles with three loaded give 0.75.
    const TerrainTile::Form& form = tile->regular.Wanted() ? tile->regular : tile->impostor;
    wanted += form.Wanted();
    there += form.Wanted() && form.state == LoadState::loaded;
  }
  // Ends before the zero is reported; the cleared flag then keeps the timeout branch below from
  // ending it a second time.
  if (wanted == 0) EndTracking();
  const float progress = wanted == 0 ? 0 : static_cast<float>(there) / static_cast<float>(wanted);
  OnLoadProgressUpdated(progress);
  if (progress >= 1) return EndTracking();
  if (std::exchange(m_lastTrackedProgressValue, progress) != progress) {
    m_lastLoadingProgressTimeStamp = Now();
  } else if (m_progressTrackingRunning && IsTimeout()) {
    m_progressTrackingRunning = false;
    Tiles missing = AllTiles();
    std::erase_if(missing, [](const auto& tile) { return !Missing(tile->regular) && !Missing(tile->impostor); });
    OnLoadProgressTimeOut(missing);
    OnLoadProgressEnded();
  }
}

void TerrainLoaderManager::EndTracking() {
  // Cleared before the event, so that a handler may start tracking again without having its flag
  // wiped.
  m_progressTrackingRunning = false;
  OnLoadProgressEnded();
}

void TerrainLoaderManager::SetOrigin(DVec3 origin) {
  const DVec3 change = origin - m_sceneViewOriginLoadingBounds.center;
  if (change == DVec3()) return;
  // Height is left out: going from origin (0, 0, 0) to (1000, 0, 500) takes a member from (1200,
  // 30, 600) to (200, 30, 100).
  const Vec3 offset(change.x, 0, change.z);
  std::erase(originShiftMembers, nullptr);
  std::erase(m_allWorldSpaceParticleSystems, nullptr);
  for (const Ref<Object>& member : originShiftMembers) member->SetPosition(member->Position() - offset);
  for (const Ref<ParticleSystem>& system : m_allWorldSpaceParticleSystems) {
    if (playing) system->MoveParticles(-offset);
  }
  // Set before the refresh, which copies this centre into each due tile's offset; zeroing the
  // waits makes every tile due.
  m_sceneViewOriginLoadingBounds.center = origin;
  for (const auto& tile : AllTiles()) tile->nextUpdateTime = 0;
  RefreshSceneViewLoadingRange();
}

}  // namespace df
