/*
 * Runs a player's life from spawn through holds, stuns and death to despawn. The server decides:
 * commands from the owner ask, and target calls bring the results back to the owner's screens.
 * ServerPreSpawn fills the values, OnCmdSpawn sets the body moving, and a death starts a countdown
 * that has to reach 0 before the next spawn. On a host both sides share the same fields, so client
 * handlers skip what the server has already done.
 */
#include "game/player/player_stats.h"

#include "game/building/player_craft.h"
#include "game/combat/damage.h"
#include "game/combat/player_attack.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_gestures.h"
#include "game/player/player_info.h"
#include "game/player/player_sensor.h"
#include "game/player/player_sync_vars.h"
#include "game/services/ads/ads_manager.h"
#include "game/session/game_mode_base.h"
#include "game/session/network_manager_custom.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/input/controls.h"
#include "platform/scene/scene.h"
#include "platform/ui/screen_graph.h"

namespace df {
namespace {

constexpr int kSuicideDamage = 200;

NetworkManagerCustom& Session() { return **NetworkManagerCustom::Instance; }

}  // namespace

REGISTER_COMPONENT(PlayerStats);

void PlayerStats::DamageTick::Describe(Type<DamageTick>& type) {
  type.Field("damage", &DamageTick::damage);
  type.Field("period", &DamageTick::period);
}

void PlayerStats::Describe(Type<PlayerStats>& type) {
  type.Base<Creature>();
  type.Field("mainDamage", &Self::mainDamage);
  type.Field("terrainLayer", &Self::terrainLayer);
  type.Field("maxFood", &Self::maxFood);
  type.Field("maxThirst", &Self::maxThirst);
  type.Field("dmgFood", &Self::dmgFood);
  type.Field("dmgHydration", &Self::dmgHydration);
  type.Field("defFoodTime", &Self::defFoodTime);
  type.Field("defThirstTime", &Self::defThirstTime);
  type.Field("defHealingTime", &Self::defHealingTime);
  type.Field("getoutBack", &Self::getoutBack);
  type.Field("punchForce", &Self::punchForce);
}

void PlayerStats::OnWake() {
  PSS = Get<PlayerSoundsSystem>();
  PCC = Get<PlayerControlClient>();
  PA = Get<PlayerAttack>();
  PAnim = Get<PlayerAnimations>();
  PSV = Get<PlayerSyncVars>();
}

void PlayerStats::OnStartNetwork() {
  if (!IsOwner()) return;
  UIManager::Instance->PS = this;
  UIManager::Instance->PAnim = PAnim;
  StartWaitingForTerrain();
  DNM = Scenes::FindComponent<DayNightManager>();
  CallAfter("SetupWater", 0.5f, [this] {
    if (DNM) DNM->SetupWater();
  });
  UIManager::Instance->Respawn();
}

void PlayerStats::OnStopClient() {
  if (IsOwner() && UIManager::Instance) UIManager::Instance->ForgetPlayer();
}

void PlayerStats::OnDestroy() {
  // ServerDespawn sets `despawned`, so only a copy destroyed while still in use saves its player
  // here.
  if (!IsServer() || despawned) return;
  ClearZones();
  if (Owner() && NetworkManagerCustom::Instance) Session().HostSave(*Owner());
}

void PlayerStats::Update() {
  if (IsOwner()) {
    ReadButtons();
    // Moves by at most one unit per second, so a change of 0.5 takes half a second to show.
    if (spawned) UIManager::Instance->SetBlood(curBlood = MoveTowards(curBlood, needBlood, Clock::Delta()));
  }
  if (!IsServer() || !spawned) return;
  CheckStats();
  // Progress towards breaking free drains while the player is held, so punches must add more than
  // is lost between them.
  if (!canMove) getoutProgress = std::max(getoutProgress - getoutBack * Clock::Delta(), 0.f);
}

void PlayerStats::ReadButtons() {
  const bool waiting = !spawned && curRespawnTime == 0;
  // With an ad due, waking up shows it first; a device that is offline spawns without it.
  if (Controls::Clicked("bWakeUp") && waiting && !inStandingUp) {
    (PSV->needWatchAd && Device::IsOnline()) ? ShowAd() : CmdSpawn();
  }
  if (Controls::Clicked("bRespawn") && waiting) CmdRespawn();
  if (Controls::Clicked("bWatchAd")) Device::IsOnline() ? ShowAd() : CmdRespawn();
}

void PlayerStats::ShowAd() {
  ClientBusy();
  UIManager::Instance->SetWaitingForAds(true, "");
  AdsManager::Instance().ShowRewarded("die", [self = Ref(this)](bool result, const std::string& error) {
    // The player may be gone when the ad ends; then only the waiting screen is taken down.
    self.SameUse() ? self->AdsCallback(result, error) : UIManager::Instance->SetWaitingForAds(false, error);
  });
}

void PlayerStats::ServerPreSpawn(int _health, int _food, int _thirst) {
  if (!RequireServer()) return;
  despawned = false;
  // Health below 1 is replaced by a new random amount. For food and thirst exactly 0 means no
  // value, so a saved 0 starts afresh too.
  SpawnWithHealth(_health < 1 ? RandomInt(50, 60) : _health);
  food = _food == 0 ? RandomInt(100, 110) : _food;
  thirst = _thirst == 0 ? RandomInt(70, 80) : _thirst;
  radiation = bleeding = 0;
  oxygen = maxOxygen;
  counterThirst = defThirstTime;
  counterFood = defFoodTime;
  counterHealing = defHealingTime;
  isDead = false;
}

void PlayerStats::OnCmdSpawn() {
  // Checked again here because the button's own conditions were tested only on the client.
  if (curRespawnTime != 0 || spawned || dead) return;
  PAnim->ServerSpawn();
  spawned = true;
  SetCanMove(true);
  enemiesHoldingCount = 0;
  PCC->playerSensor->SetRadius(PlayerSensor::SensorsTypes::standart);
  SendStats(false);
  TargetSpawn(true);
}

void PlayerStats::OnTargetSpawn(bool what) {
  isSleeping = false;
  inStandingUp = true;
  // A host's server side has set this same field before making the call.
  if (!IsServer()) spawned = what;
  if (!what) return PCC->Death();
  ScreenGraph::Send("StandUp");
  if (DNM) DNM->bunkerLight = false;
  if (!delaySpawnCor.Running()) delaySpawnCor = StartRoutine(DelaySpawn());
}

Routine PlayerStats::DelaySpawn() {
  co_await Seconds(PlayerAnimations::kStandUpTime);
  PCC->Spawn();
  ScreenGraph::Send("WakeUp");
}

void PlayerStats::SetCanMove(bool val) {
  if (!RequireServer()) return;
  PSV->canMove = canMove = val;
  // Each change starts the escape from nothing, so a second enemy taking hold undoes the punches
  // so far.
  getoutProgress = 0;
}

void PlayerStats::ClientMovementChanged(bool newV) {
  if (!IsServer()) canMove = newV;
  UIManager::Instance->SetGetout(!newV);
}

void PlayerStats::HoldPlayer() {
  ++enemiesHoldingCount;
  SetCanMove(false);
}

void PlayerStats::ReleasePlayer() {
  // Kept from going below 0, or the next hold would not be counted. With two enemies holding, the
  // first release leaves 1 and the player stays held.
  enemiesHoldingCount = std::max(enemiesHoldingCount - 1, 0);
  if (enemiesHoldingCount == 0 && !dead) SetCanMove(true);
}

void PlayerStats::OnCmdGetOutPunch() {
  if (canMove || !spawned) return;
  getoutProgress += punchForce;
  // With a punchForce of 0.3 and no drain in between, three punches give 0.9 and the fourth frees
  // the player.
  if (getoutProgress < 1) return;
  // Zeroed first, so that ReleasePlayer lets go however many enemies were holding.
  enemiesHoldingCount = 0;
  ReleasePlayer();
}

void PlayerStats::OwnStunLogick() {
  SetCanMove(false);
  PAnim->ServerStun(true);
  PCC->ServerTransform(true);
  StartRoutine(StunDelay());
}

Routine PlayerStats::StunDelay() {
  isStunned = true;
  co_await Seconds(RandomFloat(10, 30));
  PAnim->ServerStun(false);
  PCC->ServerTransform(false);
  // Movement comes back only once the standing-up animation has had its time.
  co_await Seconds(PlayerAnimations::kStandUpTime);
  SetCanMove(true);
  isStunned = false;
}

void PlayerStats::OwnDeathLogick() {
  isDead = true;
  // Saved at the start of the countdown, not at its end; OnCmdAdWatched saves again with the flag
  // off.
  Session().HostDeadSave(Get<PlayerInfo>()->id, true);
  respawned = false;
  SetCanMove(false);
  curRespawnTime = Session().curGameMode->respawnPlayerTime;
  PSV->needWatchAd = true;
  Get<PlayerCraft>()->ServerStopCraft();
  PCC->PI->ServerDie();
  PAnim->ServerDeath();
  Get<PlayerGestures>()->ServerBreakGesture();
  ClearZones();
  StartRoutine(RespawnWait(curRespawnTime));
  TargetDeath(curRespawnTime);
  // Has to precede TargetSpawn, since on a host that handler leaves this field to the server.
  spawned = false;
  PCC->ServerTransform(true);
  TargetSpawn(false);
}

void PlayerStats::OnTargetDeath(int time) {
  UIManager& hub = **UIManager::Instance;
  hub.SetArrows(false);
  ScreenGraph::Send("Death");
  // A host already runs the server's countdown on this field; a second one would take off two each
  // second.
  if (!IsServer()) StartRoutine(RespawnWait(time));
  PA->Death();
  hub.Death();
  // A player killed while standing up must not have DelaySpawn go on to PCC->Spawn.
  delaySpawnCor.Stop();
  StopWaitingForTerrain();
  curBlood = needBlood = 0;
}

Routine PlayerStats::RespawnWait(int time) {
  // The field itself is the counter, which the spawn checks read. A time of 3 shows 3, 2, 1, 0
  // over three seconds, and 0 ends at once.
  for (curRespawnTime = time;; --curRespawnTime) {
    if (IsOwner()) UIManager::Instance->SetRespawnTime(curRespawnTime);
    if (curRespawnTime <= 0) break;
    co_await Seconds(1);
  }
  if (IsServer()) ClearZones();
  // Brings a negative time to 0, because the spawn checks compare with exactly 0.
  curRespawnTime = 0;
  inStandingUp = false;
}

// The qualified call goes straight to Creature's version, past any override.
void PlayerStats::OnCmdDie() { Creature::TakeDamage(kSuicideDamage, DamageType::True, BodyPart::Body); }

void PlayerStats::AdsCallback(bool result, const std::string& error) {
  if (result && RequireClient()) {
    UIManager::Instance->SetWaitingForAds(true, "succes watched");
    CmdAdWatched();
  }
  UIManager::Instance->SetWaitingForAds(false, error);
  // Follows a failed ad too, because ShowAd called ClientBusy before asking for it.
  ClientUnbusy();
}

void PlayerStats::OnCmdAdWatched() {
  PSV->needWatchAd = false;
  if (dead) Session().HostDeadSave(Get<PlayerInfo>()->id, false);
}

void PlayerStats::ClientBusy() {
  // The exchange lets only the first of repeated calls through, so the server hears once of each
  // busy spell; ClientUnbusy mirrors it.
  if (!RequireClient() || std::exchange(isBusy, true)) return;
  CmdClientBusy();
  Session().SetClientMapLoadTimeout(true);
}

void PlayerStats::ClientUnbusy() {
  if (!RequireClient() || !std::exchange(isBusy, false)) return;
  CmdClientUnbusy();
  Session().SetClientMapLoadTimeout(false);
}

void PlayerStats::OnCmdClientBusy() { Session().SetServerMapLoadTimeout(OwnerId(), true); }
void PlayerStats::OnCmdClientUnbusy() { Session().SetServerMapLoadTimeout(OwnerId(), false); }

void PlayerStats::ServerDespawn() {
  DespawnDead();
  RpcDespawn();
  isDead = true;
  isStunned = false;
  despawned = true;
  spawned = canMove = inStandingUp = inBunker = isSleeping = awaitsTeleported = false;
  isWalking = isRunning = isAttaking = false;
  enemiesHoldingCount = curRespawnTime = food = thirst = radiation = bleeding = oxygen = 0;
  curBlood = needBlood = counterFood = counterThirst = counterHealing = 0;
  for (DamageTick* tick : {&dmgBleeding, &dmgFood, &dmgHydration, &dmgRadiation, &dmgOxygen}) tick->next = 0;
  PCC->ServerDespawn();
  PSV->ServerDespawn();
  ClearZones();
  // A countdown or stun still waiting would otherwise wake later and change the fields that were
  // just reset.
  StopRoutines();
  connectionId = -1;
}

void PlayerStats::OnRpcDespawn() { PAnim->ClientDespawn(); }

}  // namespace df
