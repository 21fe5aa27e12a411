#pragma once

#include <vector>

#include "game/building/building_base.h"

namespace df {

class AudioSource;
class Collider;
class DamageZone;
class HealingZone;

/// A camp fire that anyone can light and put out. While it burns its zones burn whoever steps into the flames and
/// heal those who sit by it, and every minute of burning costs one of its budget; with none left it burns down.
///
/// Slots: bool 0 burning, bool 1 lit at least once, int 0 burning minutes left.
class BuildingCampFire final : public BuildingBase {
  using Self = BuildingCampFire;

 public:
  enum BoolSlot { kBurning, kBurnt };
  enum IntSlot { kMinutesLeft };

  static void Describe(Type<BuildingCampFire>& type);

  std::vector<BuildingAction> GetActions() override;

  bool Burning() const { return Flag(kBurning); }
  int MinutesLeft() const { return Int(0); }
  Ref<HealingZone> Healing() const { return healingZone; }
  Ref<DamageZone> Flames() const { return damageZone; }

  Command<int> CmdFire{this, &Self::OnCmdFire, Sender::anyone};
  Command<int> CmdUnfire{this, &Self::OnCmdUnfire, Sender::anyone};

 protected:
  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation op, int index, bool oldValue, bool newValue, bool asServer) override;
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override;
  void InitSaves() override;
  void SpecificStart() override;
  void SpecificLoad() override {}
  void OnDestroySpecific() override;
  /// A fire that goes lets everyone go from its zones at once, and counts no more.
  void OnMyDestroy() override { OnDestroySpecific(); }

 private:
  void SetFire();
  void SetBurnt();
  void ReleaseZones();

  void OnCmdFire(Connection& sender, int netId);
  void OnCmdUnfire(Connection& sender, int netId);
  Routine Fire(int connId, int netId, bool burn);
  Routine FiringCounter();

  std::vector<Ref<Collider>> triggers;
  Ref<ParticleSystem> fireFX;
  Ref<DamageZone> damageZone;
  Ref<HealingZone> healingZone;
  Ref<AudioSource> AS;
  Ref<Object> lightSource;
  Ref<Object> startModel;
  Ref<Object> burntModel;
  int burningTimeMinutes = 30;
  float fireTime = 5;
  float unfireTime = 3;
  RoutineHandle firingCor;
};

}  // namespace df
