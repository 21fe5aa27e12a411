/*
 * Runs two separate surprises. On the server a repeated check may spawn the apparition, whose end
 * calls `SlenderGone` to set the earliest time of the next one. The giants are plain local
 * objects, raised and removed by side number through `Elephants`, with one reference kept for each
 * side to show whether its figure stands.
 */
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

}  // namespace

REGISTER_COMPONENT(EastersManager);
REGISTER_COMPONENT(Elephants);

void EastersManager::Describe(Type<EastersManager>& type) {
  type.Field("enable", &EastersManager::enable);
  type.Field("chance", &EastersManager::chance);
  type.Field("northPos", &EastersManager::northPos);
  type.Field("northRot", &EastersManager::northRot);
  type.Field("southPos", &EastersManager::southPos);
  type.Field("southRot", &EastersManager::southRot);
  type.Field("eastPos", &EastersManager::eastPos);
  type.Field("eastRot", &EastersManager::eastRot);
  type.Field("westPos", &EastersManager::westPos);
  type.Field("westRot", &EastersManager::westRot);
}

void EastersManager::OnWake() { ClaimInstance(instance, this); }

void EastersManager::OnStart() {
  if (enable && IsServer()) CallEvery("Logic", 0, kCheckPeriod, &EastersManager::SlenderGuyLogic);
}

void EastersManager::SlenderGuyLogic() {
  // At the default chance of 10, about one check in ten passes, which at 30 seconds a check means
  // some five minutes of waiting on average once the rest is over.
  if (Clock::Now() >= nextSlender && !*SlenderGuy::inGame && RandomFloat(0, 100) <= chance) SpawnSlender();
}

void EastersManager::SpawnSlender() {
  const NetworkManagerCustom& session = **NetworkManagerCustom::Instance;
  if (session.GetPlayersCount() == 0) return;
  const Vec3 away = Vec3(Normalized(PeerRandom().InUnitCircle()).x, 1, 0) * kSlenderRange;
  const Vec3 ground = EnemiesManager::DetectGround(session.GetRandomPlayerPos() + away);
  // A zero vector stands for no ground found. `nextSlender` is left as it was, so the next check
  // may try again without a new rest.
  if (ground == Vec3()) return;
  needRaycast = true;
  NetworkManagerCustom::ServerSpawn(slenderPrefab.Instantiate(ground, {}));
}

void EastersManager::SlenderGone() {
  // The rest runs from the end of the apparition, not from its spawn: one that goes at 1000 allows
  // the next from 1600 on, with the default period.
  instance->nextSlender = Clock::Now() + *slenderPeriod;
  instance->needRaycast = false;
}

// The result holds references to the fields, so a caller that changes `figure` changes `nEl` or
// its like, even through a const `Side`. A number outside the enum falls past the switch and gives
// nothing.
std::optional<EastersManager::Side> EastersManager::SideOf(int side) {
  switch (static_cast<WorldSide>(side)) {
    case WorldSide::North: return Side{northPos, northRot, nEl};
    case WorldSide::South: return Side{southPos, southRot, sEl};
    case WorldSide::East: return Side{eastPos, eastRot, eEl};
    case WorldSide::West: return Side{westPos, westRot, wEl};
  }
  return std::nullopt;
}

void EastersManager::EnableElephant(int side) {
  const std::optional<Side> stand = enable ? SideOf(side) : std::nullopt;
  // A figure already standing is kept, so entering a trigger twice does not leave a second one
  // that nobody could remove.
  if (stand && !stand->figure) stand->figure = elephantPrefab.Instantiate(stand->pos, FromEuler(stand->rot));
}

void EastersManager::DisableElephant(int side) {
  const std::optional<Side> stand = enable ? SideOf(side) : std::nullopt;
  // The exchange empties the field as well, which lets the same side be raised again later.
  if (stand && stand->figure) std::exchange(stand->figure, nullptr)->Destroy();
}

void Elephants::Describe(Type<Elephants>& type) {
  type.Operation("EnableElephant", &Elephants::EnableElephant);
  type.Operation("DisableElephant", &Elephants::DisableElephant);
}

}  // namespace df
