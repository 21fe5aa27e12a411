/*
 * Turns a share of time into a share of the way with one closed formula per curve.
 */
#include "platform/tween/ease.h"

#include "platform/core/math.h"

namespace df {

float Eased(Ease ease, float time) {
  constexpr float kOvershoot = 1.70158f;
  const float left = 1 - time;
  switch (ease) {
    case Ease::linear: return time;
    case Ease::inQuad: return time * time;
    case Ease::outQuad: return 1 - left * left;
    case Ease::inOutQuad: return time < 0.5f ? 2 * time * time : 1 - 2 * left * left;
    case Ease::outCubic: return 1 - left * left * left;
    case Ease::inOutSine: return (1 - std::cos(kPi * time)) / 2;
    // Goes above 1 once `left` is under 1.70158 / 2.70158, about 0.63, and returns to 1 at the
    // end.
    case Ease::outBack: return 1 + left * left * (kOvershoot - (kOvershoot + 1) * left);
  }
  return time;
}

}  // namespace df
