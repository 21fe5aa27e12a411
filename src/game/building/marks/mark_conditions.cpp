/*
 * Decides whether a preview may be built where it stands, and paints it green or red to match.
 * Each fixed step a condition clears its last result and runs its own test, trigger reports then
 * count the colliders inside it, and Update joins the two. A lone condition writes
 * ConstructManager::canBuild itself, while the parts of a complex mark only paint themselves and
 * ConstrComplexConditionController joins them in LateUpdate. PlaceMarked reads that flag, and
 * copies the overTag found by the plank and ray conditions to the placed mark.
 */
#include "game/building/marks/mark_conditions.h"

#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/marks/constr_mark.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/world/doors/door.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kBehindPoint = 0.01f;
constexpr float kAboveGround = 0.05f;
constexpr float kGroundReach = 0.1f;

bool Snapped() { return ConstructManager::Instance && ConstructManager::Instance->IsSnapped(); }

}  // namespace

REGISTER_COMPONENT(ConstrMarkConditionLenght);
REGISTER_COMPONENT(ConstrMarkConditionSimple);
REGISTER_COMPONENT(ConstrMarkConditionPlank);
REGISTER_COMPONENT(ConstrMarkConditionRays);
REGISTER_COMPONENT(ConstrComplexConditionController);

std::optional<RayHit> CastConditionRay(const Object& point, float reach, LayerMask layers) {
  const Vec3 forward = point.Forward();
  // Starting a little behind the point lets a point that lies exactly on a surface still hit it.
  // The reach counts from that start, so 0.2 ends 0.19 past the point.
  return Physics::Raycast(point.Position() - forward * kBehindPoint, forward, reach, QueryFilter::Solids(layers));
}

void ConstrMarkConditionBase::Describe(Type<ConstrMarkConditionBase>& type) {
  type.Field("greenMat", &ConstrMarkConditionBase::greenMat);
  type.Field("redMat", &ConstrMarkConditionBase::redMat);
  type.Field("mr", &ConstrMarkConditionBase::mr);
  type.Field("isLineRenderer", &ConstrMarkConditionBase::isLineRenderer);
  type.Field("lr", &ConstrMarkConditionBase::lr);
  type.Field("rb", &ConstrMarkConditionBase::rb);
  type.Field("onlyTrigger", &ConstrMarkConditionBase::onlyTrigger);
  type.Field("isComplex", &ConstrMarkConditionBase::isComplex);
}

LayerMask ConstrMarkConditionBase::BuildLayers() {
  return ConstructManager::Instance ? ConstructManager::Instance->buildLayers : LayerMask{};
}

void ConstrMarkConditionBase::Paint(bool green) {
  // isLineRenderer chooses between the two renderers; if the chosen one is not set, nothing is
  // painted.
  Renderer* renderer = isLineRenderer ? static_cast<Renderer*>(lr.Get()) : static_cast<Renderer*>(mr.Get());
  if (renderer) renderer->material = green ? greenMat : redMat;
}

void ConstrMarkConditionBase::OnWake() {
  FrameLoop::On(Phase::fixedUpdate).Add(this, &ConstrMarkConditionBase::FixedStep);
  setted = true;
}

void ConstrMarkConditionBase::OnDestroy() {
  FrameLoop::On(Phase::fixedUpdate).Remove(this);
  setted = false;
}

// Runs before the physics step, whose trigger reports then count what is inside.
void ConstrMarkConditionBase::FixedStep() {
  if (!Running()) return;
  colliderPass = true;
  // OnTriggerStay only adds to the count, so without this reset one touch would block the mark for
  // good.
  collidersHitted = 0;
  if (onlyTrigger) {
    // With onlyTrigger no ConditionLogic runs, and the overlap count alone is left to fail the
    // mark.
    conditionPass = true;
  } else {
    ConditionLogic();
  }
}

void ConstrMarkConditionBase::OnTriggerStay(Collider& other) {
  // Colliders outside the build layers may overlap the mark without blocking it.
  if (LayerMaskContains(BuildLayers(), other.GetObject().Layer())) ++collidersHitted;
}

