/*
 * Receives the server's sound calls on each client and hands them to that client's AudioManager,
 * which must have claimed its instance before the first call arrives. Only the handlers that get
 * an ownerNetId leave a client out; grenades, creatures and doors play for every receiver.
 */
#include "game/interface/sound/offscreen_sound_controller.h"

#include "game/interface/sound/audio_manager.h"
#include "game/records/singleton.h"
#include "platform/net/network.h"

namespace df {
namespace {

// Compared on the receiving side, so a call still reaches the owner and is dropped there.
bool IsThisClient(int clientId) { return Network::Client().LocalConnection()->ClientId() == clientId; }

}  // namespace

REGISTER_COMPONENT(OffscreenSoundController);

void OffscreenSoundController::OnWake() { ClaimInstance(_instance, this); }

void OffscreenSoundController::OnRpcPlayWeaponFire(int ownerNetId, int itemID, Vec3 position) {
  if (!IsThisClient(ownerNetId)) AudioManager::_instance->PlayWeaponFire(itemID, position);
}

void OffscreenSoundController::OnRpcPlayGrenadeFire(int itemID, Vec3 position) {
  AudioManager::_instance->PlayWeaponFire(itemID, position);
}

void OffscreenSoundController::OnRpcPlayThrowSound(int ownerNetId, int itemID, Vec3 position) {
  if (!IsThisClient(ownerNetId)) AudioManager::_instance->PlayThrow(itemID, position);
}

void OffscreenSoundController::OnRpcPlayCreature(Vec3 position) { AudioManager::_instance->PlayCreature(position); }

void OffscreenSoundController::OnRpcPlayDoorlock(Vec3 position, int type) {
  AudioManager::_instance->PlayDoorlock(position, type);
}

}  // namespace df
