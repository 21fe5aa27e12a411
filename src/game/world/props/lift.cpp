/*
 * Has the server repeat a tween for as long as the lift exists: wait, go to endPos, wait, return.
 * A host runs it too, as only pure clients drop the component.
 */
#include "game/world/props/lift.h"

#include "platform/tween/tween.h"

namespace df {

REGISTER_COMPONENT(Lift);

void Lift::Describe(Type<Lift>& type) {
  type.Field("endPos", &Lift::endPos);
  type.Field("durationTo", &Lift::durationTo);
  type.Field("durationBack", &Lift::durationBack);
  type.Field("delay", &Lift::delay);
  type.Operation("SetEndPosAsCurrent", &Lift::SetEndPosAsCurrent);
}

void Lift::OnStart() {
  if (IsClientOnly()) return Destroy();
  // Read before the first move, as the way back needs it. With the defaults a round takes 8
  // seconds.
  const Vec3 startPos = GetObject().LocalPosition();
  Tweens::Sequence(*this)
      .AppendInterval(delay)
      .Append(Tweens::LocalMove(GetObject(), endPos, durationTo).SetEase(Ease::inOutSine))
      .AppendInterval(delay)
      .Append(Tweens::LocalMove(GetObject(), startPos, durationBack).SetEase(Ease::inOutSine))
      .SetLoops(Tween::kForever);
}

}  // namespace df
