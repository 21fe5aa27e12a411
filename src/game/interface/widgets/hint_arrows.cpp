/*
 * Draws the eye with tweens: one class loops a single endless sequence, the other runs a routine
 * over its children while enabled.
 */
#include "game/interface/widgets/hint_arrows.h"

namespace df {

REGISTER_COMPONENT(ArrowBlink);
REGISTER_COMPONENT(BlinkArrows);

void ArrowBlink::Describe(Type<ArrowBlink>& type) {
  type.Field("endPos", &ArrowBlink::endPos);
  type.Field("punchDelay", &ArrowBlink::punchDelay);
  type.Field("punchDuration", &ArrowBlink::punchDuration);
  type.Field("punchVibrato", &ArrowBlink::punchVibrato);
  type.Field("punchElastivity", &ArrowBlink::punchElastivity);
  type.Operation("StopSequence", &ArrowBlink::StopSequence);
}

// With the defaults a loop lasts 2 + 1 + 2 = 5 seconds, so the arrow rests 4 seconds between
// bounces.
void ArrowBlink::OnStart() {
  seq = Tweens::Sequence(*this)
            .AppendInterval(punchDelay)
            .Append(Tweens::PunchPosition(GetObject(), endPos, punchDuration, punchVibrato, punchElastivity))
            .AppendInterval(punchDelay)
            .SetLoops(Tween::kForever);
}

void BlinkArrows::Describe(Type<BlinkArrows>& type) {
  type.Field("punchSize", &BlinkArrows::punchSize);
  type.Field("childDelay", &BlinkArrows::childDelay);
  type.Field("needRepeat", &BlinkArrows::needRepeat);
  type.Field("repeatDelay", &BlinkArrows::repeatDelay);
}

void BlinkArrows::OnDisable() {
  // The routine stops first, or it could start a new pulse after the kill. A killed pulse leaves
  // its child at a passing size, hence the reset.
  StopRoutines();
  for (const Ref<Object>& child : childs) {
    if (!child) continue;
    Tweens::Kill(*child);
    child->SetLocalScale(Vec3(1));
  }
}

Routine BlinkArrows::BlinkCor() {
  do {
    for (const Ref<Object>& child : childs) {
      Tweens::PunchScale(*child, punchSize, 1, 1, 1);
      // Shorter than the one-second pulse by default, so neighbouring pulses overlap.
      co_await Seconds(childDelay);
    }
    co_await Seconds(repeatDelay);
  } while (needRepeat);
}

}  // namespace df
