#pragma once

#include "game/records/item_info.h"
#include "platform/net/network_component.h"

namespace df {

class EnemiesManager;
class EnemiesSoundsSystem;
class EnemiesSpawnZone;
class EnemyAI;
class EnemyAnimation;
class EnemyPhysics;
class EnemyStats;

/// The hub of one pooled enemy: it is spawned, upgraded, stunned, killed and despawned through this, and what befalls
/// it reaches the clients from here.
class EnemyControl final : public NetworkComponent {
 public:
  static void Describe(Type<EnemyControl>& type);

  /// After the object has been spawned on the network.
  void ServerSpawn(int kind, Vec3 position, Quat rotation);

  /// On the server, back to the pool; a client only stops showing it.
  void DeSpawn(bool isDead);

  /// Makes a runner of it, if it can be scared and holds nobody.
  void ServerUpgrageZombie();
  void CustomAiFixedUpdate(bool isPatrol) const;

  /// Fells it for a while. No hit does this.
  void ServerEnemyStunCallback();

  bool IsDead() const;
  void SetDrop(ItemInfoPtr item) { dropItem = std::move(item); }

  /// How far a player has to get for it to give up.
  void SetDistance(float distance) const;

  Ref<EnemyPhysics> enemyPhysics;
  Ref<EnemyAnimation> enemyAnimation;
  Ref<EnemyStats> enemyStats;
  Ref<EnemyAI> enemyAi;
  Ref<EnemiesSoundsSystem> ESS;
  Ref<EnemiesSpawnZone> spawnZone;  ///< may be unloaded before the enemy leaves
  Ref<EnemiesManager> EM;

  Replicated<bool> isSpawned{this, false, &EnemyControl::ClientSpawn};
  Replicated<int> enemyId{this, -1};
  bool canPatrol = true;

 private:
  void OnWake() override;
  void OnStopClient() override;

  void Spawn();
  void ClientSpawn(bool before, bool after, bool asServer);
  void UpgradeZombie() const;
  void ServerPlayHitSoundCallback() { RpcPlayHit(); }
  void ServerEnemyDeathCallback();
  void Death();
  void DropItem();
  Routine DespawnDeathWait();
  void Stun();
  Routine UnStunDelay();
  void UnStunAfterAnimation();

  void OnRpcPlayHit();
  void OnRpcUnStun();

  /// A host has done the step already, as the server.
  template <void (EnemyControl::*step)()>
  void OnRemoteClient() {
    if (!IsServer()) (this->*step)();
  }

  ObserversCall<> RpcPlayHit{this, &EnemyControl::OnRpcPlayHit};
  ObserversCall<> RpcStun{this, &EnemyControl::OnRemoteClient<&EnemyControl::Stun>};
  ObserversCall<> RpcUnStun{this, &EnemyControl::OnRemoteClient<&EnemyControl::OnRpcUnStun>};
  ObserversCall<> RpcUnstunAnimation{this, &EnemyControl::OnRemoteClient<&EnemyControl::UnStunAfterAnimation>};
  ObserversCall<> RpcDeath{this, &EnemyControl::OnRemoteClient<&EnemyControl::Death>};

  ItemInfoPtr dropItem;
  RoutineHandle stunCor;
  RoutineHandle despawnWaitCor;
};

}  // namespace df
