/*
 * Trigger events keep a list of the players inside the zone, and each network tick, while the zone
 * is enabled, tells them whether the light reaches them. Leaving the trigger or switching the zone
 * off sends a last false, so a player does not stay lit by a zone that no longer checks.
 */
#include "game/combat/attachments/flash_light_zone.h"

#include "game/combat/player_attack.h"
#include "game/records/layers.h"
#include "platform/net/network.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr LayerMask kInTheWay =
    LayerMask::Of({Layer::kDefault, Layer::kGround, Layer::kPlayerTrigger, Layer::kBlocksLight});

Ref<PlayerAttack> PlayerOf(const Collider& collider) {
  const Object& object = collider.GetObject();
  return object.Layer() == Layer::kPlayerTrigger && object.Tag() == Tag::kPlayer ? object.Get<PlayerAttack>() : nullptr;
}

}  // namespace

REGISTER_COMPONENT(FlashLightZone);

void FlashLightZone::SetFlashLightZone(bool enable) {
  // Repeating the current state ends here, so the tick handler is not added twice.
  if (std::exchange(zoneEnabled, enable) == enable) return;
  if (const Ref<Collider> trigger = Get<Collider>()) trigger->SetEnabled(enable);
  if (enable) return Network::Tick().Add(this, &FlashLightZone::CheckPlayers);
  Network::Tick().Remove(this);
  // The list is emptied before the calls, so a RemovePlayer during them cannot disturb the loop.
  for (const Ref<PlayerAttack>& player : std::exchange(players, {})) {
    if (player.SameUse() && player->IsSpawned()) player->ServerSetFlashLightZone(*this, false);
  }
}

void FlashLightZone::RemovePlayer(const PlayerAttack& player) { std::erase(players, &player); }

void FlashLightZone::OnTriggerEnter(Collider& other) {
  const Ref<PlayerAttack> player = PlayerOf(other);
  // A zone carried by a player leaves its carrier out, and a player already listed is not added
  // again.
  if (player && !GetObject().IsWithin(player->GetObject()) && std::ranges::count(players, player) == 0) {
    players.push_back(player);
  }
}

void FlashLightZone::OnTriggerExit(Collider& other) {
  const Ref<PlayerAttack> player = PlayerOf(other);
  if (player && std::erase(players, player) > 0) player->ServerSetFlashLightZone(*this, false);
}

void FlashLightZone::CheckPlayers() {
  std::erase_if(players, [](const Ref<PlayerAttack>& player) { return !player.SameUse() || !player->IsSpawned(); });
  for (const Ref<PlayerAttack>& player : players) player->ServerSetFlashLightZone(*this, Reaches(*player));
}

bool FlashLightZone::Reaches(const PlayerAttack& player) const {
  // The player has to be the first thing hit: a wall or another player between gives false, and so
  // does a line that hits nothing. Both ends are raised so that the ground at their feet is not in
  // the way.
  const std::optional<RayHit> hit = Physics::Linecast(Position() + kUp, player.Position() + kUp, kInTheWay);
  return hit && hit->collider->Get<PlayerAttack>() == &player;
}

}  // namespace df