void ConstrMarkConditionBase::Update() {
  // The count lasts until the next fixed step, so frames drawn between two steps keep the same
  // answer.
  if (collidersHitted > 0) colliderPass = false;
  // A part shows its own result only: it can be green while another part keeps the whole mark from
  // being built.
  if (isComplex) return Paint(Passed());
  // Three answers must agree: this condition's own, the snap flag, and the surface test that
  // CalcSnaps or the plank's ConditionLogic leaves in canSnappedBuild.
  ConstructManager::canBuild = Passed() && Snapped() && ConstructManager::canSnappedBuild;
  Paint(ConstructManager::canBuild);
}

void ConstrMarkConditionLenght::Describe(Type<ConstrMarkConditionLenght>& type) {
  type.Base<ConstrMarkConditionBase>();
  type.Field("maxLenght", &ConstrMarkConditionLenght::maxLenght);
  type.Field("firstObj", &ConstrMarkConditionLenght::firstObj);
  type.Field("secondObj", &ConstrMarkConditionLenght::secondObj);
}

void ConstrMarkConditionLenght::ConditionLogic() {
  // A missing end fails, and a length of exactly maxLenght passes.
  conditionPass = firstObj && secondObj && Distance(firstObj->Position(), secondObj->Position()) <= maxLenght;
}

void ConstrMarkConditionSimple::Describe(Type<ConstrMarkConditionSimple>& type) {
  type.Base<ConstrMarkConditionBase>();
}

void ConstrMarkConditionSimple::ConditionLogic() {
  // The ray runs from 0.05 above the object to 0.05 below it, so a stick hanging higher than that
  // over the ground fails.
  conditionPass =
      Physics::Raycast(Position() + kUp * kAboveGround, kDown, kGroundReach, QueryFilter::Solids(BuildLayers()))
          .has_value();
}

void ConstrMarkConditionPlank::RaycastPoint::Describe(Type<RaycastPoint>& type) {
  type.Field("point", &RaycastPoint::point);
  type.Field("mr", &RaycastPoint::mr);
}

void ConstrMarkConditionPlank::RaycastLine::Describe(Type<RaycastLine>& type) {
  type.Field("points", &RaycastLine::points);
}

void ConstrMarkConditionPlank::Describe(Type<ConstrMarkConditionPlank>& type) {
  type.Base<ConstrMarkConditionBase>();
  type.Field("raycastLayers", &ConstrMarkConditionPlank::raycastLayers);
  type.Field("raycastLines", &ConstrMarkConditionPlank::raycastLines);
  type.Field("raycastLengh", &ConstrMarkConditionPlank::raycastLengh);
  type.Field("conditionRaycastLenght", &ConstrMarkConditionPlank::conditionRaycastLenght);
  type.Field("minHittedLines", &ConstrMarkConditionPlank::minHittedLines);
  type.Field("woodTag", &ConstrMarkConditionPlank::woodTag);
}

bool ConstrMarkConditionPlank::RaycastLogic(const RayHit& hit) {
  const Object& object = hit.GetObject();
  // These are refused before the building is asked, so a door inside a building that has
  // canPlaceOver still blocks. What belongs to none of the kinds tested here is accepted.
  if (object.GetInParents<Item>() || object.GetInParents<Door>() || object.GetInParents<DoorReferrer>() ||
      object.GetInParents<AnyStorage>()) {
    return false;
  }
  if (const Ref<BuildingBase> building = object.GetInParents<BuildingBase>()) return building->canPlaceOver;
  if (const Ref<ConstrMark> mark = object.GetInParents<ConstrMark>()) return mark->canPlaceOver;
  return true;
}

void ConstrMarkConditionPlank::ConditionLogic() {
  // PlacePlank does not call CalcSnaps, so for a plank this method sets the surface flag.
  ConstructManager::canSnappedBuild = true;
  conditionPass = false;
  bool stopped = false;
  bool allWood = true;
  int wholeLines = 0;
  for (RaycastLine& line : raycastLines) {
    bool whole = true;
    for (RaycastPoint& point : line.points) {
      point.hit = point.point ? CastConditionRay(*point.point, conditionRaycastLenght, raycastLayers) : std::nullopt;
      // One refused surface ends the whole test. It blocks the build through canSnappedBuild,
      // which canBuild needs whatever the number of whole lines.
      if (point.hit && !RaycastLogic(*point.hit)) {
        stopped = true;
        break;
      }
      // A miss spoils only its own line, and the remaining points are still cast, because each one
      // paints its own marker.
      if (!point.hit) whole = false;
      if (point.hit && point.hit->GetObject().Tag() != woodTag) allWood = false;
    }
    if (whole) ++wholeLines;
    if (stopped) break;
  }
  if (stopped) ConstructManager::canSnappedBuild = false;
  for (const RaycastLine& line : raycastLines) {
    for (const RaycastPoint& point : line.points) {
      // After a refusal every marker turns red, including those whose rays hit.
      if (point.mr) point.mr->material = !stopped && point.hit ? greenMat : redMat;
    }
  }
  // Lines count only when whole: with a minHittedLines of 2, two full lines pass, while three
  // lines that each miss one point do not.
  conditionPass = wholeLines >= minHittedLines;
  // Points that missed have no say in the tag; a single hit on something without woodTag empties
  // it.
  overTag = allWood ? woodTag : "";
}

