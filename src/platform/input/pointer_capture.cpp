/*
 * Counts the enabled components of each kind in `Input`, adding on enable and taking back on
 * disable, so that several may overlap.
 */
#include "platform/input/pointer_capture.h"

#include "platform/input/input.h"

namespace df {

REGISTER_COMPONENT(CapturePointer);
REGISTER_COMPONENT(FreePointer);

void CapturePointer::OnEnable() { Input::CountForCapture(1); }
void CapturePointer::OnDisable() { Input::CountForCapture(-1); }
void FreePointer::OnEnable() { Input::CountAgainstCapture(1); }
void FreePointer::OnDisable() { Input::CountAgainstCapture(-1); }

}  // namespace df
