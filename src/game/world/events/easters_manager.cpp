#include "game/world/events/easters_manager.h"

#include "game/records/singleton.h"
#include "game/session/network_manager_custom.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/events/slender_guy.h"
#include "platform/core/random.h"

namespace df {
namespace {

constexpr float kCheckPeriod = 30;
constexpr float kSlenderRange = 100;

struct Stand {
  Vec3 position;
  float yaw;
};

/// By `WorldSide`.
const Stand kStands[] = {{{0, 0, 2048}, 0}, {{0, 0, -2048}, 180}, {{2048, 0, 0}, 90}, {{-2048, 0, 0}, -90}};

bool IsSide(int side) { return side >= 0 && side < std::ssize(kStands); }

}  // namespace

REGISTER_COMPONENT(EastersManager);
REGISTER_COMPONENT(Elephants);

void EastersManager::Describe(Type<EastersManager>& type) {
  type.Field("enable", &EastersManager::enable);
  type.Field("chance", &EastersManager::chance);
}

void EastersManager::OnWake() { ClaimInstance(instance, this); }

void EastersManager::OnStart() {
  if (enable && IsServer()) CallEvery("Logic", 0, kCheckPeriod, &EastersManager::SlenderGuyLogic);
}

void EastersManager::SlenderGuyLogic() {
  if (Clock::Now() >= nextSlender && !*SlenderGuy::inGame && RandomFloat(0, 100) <= chance) SpawnSlender();
}

void EastersManager::SpawnSlender() {
  const NetworkManagerCustom& session = **NetworkManagerCustom::Instance;
  if (session.GetPlayersCount() == 0) return;
  const Vec3 away = Vec3(Normalized(PeerRandom().InUnitCircle()).x, 1, 0) * kSlenderRange;
  const Vec3 ground = EnemiesManager::DetectGround(session.GetRandomPlayerPos() + away);
  if (ground == Vec3()) return;
  needRaycast = true;
  NetworkManagerCustom::ServerSpawn(slenderPrefab.Instantiate(ground, {}));
}

void EastersManager::SlenderGone() {
  instance->nextSlender = Clock::Now() + kSlenderPeriod;
  instance->needRaycast = false;
}

void EastersManager::EnableElephant(int side) {
  if (!enable || !IsSide(side) || elephants[side]) return;
  elephants[side] = elephantPrefab.Instantiate(kStands[side].position, FromEuler({0, kStands[side].yaw, 0}));
}

void EastersManager::DisableElephant(int side) {
  if (enable && IsSide(side) && elephants[side]) std::exchange(elephants[side], nullptr)->Destroy();
}

void Elephants::Describe(Type<Elephants>& type) {
  type.Operation("EnableElephant", &Elephants::EnableElephant);
  type.Operation("DisableElephant", &Elephants::DisableElephant);
}

}  // namespace df
