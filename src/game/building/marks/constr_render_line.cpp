/*
 * Stretches a line renderer and a box collider between two objects, so that the wire seen and the
 * wire touched cover the same span. Without manualSetup the layout repeats every fixed step from
 * wake to destruction; with it, the owner calls SetupLineAndCol after moving an end.
 */
#include "game/building/marks/constr_render_line.h"

#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/frame_loop.h"

namespace df {

REGISTER_COMPONENT(ConstrRenderLine);

void ConstrRenderLine::Describe(Type<ConstrRenderLine>& type) {
  type.Field("tripwire1", &ConstrRenderLine::tripwire1);
  type.Field("tripwire2", &ConstrRenderLine::tripwire2);
  type.Field("line", &ConstrRenderLine::line);
  type.Field("col", &ConstrRenderLine::col);
  type.Field("lineOffset", &ConstrRenderLine::lineOffset);
  type.Field("colOffset", &ConstrRenderLine::colOffset);
  type.Field("manualSetup", &ConstrRenderLine::manualSetup);
  type.Field("changeLodByDistance", &ConstrRenderLine::changeLodByDistance);
  type.Field("lodLessHalf", &ConstrRenderLine::lodLessHalf);
  type.Field("lodMoreHalf", &ConstrRenderLine::lodMoreHalf);
  type.Field("maxLen", &ConstrRenderLine::maxLen);
}

void ConstrRenderLine::OnWake() {
  if (manualSetup) return;
  FrameLoop::On(Phase::fixedUpdate).Add(this, &ConstrRenderLine::SetupLineAndCol);
  setted = true;
}

void ConstrRenderLine::OnDestroy() {
  if (std::exchange(setted, false)) FrameLoop::On(Phase::fixedUpdate).Remove(this);
}

void ConstrRenderLine::SetupLineAndCol() {
  if (!tripwire1 || !tripwire2) return;
  const Vec3 first = tripwire1->Position(), second = tripwire2->Position();
  if (line) line->SetPoints({first + kUp * lineOffset, second + kUp * lineOffset});

  const float distance = Distance(first, second);
  if (col) {
    Object& wire = col->GetObject();
    wire.SetPosition((first + second) * 0.5f + kUp * colOffset);
    const Vec3 size = col->Size();
    // Only the depth follows the span; the authored width and height stay.
    col->SetSize({size.x, size.y, distance});
    // The box is centred between the ends, so pointing its depth at the second end covers both.
    // Ends 4 apart give a depth of 4 and a `toward` of length 2.
    const Vec3 toward = second + kUp * colOffset - wire.Position();
    // Ends in the same place give no direction to look along, so the box keeps its rotation.
    if (SquaredLength(toward) > 1e-8f) wire.SetRotation(LookRotation(toward));
  }
  if (changeLodByDistance) {
    // One half is shown at a time: with a maxLen of 15, a span of 7.5 shows lodLessHalf and one of
    // 8 shows lodMoreHalf.
    if (lodLessHalf) lodLessHalf->SetActive(distance <= maxLen * 0.5f);
    if (lodMoreHalf) lodMoreHalf->SetActive(distance > maxLen * 0.5f);
  }
}

}  // namespace df
