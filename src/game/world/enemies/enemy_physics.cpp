/*
 * Switches an enemy between its upright body and the ragdoll used for death and stun.
 * PhysicsMainEnable and PhysicsRagdollEnable change the colliders at once and leave the ragdoll to
 * a routine that spans some frames. A dedicated server destroys its ragdoll on waking, so those
 * steps are skipped there.
 */
#include "game/world/enemies/enemy_physics.h"

#include "game/session/network_manager_custom.h"
#include "game/world/enemies/enemy_animation.h"
#include "game/world/enemies/enemy_stats.h"
#include "platform/animation/ragdoll_switch.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace df {
namespace {

constexpr int kFramesToBlendBack = 3;
constexpr float kToppleRate = 2;  // radians a second, backward about the feet

}  // namespace

REGISTER_COMPONENT(EnemyPhysics);

void EnemyPhysics::Describe(Type<EnemyPhysics>& type) {
  type.Field("ragdollObject", &EnemyPhysics::ragdollObject);
  type.Field("cc", &EnemyPhysics::cc);
  type.Field("idleHitBoxes", &EnemyPhysics::idleHitBoxes);
  type.Field("type3AttackHitBoxes", &EnemyPhysics::type3AttackHitBoxes);
}

void EnemyPhysics::OnWake() {
  if (IsServer() && !*NetworkManagerCustom::isHost) ServerRemoveRagdoll();
}

void EnemyPhysics::ServerRemoveRagdoll() {
  if (ragdollObject) std::exchange(ragdollObject, nullptr)->Destroy();
}

// It goes to the pool on its feet, so that its next life does not begin with a glimpse of the corpse.
void EnemyPhysics::OnStopNetwork() {
  if (!ragdollObject || !ragdollObject->ActiveSelf()) return;
  ragdollObject->SetActive(false);
  ragdollObject->Get<RagdollSwitch>()->SetRagdolled(false);
}

void EnemyPhysics::PhysicsMainEnable() {
  cc->SetEnabled(true);
  if (ragdollObject && ragdollObject->ActiveSelf()) SwitchRagdoll(DelayDisable());
  CalculateHitBoxes();
}

void EnemyPhysics::PhysicsRagdollEnable() {
  cc->SetEnabled(false);
  if (ragdollObject) SwitchRagdoll(DelayEnable());
  // Both sets go off, so a fallen enemy cannot be struck through them.
  SetHitBoxes(false, false);
}

void EnemyPhysics::SwitchRagdoll(Routine change) {
  // Ends the opposite change if it is under way; a late DelayDisable would hide a ragdoll that has
  // just been shown.
  StopRoutines();
  StartRoutine(std::move(change));
}

Routine EnemyPhysics::DelayEnable() {
  ragdollObject->SetActive(true);
  const std::string& pose = Get<EnemyAnimation>()->curAnimation;
  if (!pose.empty()) ragdollObject->Get<Animator>()->Play(pose);
  // Gives the animator the rest of the frame to pose the limbs before they go limp.
  co_await EndOfFrame();
  ragdollObject->Get<RagdollSwitch>()->SetRagdolled(true);

  // Left to itself it would only sink to its knees.
  for (const Ref<Rigidbody>& limb : ragdollObject->GetAllInTree<Rigidbody>()) {
    // The speed grows with the height above the feet, as in a stiff fall: a limb at 1.5 gets 2 *
    // 1.5 = 3 backward, one at foot level gets none.
    limb->SetVelocity(-GetObject().Forward() * (kToppleRate * (limb->Position().y - Position().y)));
  }
}

Routine EnemyPhysics::DelayDisable() {
  ragdollObject->Get<RagdollSwitch>()->SetRagdolled(false);
  for (int frame = 0; frame < kFramesToBlendBack; ++frame) co_await EndOfFrame();
  ragdollObject->SetActive(false);
}

void EnemyPhysics::CalculateHitBoxes() const {
  const int kind = Get<EnemyStats>()->zombieType;
  const EnemyState state = Get<EnemyAnimation>()->curState;
  // Kinds below the runner are always upright. The runner is so when idle or attacking, but leans
  // when walking, for example; a kind above it is upright only in Attack.
  const bool upright = kind < ZombieType::kRunner || state == EnemyState::Attack ||
                       (kind == ZombieType::kRunner && state == EnemyState::Idle);
  SetHitBoxes(upright, !upright);
}

void EnemyPhysics::SetHitBoxes(bool upright, bool leaning) const {
  for (const Ref<Collider>& box : idleHitBoxes) box->SetEnabled(upright);
  for (const Ref<Collider>& box : type3AttackHitBoxes) box->SetEnabled(leaning);
}

}  // namespace df
