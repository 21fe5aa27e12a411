/*
 * Carries what a preview has found over to the placed mark: the surface tag through MarkedPlank,
 * the second stick's pose through MarkedTripWire. A trip wire's preview wakes with its second
 * stick hidden, FirstPlace hands the build decision to the conditions controller, and the first
 * Set2TripwirePos shows the stick and the wire.
 */
#include "game/building/marks/constr_mark.h"

#include "game/building/marks/constr_render_line.h"
#include "game/building/marks/mark_conditions.h"

namespace df {

REGISTER_COMPONENT(ConstrMark);
REGISTER_COMPONENT(MarkedPlank);
REGISTER_COMPONENT(MarkedTripWire);
REGISTER_COMPONENT(MarkTripWire);

void ConstrMark::Describe(Type<ConstrMark>& type) {
  type.Field("construction", &ConstrMark::construction);
  type.Field("requireMat", &ConstrMark::requireMat);
  type.Field("canPlaceOver", &ConstrMark::canPlaceOver);
  type.Field("isTripwire", &ConstrMark::isTripwire);
  type.Field("tripwire2", &ConstrMark::tripwire2);
  type.Field("isPlank", &ConstrMark::isPlank);
  type.Field("overTag", &ConstrMark::overTag);
}

Object& ConstrMark::PoseObject() const {
  Object* pose = &GetObject();
  // Climbs two parents at most and stops early at a root, so a mark only one level deep gives its
  // parent. Other marks give their own object.
  for (int up = 0; isTripwire && up < 2 && pose->Parent(); ++up) pose = pose->Parent();
  return *pose;
}

void MarkedPlank::Describe(Type<MarkedPlank>& type) { type.Field("constrMark", &MarkedPlank::constrMark); }

void MarkedPlank::SetTag(const std::string& tag) {
  if (constrMark) constrMark->overTag = tag;
}

void MarkedTripWire::Describe(Type<MarkedTripWire>& type) {
  type.Field("tripwire2", &MarkedTripWire::tripwire2);
  type.Field("line", &MarkedTripWire::line);
  type.Field("renLine", &MarkedTripWire::renLine);
}

void MarkedTripWire::SetTransform(Vec3 pos, Quat rot) {
  // The stick is posed before the wire is laid out, because the layout measures between the
  // sticks.
  tripwire2->SetPose(pos, rot);
  tripwire2->SetActive(true);
  line->SetActive(true);
  if (renLine) renLine->SetupLineAndCol();
}

void MarkedTripWire::OnStart() {
  if (renLine) renLine->SetupLineAndCol();
}

void MarkTripWire::Describe(Type<MarkTripWire>& type) {
  type.Field("tripwire2", &MarkTripWire::tripwire2);
  type.Field("line", &MarkTripWire::line);
  type.Field("firstPlaceCondition", &MarkTripWire::firstPlaceCondition);
  type.Field("conditionsController", &MarkTripWire::conditionsController);
}

void MarkTripWire::OnWake() {
  tripwire2->SetActive(false);
  line->SetActive(false);
  // While only the first stick is being placed, its own condition decides canBuild; an enabled
  // controller would overwrite that.
  if (conditionsController) conditionsController->SetEnabled(false);
}

void MarkTripWire::FirstPlace() {
  // As a part of a complex mark the first condition stops writing canBuild and only paints itself,
  // which leaves the decision to the controller enabled below.
  if (firstPlaceCondition) firstPlaceCondition->isComplex = true;
  if (conditionsController) conditionsController->SetEnabled(true);
}

void MarkTripWire::Set2TripwirePos(Vec3 pos) {
  // True only on the first call, so the stick and the wire are shown once and later calls just
  // move the stick.
  if (!std::exchange(placed, true)) {
    tripwire2->SetActive(true);
    line->SetActive(true);
  }
  tripwire2->SetPosition(pos);
}

void MarkTripWire::Set2TripwireRot(Quat rot) { tripwire2->SetRotation(rot); }

}  // namespace df
