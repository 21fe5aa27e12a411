/*
 * Plays an enemy's footsteps by the tag of the ground under it, and its cry when hit through the
 * audio manager. Animator events reach the footsteps by way of `PlayFootStepsEnemy`.
 */
#include "game/world/enemies/enemies_sounds_system.h"

#include "game/interface/sound/audio_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/net/network_component.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr float kGroundSearch = 1;
constexpr float kHitSoundGap = 0.5f;

}  // namespace

REGISTER_COMPONENT(EnemiesSoundsSystem);
REGISTER_COMPONENT(PlayFootStepsEnemy);

void EnemiesSoundsSystem::Describe(Type<EnemiesSoundsSystem>& type) {
  type.Field("footstepLayers", &EnemiesSoundsSystem::footstepLayers);
}

void EnemiesSoundsSystem::PlayFootstepSound() const {
  // A server without a client has nobody to hear the step, so it saves the raycast.
  if (NetworkComponent::IsServerOnly()) return;
  const auto ground = Physics::Raycast(Position(), kDown, kGroundSearch, QueryFilter::Solids(footstepLayers));
  if (ground) Get<AudioSource>()->PlayOneShot(AudioManager::_instance->GetClipByTag(ground->GetObject().Tag()));
}

void EnemiesSoundsSystem::PlayHitSound() {
  if (IsCallPending("PlayHitSoundDelay")) return;
  // The empty call is only a timer: after a cry at 0 s, hits before 0.5 s find it pending and stay
  // silent.
  CallAfter("PlayHitSoundDelay", kHitSoundGap, [] {});
  AudioManager::_instance->PlayZombieHitSound(GetObject());
}

void PlayFootStepsEnemy::Describe(Type<PlayFootStepsEnemy>& type) {
  type.Field("ESS", &PlayFootStepsEnemy::ESS);
  type.Operation("PlayFootStep", &PlayFootStepsEnemy::PlayFootStep);
}

}  // namespace df
