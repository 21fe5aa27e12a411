#pragma once

#include <vector>

#include "game/records/impact_records.h"
#include "platform/audio/sound.h"
#include "platform/scene/template.h"

namespace df {

/// Shows what a hit leaves behind: dust, blood or wood chips, a bullet hole or a stain, and the sound of the surface.
/// It all comes from pools. Only clients have one.
class ImpactManager final : public Component {
 public:
  using SpawnImpactInfo = df::SpawnImpactInfo;
  using SpawnDecalInfo = df::SpawnDecalInfo;
  using AllDecals = df::AllDecals;

  static inline PeerLocal<Ref<ImpactManager>> _instance;

  static void Describe(Type<ImpactManager>& type);

  void SpawnImpact(const SpawnImpactInfo& impactInfo, bool needHoles);
  void SpawnDecal(const SpawnDecalInfo& decalInfo);

 private:
  /// An object is free while it is inactive.
  using Pool = std::vector<Ref<Object>>;

  void OnWake() override;
  void OnStart() override;

  void ShowEffect(Pool& pool, const Template& source, const SpawnImpactInfo& impactInfo, const LibrarySound& sound);
  void ShowMark(Object& mark, Vec3 point, Vec3 normal, float seconds);
  Object& TakeOrGrow(Pool& pool, const Template& source);
  Object& Grow(Pool& pool, const Template& source);

  /// Null while every stain is in use: their pool does not grow.
  Object* PoolInstantiation() const;
  static Routine ReturnAfter(Ref<Object> used, float seconds);

  Template impactHole;
  Template impactFXDefault, impactFXBlood, impactFXChop;
  Template decalPoopPrefab;
  float despawnDecalPoopTime = 4;
  float despawnImpactHolesTime = 3;
  int poolCountFX = 25;
  int poolCountHole = 25;
  int poolCountChop = 10;
  int poolCountPoop = 10;

  Pool impactFXDefaults, impactFXBloods, impactFXChops;
  Pool impactHoles;
  Pool decalsPoop;
};

}  // namespace df
