/*
 * Clip events reach these scripts by name, through the operations that each Describe registers,
 * and are passed on to the player components found from PA. Acts() stands before each handler, so
 * one check decides whether a script does anything. The effect scripts share WeaponFX::Play(),
 * which keeps a small pool of particle systems and reports whether the script acted, so that a
 * derived script can do more on the same event.
 */
#include "game/combat/animation/clip_events.h"

#include "game/combat/player_attack.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/player/player_animations.h"
#include "platform/animation/animator.h"
#include "platform/render/particle_system.h"

namespace df {
namespace {

/// Of the clips in a blend, only the one that weighs most is heard.
constexpr float kLeastStepWeight = 0.5f;

}  // namespace

REGISTER_COMPONENT(ShotEvent);
REGISTER_COMPONENT(WeaponAnimsReceiver);
REGISTER_COMPONENT(PlayFootSteps);
REGISTER_COMPONENT(PlayGunFireFX);
REGISTER_COMPONENT(PlayShellFX);
REGISTER_COMPONENT(PlayRevolverShellFX);
REGISTER_COMPONENT(PlayShotgunShellFX);

void ClipEventScript::Describe(Type<ClipEventScript>& type) {
  type.Field("disableOnHost", &ClipEventScript::disableOnHost);
}

void ClipEventScript::OnWake() { PA = GetObject().GetInParents<PlayerAnimations>(); }

// PA is null when no PlayerAnimations stood above on waking, so this check also guards the
// handlers, which use PA without testing it.
bool ClipEventScript::Acts() const { return PA && (!disableOnHost || NetworkComponent::IsClientOnly()); }

void ShotEvent::Describe(Type<ShotEvent>& type) {
  type.Base<ClipEventScript>();
  type.Operation("PlayShotEvent", &ShotEvent::PlayShotEvent);
  type.Operation("PreThrow", &ShotEvent::PreThrow);
  type.Operation("Throw", &ShotEvent::Throw);
}

void ShotEvent::PlayShotEvent() {
  if (Acts()) PA->Get<PlayerAttack>()->MeleeHit();
}

void ShotEvent::PreThrow() {
  if (Acts()) PA->Get<PlayerAttack>()->PreThrow();
}

void ShotEvent::Throw() {
  if (Acts()) PA->Get<PlayerAttack>()->Throw();
}

void WeaponAnimsReceiver::Describe(Type<WeaponAnimsReceiver>& type) {
  type.Base<ClipEventScript>();
  type.Operation("PlayEmptyEject", &WeaponAnimsReceiver::PlayEmptyEject);
  type.Operation("PlayBulletsEject", &WeaponAnimsReceiver::PlayBulletsEject);
  type.Operation("AppearBox", &WeaponAnimsReceiver::AppearBox);
  type.Operation("DropBox", &WeaponAnimsReceiver::DropBox);
}

void WeaponAnimsReceiver::PlayEmptyEject() {
  if (!Acts()) return;
  PA->ReloadEmptyEject();
  PA->Get<PlayerAttack>()->DropShells();
}

// Unlike PlayEmptyEject, this also asks for a running client, so a dedicated server skips it.
void WeaponAnimsReceiver::PlayBulletsEject() {
  if (Acts() && NetworkComponent::IsClient()) PA->ReloadBulletsEject();
}

void WeaponAnimsReceiver::AppearBox() {
  if (Acts()) PA->Get<PlayerAttack>()->TryEnalbeBox();
}

void WeaponAnimsReceiver::DropBox() {
  if (Acts()) PA->Get<PlayerAttack>()->DropBox();
}

void PlayFootSteps::Describe(Type<PlayFootSteps>& type) {
  type.Base<ClipEventScript>();
  type.Operation("PlayFootStep", &PlayFootSteps::PlayFootStep);
}

void PlayFootSteps::PlayFootStep() {
  // The comparison is strict: of two clips at 0.6 and 0.4 only the first is heard, and at 0.5 each
  // neither is.
  if (Acts() && Get<Animator>()->EventWeight() > kLeastStepWeight) PA->Get<PlayerSoundsSystem>()->PlayFootstepSound();
}

void WeaponFX::Describe(Type<WeaponFX>& type) {
  type.Base<ClipEventScript>();
  type.Field("effect", &WeaponFX::effect);
  type.Field("node", &WeaponFX::node);
}

// The result is true even when no particles appear, as when the weapon lacks the node or all eight
// copies are still playing. PlayGunFirePS relies on this to report the shot to PA regardless.
bool WeaponFX::Play() {
  if (!isEnable || !Acts()) return false;
  // This has to come before the search, which looks into each entry.
  std::erase(pss, nullptr);  // those went with their weapon
  const auto idle = std::ranges::find_if(pss, [](const Ref<ParticleSystem>& ps) { return !ps->IsPlaying(); });
  // A finished copy is used again before another is made; switching its object off and on starts
  // it anew. The node is looked up only when no copy is idle.
  if (idle != pss.end()) {
    (*idle)->GetObject().SetActive(false);
    (*idle)->GetObject().SetActive(true);
  } else if (const Ref<Object> tr = PA->WeaponNode(node); tr && pss.size() < kMostCopies) {
    Object& copy = effect.Instantiate(tr.Get());
    // The node's layer replaces the template's through the whole copy, so the particles stay on
    // the layer of the weapon they belong to.
    copy.SetLayerOfTree(tr->Layer());
    pss.push_back(copy.Get<ParticleSystem>());
  }
  return true;
}

void PlayGunFireFX::Describe(Type<PlayGunFireFX>& type) {
  type.Base<WeaponFX>();
  type.Operation("PlayGunFirePS", &PlayGunFireFX::PlayGunFirePS);
}

void PlayGunFireFX::PlayGunFirePS() {
  if (Play()) PA->SingleShot();
}

void PlayShellFX::Describe(Type<PlayShellFX>& type) {
  type.Base<WeaponFX>();
  type.Operation("PlayShellPS", &PlayShellFX::PlayShellPS);
}

void PlayRevolverShellFX::Describe(Type<PlayRevolverShellFX>& type) {
  type.Base<WeaponFX>();
  type.Operation("PlayRevolverShellPS", &PlayRevolverShellFX::PlayRevolverShellPS);
}

void PlayShotgunShellFX::Describe(Type<PlayShotgunShellFX>& type) {
  type.Base<WeaponFX>();
  type.Operation("PlayShotgunShellPS", &PlayShotgunShellFX::PlayShotgunShellPS);
}

}  // namespace df
