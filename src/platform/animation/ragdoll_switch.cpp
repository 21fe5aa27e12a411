/*
 * Passes limbs from the animator to physics and blends them back. While blending, each LateUpdate
 * poses the animation first and lays the fallen pose over it with a shrinking share, until the
 * share reaches 0 and the animator is alone again.
 */
#include "platform/animation/ragdoll_switch.h"

#include "platform/physics/rigidbody.h"

namespace df {

REGISTER_COMPONENT(RagdollSwitch);

void RagdollSwitch::Describe(Type<RagdollSwitch>& type) { type.Field("blendTime", &RagdollSwitch::blendTime); }

void RagdollSwitch::SetRagdolled(bool on) {
  FindLimbs();
  if (on && state != State::ragdolled) GoLimp();
  if (!on && state == State::ragdolled) GetUp();
}

void RagdollSwitch::FindLimbs() {
  // Having the animator means that the limbs are listed too, so a call before OnWake does not list
  // them twice.
  if (animator) return;
  animator = Get<Animator>();
  for (const Ref<Rigidbody>& body : GetObject().GetAllInTree<Rigidbody>()) {
    body->SetKinematic(true);
    limbs.push_back({body});
  }
}

void RagdollSwitch::OnDisable() {
  // LateUpdate would no longer finish the blend, so it ends here.
  if (state == State::blendingBack) Blend(0);
}

void RagdollSwitch::LateUpdate() {
  // With a blendTime of 0.5 and frames of 0.1 s the share runs 1, 0.8, 0.6 and so on.
  if (state == State::blendingBack) Blend(blendTime > 0 ? fallenShare - Clock::Delta() / blendTime : 0);
}

void RagdollSwitch::GoLimp() {
  // The fall starts from the bones as they stand, so a pose still due is applied first.
  animator->EnsurePosed();
  animator->SetEnabled(false);
  for (Limb& limb : limbs) {
    // During a blend the bones hold a mixture, so the animated pose stored earlier is kept.
    if (state == State::animated) {
      limb.animatedPosition = limb.body->GetObject().LocalPosition();
      limb.animatedRotation = limb.body->GetObject().LocalRotation();
    }
    limb.body->SetKinematic(false);
    limb.body->SetUseGravity(true);
  }
  state = State::ragdolled;
}

void RagdollSwitch::GetUp() {
  for (Limb& limb : limbs) {
    const Object& bone = limb.body->GetObject();
    const bool first = &limb == limbs.data();
    limb.fallenPosition = bone.Position();
    limb.fallenRotation = first ? bone.Rotation() : bone.LocalRotation();
    limb.body->SetVelocity({});
    limb.body->SetAngularVelocity({});
    limb.body->SetKinematic(true);
  }
  animator->SetEnabled(true);
  Blend(blendTime > 0 && Running() ? 1 : 0);
}

void RagdollSwitch::Blend(float share) {
  fallenShare = share;
  state = share > 0 ? State::blendingBack : State::animated;

  // Physics and the blend also move what no clip does, so each pose starts from the limbs as they were.
  for (const Limb& limb : limbs) limb.body->GetObject().SetLocalPose(limb.animatedPosition, limb.animatedRotation);
  // The reset above has overwritten the bones, so the animator must pose them anew before the mix.
  animator->poseStale = true;
  animator->EnsurePosed();

  const float eased = glm::smoothstep(0.0f, 1.0f, share);
  for (const Limb& limb : limbs) {
    Object& bone = limb.body->GetObject();
    if (&limb == limbs.data()) {
      bone.SetPosition(Lerp(bone.Position(), limb.fallenPosition, eased));
      bone.SetRotation(Slerp(bone.Rotation(), limb.fallenRotation, eased));
    } else {
      // Only rotation is mixed here; the limb's local position stays as animated, and its place
      // follows from the limbs above.
      bone.SetLocalRotation(Slerp(bone.LocalRotation(), limb.fallenRotation, eased));
    }
  }
}

}  // namespace df
