#pragma once

#include <utility>
#include <vector>

#include "platform/navigation/nav_agent.h"
#include "platform/net/network_component.h"
#include "platform/scene/template.h"

namespace df {

class EnemyControl;
class PlayerControlClient;
class PlayerStats;

/// The server's registry of enemies. Each network tick it steps those that follow someone and those that patrol; it
/// tells them which players are near, and turns them into runners after a noise. Nothing of it is saved.
class EnemiesManager final : public NetworkComponent {
 public:
  static inline PeerLocal<Ref<EnemiesManager>> _instance;

  static void Describe(Type<EnemiesManager>& type);

  /// Noises that come close together are heard in one pass, shortly after the first.
  void ScareZombies(Vec3 position);

  /// Despawns every enemy, and not as a death.
  void ClearAll();

  int GetTotalCount() const { return static_cast<int>(spawnedEnemies.size()); }
  int GetUpdatingCount() const { return static_cast<int>(needToUpdateEnemies.size()); }
  int GetUpdatingPatrolCount() const { return static_cast<int>(needToUpdatePatrolEnemies.size()); }

  void AddNewPlayer(PlayerStats& player);
  void RemovePlayer(const PlayerStats& player);
  std::vector<Ref<Object>> GetAllPlayers() const;

  /// The nearest walkable point, however far; the zero vector when there is none.
  static Vec3 DetectGround(Vec3 position);

  // For the enemies.

  void SpawnEnemy(EnemyControl& enemy, bool canPatrol);
  void DeSpawnEnemy(int id);
  void StartUpdateEnemy(int id);

  /// Takes effect at the next tick, unless the enemy is started again before.
  void StopUpdateEnemy(int id);
  void StartUpdatePatrol(int id);
  void StopUpdatePatrolEnemy(int id);

  /// Whoever is within grabbing reach of an enemy that stands so.
  Ref<PlayerStats> GetClosestPlayer(Vec3 position, Vec3 forward) const;

  Template mainZombie;
  Template hyperZombie;
  float checkNewTargetDelay = 0.5f;  ///< the longest that an enemy goes without judging the distance to its target

 private:
  void OnWake() override;
  void OnStartServer() override;
  void OnStopServer() override;

  void SecondMethod();
  void AskWaysAhead();
  void Step(int id, bool isPatrol) const;
  const Ref<EnemyControl>* Find(int id) const;
  Routine CheckingZones();
  void ReportPlayer(const PlayerControlClient& player);
  void Scare();

  float holdCatchDistance = 0.5f;
  bool scareEnabled = true;
  float scareDistance = 25;
  float scareEveryTime = 0.5f;
  float searchRange = 300;

  // By id, which rises with each spawn, so that the tick's lookups read one short array.
  std::vector<std::pair<int, Ref<EnemyControl>>> spawnedEnemies;
  std::vector<int> needToUpdateEnemies;
  std::vector<int> needToUpdatePatrolEnemies;
  std::vector<int> needToUpdateEnemiesRemove;
  std::vector<NavAgent::Ask> asks;  // room for the searches that the tick will ask for
  int nextZombieId = 0;
  std::vector<Ref<PlayerStats>> playersPS;
  std::vector<Vec3> sourcePos;  // the noises that wait for the next pass
  RoutineHandle checking;
  std::vector<Ref<Component>> nearPlayer, sensedByPlayer;  // room for what `ReportPlayer` finds
};

}  // namespace df
