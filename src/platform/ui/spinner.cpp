/*
 * Rolls its object by 320 degrees per second, a full turn in 1.125 seconds, whatever the frame
 * rate.
 */
#include "platform/ui/spinner.h"

namespace df {

REGISTER_COMPONENT(Spinner);

void Spinner::Update() {
  constexpr float kDegreesPerSecond = 320;
  GetObject().SetLocalEuler({0, 0, GetObject().LocalEuler().z - kDegreesPerSecond * Clock::Delta()});
}

}  // namespace df
