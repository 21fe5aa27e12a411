/*
 * Each hit is matched to a pool and a sound, and a free object is posed, switched on and handed to
 * a routine that later switches it off. The active state is the only record of what is in use, so
 * whoever takes an object must activate it. Pools are filled at the start; those for effects and
 * holes also grow on demand.
 */
#include "game/combat/impact_manager.h"

#include "game/interface/sound/audio_manager.h"
#include "game/records/layers.h"
#include "game/records/singleton.h"
#include "platform/audio/sound_library.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace df {
namespace {

const Vec3 kParkingPlace{0, -1000, 0};
constexpr float kSoundRange = 5;

void PlayAt(const LibrarySound& sound, Vec3 point) {
  const Ref<AudioSource> source = SoundLibrary::PlayAt(sound, point);
  if (!source) return;
  source->minDistance = 1;
  source->maxDistance = kSoundRange;
}

// Takes the first inactive object from the front, or returns null when all are in use.
Object* FirstFree(const std::vector<Ref<Object>>& pool) {
  const auto free = std::ranges::find_if(pool, [](const Ref<Object>& object) { return !object->ActiveSelf(); });
  return free == pool.end() ? nullptr : free->Get();
}

}  // namespace

REGISTER_COMPONENT(ImpactManager);

void ImpactManager::Describe(Type<ImpactManager>& type) {
  type.Field("impactHole", &ImpactManager::impactHole);
  type.Field("impactFXDefault", &ImpactManager::impactFXDefault);
  type.Field("impactFXBlood", &ImpactManager::impactFXBlood);
  type.Field("impactFXChop", &ImpactManager::impactFXChop);
  type.Field("decalPoopPrefab", &ImpactManager::decalPoopPrefab);
  type.Field("despawnDecalPoopTime", &ImpactManager::despawnDecalPoopTime);
  type.Field("despawnImpactHolesTime", &ImpactManager::despawnImpactHolesTime);
  type.Field("poolCountFX", &ImpactManager::poolCountFX);
  type.Field("poolCountHole", &ImpactManager::poolCountHole);
  type.Field("poolCountChop", &ImpactManager::poolCountChop);
  type.Field("poolCountPoop", &ImpactManager::poolCountPoop);
}

void ImpactManager::OnWake() {
  if (ClaimInstance(_instance, this)) GetObject().Persist();
}

void ImpactManager::OnStart() {
  // The count is a size to reach, not a number to add. At zero, effects and holes are still made
  // on first use, but no stain would ever show.
  const auto fill = [this](Pool& pool, const Template& source, int count) {
    while (std::ssize(pool) < count) Grow(pool, source);
  };
  fill(impactFXDefaults, impactFXDefault, poolCountFX);
  fill(impactFXBloods, impactFXBlood, poolCountFX);
  fill(impactHoles, impactHole, poolCountHole);
  fill(impactFXChops, impactFXChop, poolCountChop);
  fill(decalsPoop, decalPoopPrefab, poolCountPoop);
}

void ImpactManager::SpawnImpact(const SpawnImpactInfo& impactInfo, bool needHoles) {
  const AudioManager& AM = **AudioManager::_instance;
  // An override wins over the layer: the hit shows chips, sounds of wood and leaves no hole.
  if (impactInfo.tagOverride != -1) {
    ShowEffect(impactFXChops, impactFXChop, impactInfo, AM.GetRangeImpactClip("Wood"));
  } else if (impactInfo.layer == Layer::kEnemyHitBox || impactInfo.layer == Layer::kPlayerHitBox) {
    ShowEffect(impactFXBloods, impactFXBlood, impactInfo, AM.GetRangeBodyImpactClip(impactInfo.isHead));
  } else {
    ShowEffect(impactFXDefaults, impactFXDefault, impactInfo, AM.GetRangeImpactClip(impactInfo.tag));
    // Only this branch can leave a hole; hits on hit boxes never do.
    if (!needHoles) return;
    ShowMark(TakeOrGrow(impactHoles, impactHole), impactInfo.point, impactInfo.normal, despawnImpactHolesTime);
  }
}

void ImpactManager::SpawnDecal(const SpawnDecalInfo& decalInfo) {
  if (decalInfo.decalId != AllDecals::poop) return;
  PlayAt(AudioManager::_instance->GetImpactFX(static_cast<int>(decalInfo.decalId)), decalInfo.point);
  // The sound above plays even if no stain is free.
  if (Object* stain = PoolInstantiation()) ShowMark(*stain, decalInfo.point, decalInfo.normal, despawnDecalPoopTime);
}

void ImpactManager::ShowEffect(Pool& pool, const Template& source, const SpawnImpactInfo& impactInfo,
                               const LibrarySound& sound) {
  PlayAt(sound, impactInfo.point);
  Object& effect = TakeOrGrow(pool, source);
  // Posed while still inactive, so that it does not show at the parking place first.
  effect.SetPose(impactInfo.point, LookRotation(impactInfo.normal));
  effect.SetActive(true);
  // The particle system's own duration decides when the effect is free again.
  StartRoutine(ReturnAfter(effect, effect.Get<ParticleSystem>()->duration));
}

void ImpactManager::ShowMark(Object& mark, Vec3 point, Vec3 normal, float seconds) {
  mark.Get<Decal>()->Project(point, normal);
  mark.SetActive(true);
  StartRoutine(ReturnAfter(mark, seconds));
}

// The result stays valid when the pool grows, as the vector holds references and not the objects
// themselves.
Object& ImpactManager::TakeOrGrow(Pool& pool, const Template& source) {
  Object* free = FirstFree(pool);
  return free ? *free : Grow(pool, source);
}

Object& ImpactManager::Grow(Pool& pool, const Template& source) {
  Object& made = source.Instantiate(kParkingPlace, {}, &GetObject());
  // Left active, it would count as in use, with no routine to free it.
  made.SetActive(false);
  pool.emplace_back(made);
  return made;
}

Object* ImpactManager::PoolInstantiation() const { return FirstFree(decalsPoop); }

// Takes the reference by value, because the routine outlives the call that starts it.
Routine ImpactManager::ReturnAfter(Ref<Object> used, float seconds) {
  co_await Seconds(seconds);
  // This frees the object. No wait follows before the parking, so it cannot be taken in between
  // and then moved away.
  used->SetActive(false);
  used->SetPose(kParkingPlace, {});
}

}  // namespace df
