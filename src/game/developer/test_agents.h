#pragma once

#include <vector>

#include "platform/scene/template.h"

// A crowd of bare chasers, for trying out navigation under load.

namespace df {

class NavAgent;
class Rigidbody;

class TestAI final : public Component {
 public:
  static void Describe(Type<TestAI>& type) { type.Field("agrDistance", &TestAI::agrDistance); }

  void SetTarget(Object& t);
  void ClearTarget();

  /// Drops a target that is too far from `position`, and otherwise steers after it.
  bool IsCurTargetLost(Vec3 position);
  void ToPool();
  void Spawn();

  bool spawned = false;
  float agrDistance = 20;
  Ref<Object> target;

 private:
  void OnWake() override;
  void CustomFixedUpdate();

  Ref<Rigidbody> rb;
  Ref<NavAgent> agent;
};

/// A pool of `TestAI`s, each of which chases the nearest of "players".
class AIManager final : public Component {
 public:
  static void Describe(Type<AIManager>& type);

  /// A walkable point within the platform's scale around the origin.
  static Vec3 GetRandomPos(const Object& platform);

  void CreatePool();
  void SpawnEnemies();
  void DespawnRandomEnemies();
  void DespawnAll();

  std::vector<Ref<TestAI>> allEnemies;
  std::vector<Ref<TestAI>> spawnedEnemies;

 private:
  void FixedUpdate() override;
  void SpawnEnemy(TestAI& enemy);

  Ref<Object> platform;
  Template aiTemplate;
  int addToPoolCount = 50;
  int spawnCount = 10;
  int despawnCount = 10;
  std::vector<Ref<Object>> players;
};

/// Counts the spawns that a server would make, ten a second, without making any.
class ServerEmulator final : public Component {
 public:
  static inline PeerLocal<int> count{0};

  static void Describe(Type<ServerEmulator>& type);

  void StartSpawn() { spawn = true; }
  Vec3 GetRandomPos() const { return AIManager::GetRandomPos(*platform); }

 private:
  static inline PeerLocal<double> lastTime{0};

  void Update() override;

  int showCount = 0;
  Ref<Object> platform;
  bool spawn = false;
};

}  // namespace df
