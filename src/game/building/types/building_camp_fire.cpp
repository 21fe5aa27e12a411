/*
 * Runs a fire from two saved flags and a budget of minutes. The burning flag drives the flames,
 * sound, light, triggers and countdown, while the burnt flag, set by the first lighting, picks the
 * model. A player's command becomes a timed action on the server that changes the flags; clients
 * follow through OnBoolsUpdated, and the server calls SetFire itself. When the countdown uses up
 * the last minute, the building is destroyed.
 */
#include "game/building/types/building_camp_fire.h"

#include "game/player/player_control_client.h"
#include "game/records/scene_helpers/trigger_relays.h"
#include "game/world/zones/damage_zone.h"
#include "game/world/zones/healing_zone.h"
#include "platform/audio/audio_source.h"
#include "platform/localization/localization.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace df {

REGISTER_COMPONENT(BuildingCampFire);

void BuildingCampFire::Describe(Type<BuildingCampFire>& type) {
  type.Base<BuildingBase>();
  type.Field("triggers", &Self::triggers);
  type.Field("fireFX", &Self::fireFX);
  type.Field("damageZone", &Self::damageZone);
  type.Field("healingZone", &Self::healingZone);
  type.Field("AS", &Self::AS);
  type.Field("lightSource", &Self::lightSource);
  type.Field("startModel", &Self::startModel);
  type.Field("burntModel", &Self::burntModel);
  type.Field("burningTimeMinutes", &Self::burningTimeMinutes);
  type.Field("fireTime", &Self::fireTime);
  type.Field("unfireTime", &Self::unfireTime);
}

void BuildingCampFire::SpecificInit() {
  InitedBuild();
  InitSaves();
}

void BuildingCampFire::InitSaves() {
  // The order of these calls gives the slots their numbers and has to match BoolSlot: burning
  // first, then burnt.
  boolSaves.Add(false);
  boolSaves.Add(false);
  intSaves.Add(burningTimeMinutes);
}

void BuildingCampFire::SpecificStart() {
  if (!IsServer()) {
    for (const Ref<Collider>& trigger : triggers) {
      if (!trigger) continue;
      // The relay is found through its trigger, so it is destroyed first.
      if (const Ref<TriggerEnter> relay = trigger->Get<TriggerEnter>()) relay->Destroy();
      trigger->Destroy();
    }
  }
  SetFire();
  SetBurnt();
}

void BuildingCampFire::OnDestroySpecific() {
  if (!IsServer()) return;
  ReleaseZones();
  firingCor.Stop();
}

void BuildingCampFire::OnBoolsUpdated(ListOperation, int index, bool, bool, bool asServer) {
  // On the server Fire applies the change itself, once the rest of its state is written.
  if (asServer) return;
  if (index == kBurning) SetFire();
  if (index == kBurnt) SetBurnt();
}

void BuildingCampFire::ReleaseZones() {
  if (damageZone) damageZone->DisableZone();
  if (healingZone) healingZone->DisableZone();
}

// May be called repeatedly with the same state. A host is both server and client and runs both
// halves.
void BuildingCampFire::SetFire() {
  const bool burning = Burning();
  if (IsServer()) {
    for (const Ref<Collider>& trigger : triggers) {
      if (trigger) trigger->SetEnabled(burning);
    }
    // Without the test for a running countdown, a second call would start another one and each
    // minute would cost two. A fire whose flag is already set at the start gets its countdown here
    // as well.
    if (burning && !firingCor.Running() && !IsDestroyed()) firingCor = StartRoutine(FiringCounter());
    if (!burning) ReleaseZones();
  }
  if (IsClient()) {
    if (fireFX) burning ? fireFX->Play() : fireFX->Stop();
    if (AS) burning ? AS->Play() : AS->Stop();
    if (lightSource) lightSource->SetActive(burning);
  }
}

void BuildingCampFire::SetBurnt() {
  const bool burnt = Flag(kBurnt);
  if (startModel) startModel->SetActive(!burnt);
  if (burntModel) burntModel->SetActive(burnt);
}

// A minute is charged once it is over: a budget of 30 lasts 30 waits, and a fire put out after 50
// seconds keeps its minute, since lighting it again starts a new wait. The count is saved after
// each minute except the last, when the building goes instead.
Routine BuildingCampFire::FiringCounter() {
  while (!IsDestroyed()) {
    co_await Seconds(60);
    intSaves.Set(kMinutesLeft, MinutesLeft() - 1);
    if (MinutesLeft() <= 0) {
      // Set ahead of MyDestroy, so that it is already in place when the destruction runs.
      needDestroyFX = true;
      MyDestroy();
      co_return;
    }
    Resave();
  }
}

std::vector<BuildingBase::BuildingAction> BuildingCampFire::GetActions() {
  std::vector<BuildingAction> actions;
  if (Burning()) {
    actions.emplace_back(Localization::Get("UI/GameBuild/PutOutTheFire"),
                         std::function<void(int)>([this](int netId) { CmdUnfire(netId); }), unfireTime, nullptr, 0);
  } else {
    actions.emplace_back(Localization::Get("UI/GameBuild/LightTheFire"),
                         std::function<void(int)>([this](int netId) { CmdFire(netId); }), fireTime, nullptr, 0);
  }
  return actions;
}

void BuildingCampFire::OnCmdFire(Connection& sender, int netId) {
  if (IsBusy()) return;
  StartAction(Fire(sender.ClientId(), netId, true));
}

void BuildingCampFire::OnCmdUnfire(Connection& sender, int netId) {
  if (IsBusy()) return;
  StartAction(Fire(sender.ClientId(), netId, false));
}

// Lighting and putting out share this routine and differ in duration and in the flag they write.
Routine BuildingCampFire::Fire(int connId, int netId, bool burn) {
  return TimedAction(connId, netId, burn ? fireTime : unfireTime, [this, burn](PlayerControlClient& player) {
    boolSaves.Set(kBurning, burn);
    // Not cleared when the fire is put out, so the burnt model stays.
    if (burn) boolSaves.Set(kBurnt, true);
    UpdateDespawnTimer();
    Resave();
    Finish(player);
    // Reads the burning flag, so it has to come after the flag is set.
    SetFire();
    // SetFire starts the countdown but does not stop it; left running, it would go on using up
    // minutes with the fire out.
    if (!burn) firingCor.Stop();
  });
}

}  // namespace df
