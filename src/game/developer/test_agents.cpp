/*
 * Stages a crowd of pursuing agents for trying out navigation under load. AIManager fills a pool,
 * moves agents between it and spawnedEnemies, and at each physics step drives the spawned ones
 * towards players in range. TestAI does not update itself: it moves on only through SetTarget and
 * IsCurTargetLost, which AIManager calls. ServerEmulator is separate and merely raises a counter
 * at a steady pace.
 */
#include "game/developer/test_agents.h"

#include "platform/core/random.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/rigidbody.h"

namespace df {
namespace {

const Vec3 kOutOfSight{0, -1000, 0};
constexpr int kDespawnTries = 25;

}  // namespace

REGISTER_COMPONENT(TestAI);
REGISTER_COMPONENT(AIManager);
REGISTER_COMPONENT(ServerEmulator);

void TestAI::OnWake() {
  rb = Get<Rigidbody>();
  agent = Get<NavAgent>();
}

// Enables the agent before giving it a destination, and pursues at once rather than from the next
// step.
void TestAI::SetTarget(Object& t) {
  target = t;
  agent->SetEnabled(true);
  CustomFixedUpdate();
}

void TestAI::ClearTarget() {
  target = nullptr;
  agent->SetEnabled(false);
}

// Needs a target. It is more than a question: it either drops a target that is too far away or
// renews the pursuit of one still in range.
bool TestAI::IsCurTargetLost(Vec3 position) {
  const bool lost = Distance(target->Position(), position) > agrDistance;
  lost ? ClearTarget() : CustomFixedUpdate();
  return lost;
}

void TestAI::CustomFixedUpdate() {
  agent->SetDestination(target->Position());
  // Scaling by the mass makes the extra downward acceleration 10 for any body.
  rb->AddForce(kDown * 10.f * rb->Mass());
}

void TestAI::ToPool() {
  ClearTarget();
  GetObject().SetActive(spawned = false);
}

void TestAI::Spawn() { GetObject().SetActive(spawned = true); }

void AIManager::Describe(Type<AIManager>& type) {
  type.Field("platform", &AIManager::platform);
  type.Field("aiTemplate", &AIManager::aiTemplate);
  type.Field("addToPoolCount", &AIManager::addToPoolCount);
  type.Field("spawnCount", &AIManager::spawnCount);
  type.Field("despawnCount", &AIManager::despawnCount);
  type.Field("players", &AIManager::players);
  type.Operation("CreatePool", &AIManager::CreatePool);
  type.Operation("SpawnEnemies", &AIManager::SpawnEnemies);
  type.Operation("DespawnRandomEnemies", &AIManager::DespawnRandomEnemies);
  type.Operation("DespawnAll", &AIManager::DespawnAll);
}

Vec3 AIManager::GetRandomPos(const Object& platform) {
  const Vec3 half = platform.Scale() * 0.5f;
  const Vec3 above{RandomFloat(-half.x, half.x), platform.Position().y + 20, RandomFloat(-half.z, half.z)};
  // Falls back to the origin when no navigable point is found within 100.
  return Navigation::SamplePosition(above, 100).value_or(Vec3());
}

// Each call adds to the pool. ToPool uses the agent found in OnWake, so waking has to happen
// during Instantiate.
void AIManager::CreatePool() {
  for (int i = 0; i < addToPoolCount; ++i)
    allEnemies.emplace_back(aiTemplate.Instantiate(kOutOfSight, {}).Get<TestAI>())->ToPool();
}

void AIManager::SpawnEnemies() {
  int left = spawnCount;
  for (const Ref<TestAI>& enemy : allEnemies) {
    // The count drops only for free enemies. With a spawnCount of 10 and 4 free, 4 are spawned.
    if (!enemy->spawned && left-- > 0) SpawnEnemy(*enemy);
  }
}

void AIManager::SpawnEnemy(TestAI& enemy) {
  enemy.GetObject().SetPosition(GetRandomPos(*platform));
  enemy.Spawn();
  spawnedEnemies.emplace_back(enemy);
}

void AIManager::DespawnRandomEnemies() {
  for (int i = 0; i < despawnCount && !allEnemies.empty(); ++i) {
    for (int attempt = 0; attempt < kDespawnTries; ++attempt) {
      const Ref<TestAI> enemy = RandomElement(allEnemies);
      // The pick is from the whole pool, so it may be one that is not spawned, which erases
      // nothing and costs a try. With 5 of 50 spawned, a try succeeds one time in ten, and all 25
      // fail about 7% of the time.
      if (std::erase(spawnedEnemies, enemy) == 0) continue;
      enemy->ToPool();
      break;
    }
  }
}

void AIManager::DespawnAll() {
  // The exchange empties the list first, and the loop walks the old contents.
  for (const Ref<TestAI>& enemy : std::exchange(spawnedEnemies, {})) {
    enemy->GetObject().SetPosition(kOutOfSight);
    enemy->ToPool();
  }
}

void AIManager::FixedUpdate() {
  // The search for the nearest below needs at least one player.
  if (players.empty()) return;
  for (const Ref<TestAI>& enemy : spawnedEnemies) {
    // An enemy that loses its target goes on to search in the same step. With an agrDistance of
    // 10, a target at 12 is dropped and another player at 8 is taken at once; one at exactly 10 is
    // both kept and taken.
    if (enemy->target && !enemy->IsCurTargetLost(enemy->Position())) continue;
    const auto distance = [&enemy](const Ref<Object>& player) {
      return Distance(player->Position(), enemy->Position());
    };
    const Ref<Object> nearest = std::ranges::min(players, {}, distance);
    if (distance(nearest) <= enemy->agrDistance) enemy->SetTarget(*nearest);
  }
}

void ServerEmulator::Describe(Type<ServerEmulator>& type) {
  type.Field("showCount", &ServerEmulator::showCount);
  type.Field("platform", &ServerEmulator::platform);
  type.Operation("StartSpawn", &ServerEmulator::StartSpawn);
}

void ServerEmulator::Update() {
  // Lets through one increase per tenth of a second at most, until showCount is reached.
  if (!spawn || count >= showCount || Clock::Now() - lastTime <= 0.1) return;
  lastTime = Clock::Now();
  ++*count;
}

}  // namespace df
