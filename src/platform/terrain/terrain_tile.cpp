/*
 * Loads, hides and unloads the two scenes of a tile as loaders come and go. A form goes from
 * unloaded through loading to loaded, may rest as cached, and is unloaded from any of these.
 * `ShowWhatIsDue` then chooses between the regular scene and the impostor. Loads, and unloads that
 * are not urgent, need a loading turn from the host, so a request may have to be repeated.
 */
#include "platform/terrain/terrain_tile.h"

#include "platform/render/graphics.h"
#include "platform/scene/scene.h"
#include "platform/terrain/terrain.h"

namespace df {
namespace {

std::vector<Ref<Object>> RootsOf(const TerrainTile::Form& form) {
  const Ref<Scene> scene = Scenes::Find(form.scene);
  return scene ? scene->Roots() : std::vector<Ref<Object>>();
}

// Only roots that were active are hidden and remembered, so one that was already off stays off
// when the form is shown again.
void SetShown(TerrainTile::Form& form, bool shown) {
  if (shown) {
    for (const Ref<Object>& root : std::exchange(form.hidden, {})) {
      if (root) root->SetActive(true);
    }
    return;
  }
  for (const Ref<Object>& root : RootsOf(form)) {
    if (!root || !root->ActiveSelf()) continue;
    form.hidden.push_back(root);
    root->SetActive(false);
  }
}

// True as well for a scene with no terrain or one that is not found, so `Load` checks afterwards
// that the scene is still there.
bool TerrainsReady(const TerrainTile::Form& form) {
  return std::ranges::all_of(RootsOf(form), [](const Ref<Object>& root) {
    const Terrain* terrain = root->Peek<Terrain>();
    return !terrain || terrain->Ready();
  });
}

}  // namespace

template <>
struct DataCodec<TerrainTile::Form> {
  static void Read(const DataReader& reader, TerrainTile::Form& to) { to.scene = reader.String(); }
};

bool TerrainTile::Form::Wanted() const {
  return std::ranges::any_of(references, [](const Ref<Object>& loader) { return static_cast<bool>(loader); });
}

bool TerrainTile::Form::WantedBy(const Object& loader) const {
  return std::find(references.begin(), references.end(), &loader) != references.end();
}

void TerrainTile::Describe(Type<TerrainTile>& type) {
  type.Field("scene", &TerrainTile::regular);
  type.Field("impostor", &TerrainTile::impostor);
  type.Field("bounds", &TerrainTile::bounds);
}

// The reference is kept even when no turn is free, so a repeated call adds no duplicate and only
// tries the load again.
void TerrainTile::AddReference(Form& form, Object& loader) {
  if (!form.WantedBy(loader)) form.references.emplace_back(loader);
  if (form.state == LoadState::cached) {
    form.state = LoadState::loaded;
    ShowWhatIsDue();
  } else if (form.state == LoadState::unloaded && TerrainHost::Current->TakeLoadingTurn()) {
    loads.Start(Load(&form));
  }
}

// A scene that fails to load stays `loading`: it is reported missing, and is not tried again every frame.
Routine TerrainTile::Load(Form* form) {
  form->state = LoadState::loading;
  // A newly loaded scene has not been shifted yet, so the next `ShiftLoadedTerrain` must apply the
  // whole offset.
  form->placedAgainst = {};
  const Pending<bool> arrival = Scenes::LoadInBackground(form->scene, Scenes::Mode::additive);
  if (!co_await arrival) co_return;
  ShiftLoadedTerrain();
  while (!TerrainsReady(*form)) co_await NextFrame();
  // The form may have been released while this waited; marking it loaded then would claim a scene
  // that is gone.
  if (form->state != LoadState::loading || !Scenes::IsLoaded(form->scene)) co_return;
  form->state = LoadState::loaded;
  ShowWhatIsDue();
}

void TerrainTile::RemoveReference(Form& form, const Object& loader, std::int64_t memoryThreshold, bool forced) {
  std::erase_if(form.references, [&loader](const Ref<Object>& other) { return !other || other == &loader; });
  if (form.references.empty()) Release(form, memoryThreshold, forced);
}

void TerrainTile::RemoveAllReferences(Form& form, std::int64_t memoryThreshold, bool forced) {
  form.references.clear();
  Release(form, memoryThreshold, forced);
}

void TerrainTile::Release(Form& form, std::int64_t memoryThreshold, bool forced) {
  if (form.state == LoadState::unloaded || (form.state == LoadState::cached && !forced)) return;
  // Only a loaded form may linger; one still loading is unloaded at once. A form that may linger
  // but can neither be cached nor get a turn stays loaded without references until a later
  // release.
  const bool mayLinger = !forced && form.state == LoadState::loaded;
  if (mayLinger && TerrainHost::Current->CachingAllowed() && std::cmp_less(Graphics::MemoryInUse(), memoryThreshold)) {
    form.state = LoadState::cached;
    form.cachedTime = TerrainHost::Now();
  } else if (!mayLinger || TerrainHost::Current->TakeLoadingTurn()) {
    form.state = LoadState::unloaded;
    form.hidden.clear();
    Scenes::Unload(form.scene);
  }
  ShowWhatIsDue();
}

void TerrainTile::ShowWhatIsDue() {
  const auto inMemory = [](const Form& form) {
    return form.state == LoadState::loaded || form.state == LoadState::cached;
  };
  // A regular scene that is still loading does not count, so the impostor stays in view until its
  // replacement is ready.
  const bool near = regular.state == LoadState::loaded;
  if (inMemory(regular)) SetShown(regular, near);
  if (inMemory(impostor)) SetShown(impostor, impostor.state == LoadState::loaded && !near);
}

void TerrainTile::ShiftLoadedTerrain() {
  for (Form* form : {&regular, &impostor}) {
    if (!useOriginShift || form->placedAgainst == currentOriginOffset || !Scenes::IsLoaded(form->scene)) continue;
    // Old offset minus new: going from 5000 to 8000 moves the roots by -3000. Height is left
    // alone, and the difference is taken in doubles before it is narrowed.
    const DVec3 shift = std::exchange(form->placedAgainst, currentOriginOffset) - currentOriginOffset;
    for (const Ref<Object>& root : RootsOf(*form)) root->SetPosition(root->Position() + Vec3(shift.x, 0, shift.z));
  }
}

void TerrainTile::ReloadTerrains() const {
  for (const Form* form : {&regular, &impostor}) {
    for (const Ref<Object>& root : RootsOf(*form)) {
      if (const Ref<Terrain> terrain = root->Get<Terrain>()) terrain->Reload();
    }
  }
}

void TerrainSceneStorage::Describe(Type<TerrainSceneStorage>& type) {
  type.Field("terrainLoadingEnabled", &TerrainSceneStorage::terrainLoadingEnabled);
  type.Field("colliderOnlyLoading", &TerrainSceneStorage::colliderOnlyLoading);
  type.Field("useOriginShift", &TerrainSceneStorage::useOriginShift);
  type.Field("tileCount", &TerrainSceneStorage::tileCount);
  type.Field("tileSize", &TerrainSceneStorage::tileSize);
  type.Field("offWhenColliderOnly", &TerrainSceneStorage::offWhenColliderOnly);
  type.Field("tiles", &TerrainSceneStorage::tiles);
}

}  // namespace df
