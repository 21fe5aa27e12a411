/*
 * While enabled, TurnChest hangs on the animator's posed event, so the chest is turned after the
 * clips have set the pose and is not overwritten by them.
 */
#include "game/combat/animation/tors_rotation.h"

#include "platform/animation/animator.h"

namespace df {

REGISTER_COMPONENT(TorsRotation);

void TorsRotation::Describe(Type<TorsRotation>& type) {
  type.Field("target", &TorsRotation::target);
  type.Field("chest", &TorsRotation::chest);
  type.Field("offset", &TorsRotation::offset);
}

void TorsRotation::OnEnable() { Get<Animator>()->posed.Add(this, &TorsRotation::TurnChest); }

void TorsRotation::OnDisable() {
  // The animator may already be gone when the object is torn down, hence the check that OnEnable
  // does without.
  if (const Ref<Animator> anim = Get<Animator>()) anim->posed.Remove(this);
}

void TorsRotation::TurnChest() {
  if (target) chest->SetRotation(LookRotation(target->Position() - chest->Position()) * FromEuler(offset));
}

}  // namespace df
