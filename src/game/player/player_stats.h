#pragma once

#include <string>
#include <vector>

#include "game/player/creature.h"
#include "platform/scene/layer_mask.h"

namespace df {

class BaseZone;
class Damage;
class DayNightManager;
class PlayerAnimations;
class PlayerAttack;
class PlayerControlClient;
class PlayerSoundsSystem;
class PlayerSyncVars;

/// A player's vitals and life cycle, all decided on the server and shown on the owner's screen. A life runs: created or
/// respawned, asleep, standing up, playing, dead, counting down, respawning. A despawn can come at any point.
class PlayerStats final : public Creature {
  using Self = PlayerStats;

 public:
  using DamageType = df::DamageType;

  static void Describe(Type<PlayerStats>& type);

  Command<> CmdSpawn{this, &Self::OnCmdSpawn};
  TargetCall<bool> TargetSpawn{this, &Self::OnTargetSpawn};
  TargetCall<int, int, int, bool> TargetUpdateMainStats{this, &Self::OnTargetUpdateMainStats};
  Command<> CmdGetOutPunch{this, &Self::OnCmdGetOutPunch};
  TargetCall<int> TargetDeath{this, &Self::OnTargetDeath};
  Command<> CmdAdWatched{this, &Self::OnCmdAdWatched};
  Command<> CmdDie{this, &Self::OnCmdDie};
  Command<> CmdRespawn{this, &Self::OnCmdRespawn};
  Command<Vec3, bool> CmdTeleported{this, &Self::OnCmdTeleported};
  ObserversCall<> RpcRespawn{this, &Self::OnRpcRespawn};
  TargetCall<Vec3, Quat> TargetRespawn{this, &Self::OnTargetRespawn};
  Command<> CmdClientBusy{this, &Self::OnCmdClientBusy};
  Command<> CmdClientUnbusy{this, &Self::OnCmdClientUnbusy};
  ObserversCall<> RpcDespawn{this, &Self::OnRpcDespawn};

  Replicated<bool> isDead{this, true};
  Replicated<bool> isStunned{this, false};

  // On the server.

  /// The values that a life starts with; those that are 0 are drawn.
  void ServerPreSpawn(int _health, int _food, int _thirst);
  void ServerDespawn();

  /// Enemies and traps pin the player until all have let go or the player has punched free.
  void HoldPlayer();
  void ReleasePlayer();

  bool IsMaxFood() const { return food == maxFood; }
  void FoodHeal(const ItemBase* item);
  void HealByZone(int val);

  void AddDamageZone(BaseZone& zone);
  void RemoveDamageZone(BaseZone& zone);
  void AddHealingZone(BaseZone& zone);
  void RemoveHealingZone(BaseZone& zone);

  /// Takes the player out of every damage and healing zone.
  void ClearZones();

  /// What the player is doing, which sets how fast hunger and thirst grow. Ignored unless the player is awake.
  void SetWalking(bool val) { isWalking = spawned ? val : isWalking; }
  void SetRunning(bool val) { isRunning = spawned ? val : isRunning; }
  void SetAttaking(bool val) { isAttaking = spawned ? val : isAttaking; }
  bool IsWalking() const { return isWalking; }
  bool IsRunning() const { return isRunning; }
  bool IsAttaking() const { return isAttaking; }

  // On the owner's client.

  /// While a pause or an advertisement may keep the client silent, both sides wait longer for it.
  void ClientBusy();
  void ClientUnbusy();
  void AdsCallback(bool result, const std::string& error);
  void ClientMovementChanged(bool newV);
  void IsHealingChanged(bool newV);

  Ref<PlayerSoundsSystem> PSS;
  Ref<PlayerControlClient> PCC;
  Ref<PlayerAttack> PA;
  Ref<PlayerAnimations> PAnim;
  Ref<PlayerSyncVars> PSV;
  Ref<Damage> mainDamage;  ///< for what hurts the player as a whole

  // For reading; all but the first two are known only to the server and the owner.
  int connectionId = -1;
  bool despawned = true;  ///< the object holds no player
  bool spawned = false;   ///< awake and playing
  bool canMove = false;
  bool inBunker = false;
  int curRespawnTime = 0;
  int food = 0;
  int thirst = 0;  ///< high is good

