#pragma once

#include <unordered_map>
#include <vector>

#include "game/records/enemy_state.h"
#include "platform/navigation/nav_agent.h"
#include "platform/net/network_component.h"
#include "platform/scene/layer_mask.h"

namespace df {

class EnemyAnimation;
class EnemyControl;
class EnemyStats;
class PlayerSensor;
class PlayerStats;
class UpdatePath;

/// An enemy's mind, which runs only on the server. It chases the first player that it noticed, picks its attack by the
/// distance, forgets whoever gets away, and despawns the enemy once nobody has been near for a while.
class EnemyAI final : public NetworkComponent {
 public:
  static void Describe(Type<EnemyAI>& type);

  // For the registry.

  void CustomFixedUpdate(bool isPatrol);
  /// The search for its target that its next step would ask for, if it would.
  void AskWayAhead(std::vector<NavAgent::Ask>& asks) const;
  void ServerStartFollow(const PlayerSensor& sensor);
  void ServerStopFollow(const PlayerSensor& sensor);

  /// This player is near enough to keep the enemy in the world.
  void StopOOR(const Ref<PlayerStats>& player);

  // For the enemy's other components.

  void SetAgent(float maxSpeed, float stoppingDistance) const;
  void EnablePatrol() const;
  void Stun();
  void UnStun();
  void Trap() const;
  void UnTrap() const;
  void ServerDeath();

  /// Leaves nothing of this life for the next one.
  void Despawn();

  /// One blow, at whatever is in front of it.
  void Attack() const;
  void StartAttack();
  void StopAttack() { attackCor.Stop(); }
  void StartRunAttack();
  void StopRunAttack();
  bool HasHoldedPlayer() const { return playerHolded.SameUse(); }

  float inRangeDistance = 25;  ///< it forgets a player who is farther

 private:
  void OnWake() override;

  void StartFollow(const Ref<PlayerStats>& player);
  void StopFollow(const Ref<PlayerStats>& player);
  void FollowFirst();
  void StopFollowing();
  void GiveUp();
  void StopFighting();

  /// Tells whether anyone is left to follow.
  bool AiDistanceCheck();
  EnemyState WantedState() const;
  void Enter(EnemyState state);
  Routine BaseAttackCor();

  void TryHoldPlayer();
  void TryHoldDelay();
  void ReleasePlayer();

  Routine CheckPlayers();
  void StartOOR();
  Routine OutOfRangeWait();

  LayerMask attackLayers;
  float removeTime = 5;  // for which a report of a near player counts

  Ref<EnemyControl> enemyControl;
  Ref<EnemyStats> enemyStats;
  Ref<EnemyAnimation> enemyAnimation;
  Ref<UpdatePath> UP;
  Ref<NavAgent> agent;

  std::vector<Ref<PlayerStats>> playersInRangePS;  // in the order noticed; the first is the target
  bool needUpdatePath = false;                     // it is following
  double nextTimeToCheck = 0;
  Ref<PlayerStats> playerHolded;
  std::unordered_map<Ref<PlayerStats>, double> playersNearby;  // since when
  RoutineHandle outOfRange, checkPlayers, attackCor, runAttackCor;
};

}  // namespace df
