/*
 * Plays one player's footsteps, item sounds and hits. For item sounds the server draws an index
 * and sends only numbers. Each client's handler then looks the clip up in its own AudioManager or
 * item database, so the lists must have the same order on both sides. Footsteps need no call, as
 * each client finds the ground with a ray of its own.
 */
#include "game/interface/sound/player_sounds_system.h"

#include "game/interface/sound/audio_manager.h"
#include "game/interface/sound/sound_choice.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/audio/sound_library.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr float kGroundSearch = 1;  // metres above and below the feet

}  // namespace

REGISTER_COMPONENT(PlayerSoundsSystem);

void PlayerSoundsSystem::Describe(Type<PlayerSoundsSystem>& type) {
  type.Field("footstepLayers", &PlayerSoundsSystem::footstepLayers);
}

// Runs both from OnStartNetwork and as the ordinary start, so it may do only what can be repeated.
void PlayerSoundsSystem::OnStart() {
  AM = *AudioManager::_instance;
  AS = Get<AudioSource>();
}

void PlayerSoundsSystem::PlayFootstepSound() {
  if (IsServerOnly()) return;
  // The ray starts 1 metre above the feet and is 2 metres long: with the feet at height 5 it
  // covers 6 down to 4. Ground farther below, as in a high jump, gives no step.
  const auto ground = Physics::Raycast(Position() + kUp * kGroundSearch, kDown, 2 * kGroundSearch, footstepLayers);
  if (ground) AS->PlayOneShot(AM->GetClipByTag(ground->GetObject().Tag()));
}

void PlayerSoundsSystem::PlayUseSound(const ItemBase* item) {
  if (item->needCustomUseSounds)
    return RpcPlayCustomUseSoundClip(item->itemID, RandomSoundIndex(item->customUseSounds));
  int whatGroup = 0, whatSound = 0;
  // Only the two numbers are wanted here. The returned clip is dropped, since the handler looks it
  // up again.
  AM->GetUseSoundGroupClip(static_cast<int>(item->useSounds), whatGroup, whatSound);
  RpcPlayUseSoundGroupClip(whatGroup, whatSound);
}

void PlayerSoundsSystem::PlayPickupSound(const ItemBase* item) {
  if (item->needCustomPickupSounds) {
    RpcPlayCustomPickupSound(item->itemID, RandomSoundIndex(item->customPickupSounds));
  } else {
    RpcPlayPickupSound(AM->GetPickupClipId());
  }
}

void PlayerSoundsSystem::PlaySoundClip(const LibrarySound& sound) const { SoundLibrary::Play(sound); }

void PlayerSoundsSystem::OnRpcPlayUseSoundGroupClip(int whatFood, int whatSound) {
  AS->PlayOneShot(AM->GetUseSoundGroupClip(whatFood, whatSound));
}

void PlayerSoundsSystem::OnRpcPlayCustomUseSoundClip(int itemID, int whatSound) {
  AS->PlayOneShot(SoundAt(ItemsDatabase::GetItemById(itemID)->customUseSounds, whatSound));
}

void PlayerSoundsSystem::OnRpcPlayPickupSound(int id) { AS->PlayOneShot(AM->GetPickupClip(id)); }

void PlayerSoundsSystem::OnRpcPlayCustomPickupSound(int itemID, int whatSound) {
  AS->PlayOneShot(SoundAt(ItemsDatabase::GetItemById(itemID)->customPickupSounds, whatSound));
}

void PlayerSoundsSystem::OnTargetPlayHit(bool isHead) {
  SoundLibrary::Play({"FX", "hitF"});
  // A hit on the head adds this sound to the ordinary one.
  if (isHead) SoundLibrary::Play({"FX", "hitFC"});
}

void PlayerSoundsSystem::OnTargetPlayFireHit() { SoundLibrary::Play({"FX", "FireHurts"}); }

}  // namespace df