 private:
  /// Damage that repeats while something is amiss.
  struct DamageTick {
    static void Describe(Type<DamageTick>& type);

    int damage = 0;
    float period = 0;
    double next = 0;
  };

  void OnWake() override;
  void OnStartNetwork() override;
  void OnStopClient() override;
  void OnDestroy() override;
  void Update() override;

  // player_stats_vitals.cpp
  void CheckStats();
  Vec2 DrainSteps() const;
  bool Drain();
  bool RunTick(DamageTick& tick, bool amiss, DamageType kind);
  void SetIsHealing(bool val);
  void SendStats(bool damage);
  void OwnTakeDamageLogick(BodyPart bodyPart, DamageType damageType) override;
  void ServerTakeDamageSound(BodyPart bodyPart, DamageType damageType);
  void OnTargetUpdateMainStats(int newHP, int newFood, int newThirst, bool damage);

  // player_stats.cpp
  void ReadButtons();
  void ShowAd();
  void OnCmdSpawn();
  void OnTargetSpawn(bool what);
  Routine DelaySpawn();
  void SetCanMove(bool val);
  void OnCmdGetOutPunch();
  void OwnStunLogick() override;
  Routine StunDelay();
  void OwnDeathLogick() override;
  void OnTargetDeath(int time);
  Routine RespawnWait(int time);
  void OnCmdDie();
  void OnCmdAdWatched();
  void OnCmdClientBusy();
  void OnCmdClientUnbusy();
  void OnRpcDespawn();

  // player_stats_respawn.cpp
  void OnCmdRespawn();
  Routine ServerRespawn();
  Routine FailCheck();
  void OnRpcRespawn();
  void OnTargetRespawn(Vec3 pos, Quat rot);
  void OnCmdTeleported(Vec3 pos, bool isTo);

  // player_stats_sleep.cpp
  void StartWaitingForTerrain();
  void WaitForTerrainAgain();
  void StopWaitingForTerrain();
  void DelayTracking();
  Routine TimeOutCheck();
  void OnLoadProgressEnded();
  void CheckSleep();
  Routine GroundCheck();
  void Sleep();

  int maxFood = 500;
  int maxThirst = 250;
  int maxOxygen = 100;
  int radiation = 0;
  int bleeding = 0;
  int oxygen = 0;
  DamageTick dmgBleeding{1, 5};
  DamageTick dmgFood{1, 5};
  DamageTick dmgHydration{2, 5};
  DamageTick dmgRadiation{1, 2};
  DamageTick dmgOxygen{2, 2};

  // A counter falls by its step each second (1 at rest); when it runs out, a point goes and it is refilled.
  float defThirstTime = 140, counterThirst = 0;
  float walkThirstStep = 2.8f, runThirstStep = 4.6f, attackThirstStep = 4.6f, walkAttackThirstStep = 5.18f;
  float defFoodTime = 110, counterFood = 0;
  float walkFoodStep = 9.16f, runFoodStep = 13.75f, attackFoodStep = 18.33f, walkAttackFoodStep = 18.33f;
  float defHealingTime = 10, counterHealing = 0;
  bool isWalking = false, isRunning = false, isAttaking = false;

  std::vector<Ref<BaseZone>> damageZones, healingZones;
  float minHealOffset = 2;  // seconds between two heals by zones, however many they are
  double nextHealTime = 0;

  int enemiesHoldingCount = 0;
  float getoutProgress = 0;
  float getoutBack = 0.2f;  // lost each second
  float punchForce = 0.1f;  // gained each press

  bool respawned = false;         // this death's respawn has been accepted
  bool awaitsTeleported = false;  // the owner has been sent somewhere and has not arrived
  RoutineHandle failCheck;

  // The owner's.
  Ref<DayNightManager> DNM;
  float curBlood = 0, needBlood = 0;
  LayerMask terrainLayer;
  bool inStandingUp = false;  // blocks the wake-up button until the countdown has ended
  bool isSleeping = false;
  bool isBusy = false;
  bool firstTime = true;
  RoutineHandle timeOutCor;
  RoutineHandle groundCheck;
  RoutineHandle delaySpawnCor;
};

}  // namespace df
