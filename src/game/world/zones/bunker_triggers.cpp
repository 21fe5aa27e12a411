/*
 * Two triggers that act on a player's own trigger collider, and on the server only: one flips a
 * flag on his stats as he enters and leaves, the other hands a preset to his sensor.
 */
#include "game/world/zones/bunker_triggers.h"

#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/layers.h"

namespace df {
namespace {

// Null away from the server and for objects without both the player layer and tag, so a caller's
// null test is its server check too.
Ref<PlayerControlClient> ServedPlayerOf(const Collider& collider) {
  const Object& object = collider.GetObject();
  const bool isPlayer = object.Layer() == Layer::kPlayerTrigger && object.Tag() == Tag::kPlayer;
  return isPlayer && NetworkComponent::IsServer() ? object.Get<PlayerControlClient>() : nullptr;
}

}  // namespace

REGISTER_COMPONENT(BunkerReset);
REGISTER_COMPONENT(SensorRadiusChange);

void BunkerReset::OnTriggerEnter(Collider& other) {
  if (const Ref<PlayerControlClient> player = ServedPlayerOf(other)) player->PS->inBunker = true;
}

void BunkerReset::OnTriggerExit(Collider& other) {
  if (const Ref<PlayerControlClient> player = ServedPlayerOf(other)) player->PS->inBunker = false;
}

void SensorRadiusChange::Describe(Type<SensorRadiusChange>& type) {
  type.Field("sensorType", &SensorRadiusChange::sensorType);
}

void SensorRadiusChange::OnStart() {
  // Until this delayed removal runs, a client's copy does nothing on entry, as ServedPlayerOf
  // gives null there.
  CallAfter("LeaveClient", 1, [this] {
    if (!NetworkComponent::IsServer()) Destroy();
  });
}

void SensorRadiusChange::OnTriggerEnter(Collider& other) {
  if (const Ref<PlayerControlClient> player = ServedPlayerOf(other)) player->playerSensor->SetRadius(sensorType);
}

}  // namespace df
