/*
 * Tracks nearby players on the server and tells a subclass when the zone wakes and sleeps.
 * StartSpawning adds a player and, for the first one, calls PlayersNowHere and starts CheckCor;
 * that routine drops players who are gone or too far, and StopSpawning calls PlayersGone after the
 * last. GetPoint and DetectGround find places to stand.
 */
#include "game/world/spawn_zone.h"

#include "game/player/player_stats.h"
#include "platform/core/random.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kStartDelay = 1;
constexpr float kDeepestGround = 100;
constexpr float kWalkableWithin = 1;

float RandomOffset(float size) {
  const int half = static_cast<int>(size / 2);
  // RandomInt leaves out its upper bound: a size of 10 gives whole offsets from -5 to 4.
  return static_cast<float>(RandomInt(-half, half));
}

}  // namespace

void SpawnZone::Describe(Type<SpawnZone>& type) {
  type.Field("disableSpawn", &SpawnZone::disableSpawn);
  type.Field("mask", &SpawnZone::mask);
  type.Field("despawnDistance", &SpawnZone::despawnDistance);
}

void SpawnZone::OnStart() {
  if (!NetworkComponent::IsServer()) return GetObject().Destroy();
  CallAfter("Begin", kStartDelay, &SpawnZone::Begin);
}

void SpawnZone::Begin() {
  if (!NetworkComponent::IsServer()) return GetObject().Destroy();
  if (disableSpawn) return;
  const Vec3 size = GetObject().Scale();
  pos = Position();
  // A zone of 6 by 8 has an offset of 5, so by default a player is dropped beyond 30 from its
  // centre.
  offset = Length(Vec2(size.x, size.z)) / 2;
  StartLogic();
}

void SpawnZone::StartSpawning(const Ref<PlayerStats>& player) {
  if (!player || std::ranges::count(playersNearby, player)) return;
  const bool first = NoPlayers();
  playersNearby.push_back(player);
  if (!first) return;
  PlayersNowHere();
  checkCor = StartLastingRoutine(CheckCor());
}

void SpawnZone::StopSpawning(int index) {
  playersNearby.erase(playersNearby.begin() + index);
  if (!NoPlayers()) return;
  checkCor.Stop();
  PlayersGone();
}

Routine SpawnZone::CheckCor() {
  while (true) {
    co_await Seconds(RandomFloat(1, 1.5f));
    const FrameJob job("spawn zones' players");
    // Backward, because StopSpawning erases entry i and shifts those after it, which are already
    // checked.
    for (int i = static_cast<int>(playersNearby.size()) - 1; i >= 0; --i) {
      const Ref<PlayerStats>& player = playersNearby[i];
      if (!player || player->despawned || Distance(player->Position(), pos) > despawnDistance + offset) StopSpawning(i);
    }
  }
}

std::optional<Vec3> SpawnZone::GetPoint() const {
  const Vec3 size = GetObject().Scale();
  return DetectGround(Position() + Vec3{RandomOffset(size.x), 0, RandomOffset(size.z)});
}

std::optional<Vec3> SpawnZone::DetectGround(Vec3 point) const {
  if (const std::optional<RayHit> hit = Physics::Raycast(point, kDown, kDeepestGround, mask)) {
    if (const std::optional<Vec3> ground = Navigation::SamplePosition(hit->point, kWalkableWithin)) return ground;
  }
  // Used when the ray hits nothing, or hits ground with nothing walkable near it.
  return Navigation::SamplePosition(point, kWalkableWithin);
}

}  // namespace df