bool ConstrMarkConditionPlank::GetAutoInfo(Vec3& pos, Vec3& localOffset, Vec3& normal) const {
  pos = localOffset = normal = {};
  for (const RaycastLine& line : raycastLines) {
    for (const RaycastPoint& point : line.points) {
      if (!point.point) continue;
      // The first ray to hit decides, in the order of the lines and their points. It has its own
      // reach, raycastLengh, and does not ask RaycastLogic; whether the surface is allowed is left
      // to ConditionLogic.
      const std::optional<RayHit> hit = Physics::Raycast(point.point->Position(), point.point->Forward(), raycastLengh,
                                                         QueryFilter::Solids(raycastLayers));
      if (!hit) continue;
      pos = hit->point;
      // Kept in this object's space, so that PlacePlank can turn the mark first and still bring
      // this same point onto the hit.
      localOffset = GetObject().ToLocal(point.point->Position());
      normal = hit->normal;
      return true;
    }
  }
  return false;
}

void ConstrMarkConditionRays::Describe(Type<ConstrMarkConditionRays>& type) {
  type.Base<ConstrMarkConditionBase>();
  type.Field("raycastLayers", &ConstrMarkConditionRays::raycastLayers);
  type.Field("raycastPoints", &ConstrMarkConditionRays::raycastPoints);
  type.Field("conditionRaycastLenght", &ConstrMarkConditionRays::conditionRaycastLenght);
  type.Field("woodTag", &ConstrMarkConditionRays::woodTag);
}

void ConstrMarkConditionRays::ConditionLogic() {
  conditionPass = false;
  bool allWood = true;
  for (ConstrMarkConditionPlank::RaycastPoint& point : raycastPoints) {
    point.hit = point.point ? CastConditionRay(*point.point, conditionRaycastLenght, raycastLayers) : std::nullopt;
    // Unlike a plank, every point must hit an allowed surface. The early return leaves
    // conditionPass false and overTag as it was, which does no harm since PlaceMarked copies the
    // tag only when canBuild is set.
    if (!point.hit || !ConstrMarkConditionPlank::RaycastLogic(*point.hit)) return;
    if (point.hit->GetObject().Tag() != woodTag) allWood = false;
  }
  conditionPass = true;
  overTag = allWood ? woodTag : "";
}

void ConstrComplexConditionController::Describe(Type<ConstrComplexConditionController>& type) {
  type.Field("conditions", &ConstrComplexConditionController::conditions);
}

// The conditions' own colliders overlap one another by design.
void ConstrComplexConditionController::OnStart() {
  for (std::size_t a = 0; a < conditions.size(); ++a) {
    // Starting at a + 1 takes each pair once and never a condition with itself: three conditions
    // give 0-1, 0-2 and 1-2. Without this the parts could count each other's colliders as
    // obstacles.
    for (std::size_t b = a + 1; b < conditions.size(); ++b) {
      if (!conditions[a] || !conditions[b]) continue;
      for (const Ref<Collider>& first : conditions[a]->GetObject().GetAllInTree<Collider>()) {
        for (const Ref<Collider>& second : conditions[b]->GetObject().GetAllInTree<Collider>()) {
          Physics::IgnoreCollision(*first, *second);
        }
      }
    }
  }
}

void ConstrComplexConditionController::LateUpdate() {
  // An empty reference in the list fails the whole mark, while an empty list passes. This waits
  // for LateUpdate so that each part's Update has already turned its overlap count into a result.
  conditionsPassed = std::ranges::all_of(
      conditions, [](const Ref<ConstrMarkConditionBase>& condition) { return condition && condition->Passed(); });
  ConstructManager::canBuild = conditionsPassed && Snapped() && ConstructManager::canSnappedBuild;
}

}  // namespace df
