// The client's half of the construction service: the placement preview and the one placed mark.

#include "game/building/construct_manager.h"
#include "game/building/marks/constr_mark.h"
#include "game/building/marks/mark_conditions.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/item.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/any_storage.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/world/doors/door.h"
#include "platform/core/clock.h"
#include "platform/input/controls.h"
#include "platform/physics/physics.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kSnapLift = 0.1f;
constexpr float kSnapReach = 0.2f;
constexpr float kRotateSpeed = 60;  // degrees a second
constexpr float kPlankAhead = 3;

using Kind = ConstructionBase::ConstructionType;

// No interface, no attack component and empty hands all give false. PlaceMarked refuses to build
// while this is true, so the same press cannot place a mark with a plan in the hands.
bool PlanInHands() {
  const Ref<PlayerAttack> attack = UIManager::Instance ? UIManager::Instance->PA : nullptr;
  const ItemBase* item = attack ? attack->curBaseItemInHands : nullptr;
  return item && item->type == ItemType::equipment && item->eType == EquipmentType::plan;
}

}  // namespace

void ConstructManager::SetSnapped(bool value) {
  // A plank is left out because PlacePlank works out isSnapped from its own rays each fixed step,
  // and the look ray's answer would overwrite it.
  if (curMarkupId == -1 || IsServerOnly() || !curMarkup || curMarkup->constructionType == Kind::plank) return;
  isSnapped = value;
}

void ConstructManager::WannaMarkup(int id, const ConstructionBase* constr) {
  if (!RequireClient() || !constr) return;
  // Clearing comes before the prefab test, so asking for a construction that lacks its prefabs
  // still ends the running preview. A null `constr` returned earlier and leaves that preview
  // alone.
  if (curMarkupId != -1) ClearMarkup();
  // A construction without its preview or its mark cannot be placed.
  if (!constr->markPrefab || !constr->markPlacedPrefab) return;
  curMarkup = constr;
  curMarkupId = id;
  // Stays false until a condition on the new mark has passed, so a build press before that places
  // nothing.
  canBuild = false;
  curMark = &constr->markPrefab.Instantiate(lookPos, Quat(1, 0, 0, 0));
  if (constr->constructionType == Kind::tripwire) {
    isFirstStage = true;
    tripwire = curMark->GetInTree<MarkTripWire>();
  }
  if (constr->constructionType == Kind::plank) curPlank = curMark->GetInTree<ConstrMarkConditionPlank>();
  if (UIManager::Instance) {
    UIManager::Instance->SetBuildButton(true);
    // Only what stands on the floor turns; the others follow the wall or the view.
    UIManager::Instance->SetBuildTurns(constr->constructionType == Kind::placeFloar);
  }
}

void ConstructManager::Update() {
  if (curMarkupId == -1 || IsServerOnly()) return;
  // The preview went with its scene.
  if (!curMarkup || !curMark) return ClearMarkup();
  // FixedStep is added once, at the first preview, and stays registered between previews; `setted`
  // keeps later ones from adding it again.
  if (!setted) {
    FrameLoop::On(Phase::fixedUpdate).Add(this, &Self::FixedStep);
    setted = true;
  }
  dTime = Clock::Delta();
  needRot = true;
  // Floor pieces and trip wires are posed here every frame. Walls and planks are posed in
  // FixedStep, so their cases only settle whether the turn keys count.
  switch (curMarkup->constructionType) {
    case Kind::tripwire:
      needRot = false;
      PlaceTripWire();
      break;
    case Kind::placeWall: needRot = false; break;
    case Kind::placeFloar: PlaceFloar(); break;
    case Kind::plank: break;
  }
  // Either call may end the preview and drop curMark, so nothing below this may use it.
  if (Controls::Down("bBuild")) {
    PlaceMarked();
  } else if (Controls::Down("bBuildCancel")) {
    ClearMarkup();
  }
  if (!needRot) return;
  // The angle grows by time, not by frames: a 0.02 s frame turns 1.2 degrees. It is not reset by
  // ClearMarkup, so the next floor piece starts at the angle of the last one.
  if (Controls::Held("bBuildRotateR")) rotate += dTime * kRotateSpeed;
  if (Controls::Held("bBuildRotateL")) rotate -= dTime * kRotateSpeed;
}

void ConstructManager::FixedStep() {
  // Needed here as well as in Update, because this step keeps running when no preview does.
  if (curMarkupId == -1 || !curMarkup || !curMark) return;
  if (curMarkup->constructionType == Kind::placeWall) PlaceWall();
  if (curMarkup->constructionType == Kind::plank) PlacePlank();
}

void ConstructManager::PlaceFloar() {
  if (!RequireClient()) return;
  // The position goes first, since CalcSnaps casts from where the mark stands.
  curMark->SetPosition(lookPos);
  Vec3 normal;
  // The turn about the mark's own up is applied first and the tilt onto the surface second, so the
  // mark stays square to a slope at any angle. With no accepted surface it keeps its last
  // rotation.
  if (CalcSnaps(normal, true)) curMark->SetRotation(RotationBetween(kUp, normal) * AngleAxis(rotate, kUp));
}

void ConstructManager::PlaceWall() {
  if (!RequireClient()) return;
  // The look ray's pose is the fallback. An accepted wall then replaces the rotation, so that the
  // mark's forward points into the wall, against its normal.
  curMark->SetPose(lookPos, lookAligmentRot);
  Vec3 normal;
  if (CalcSnaps(normal, false)) curMark->SetRotation(LookRotation(-normal));
}

void ConstructManager::PlaceTripWire() {
  if (!RequireClient()) return;
  // Until the first stick is placed the whole mark moves like a floor piece; afterwards the mark
  // stays put and only the second stick follows the aim.
  if (isFirstStage || !tripwire) return PlaceFloar();
  tripwire->Set2TripwirePos(lookPos);
  Vec3 normal;
  if (CalcSnaps(normal, true)) {
    // The correction is measured from the stick's present up and added to its present rotation, so
    // it shrinks to nothing once the stick is upright on the surface.
    const Quat upright = RotationBetween(tripwire->GetSecondRot() * kUp, normal);
    tripwire->Set2TripwireRot(upright * tripwire->GetSecondRot());
  }
}

void ConstructManager::PlacePlank() {
  if (!RequireClient()) return;
  // The mark must face along the view before GetAutoInfo runs, because the rays start from points
  // on the mark and turn with it.
  curMark->SetRotation(lookAligmentRot);
  isSnapped = false;
  Vec3 pos, localOffset, normal;
  if (curPlank && curPlank->GetAutoInfo(pos, localOffset, normal)) {
    isSnapped = true;
    curMark->SetPose(pos, LookRotation(-normal));
    // Shifts the mark so that the point whose ray hit lies on the surface. The offset is turned by
    // the rotation set just above: unrotated, a hit at (2, 1, 3) with offset (0, 0.5, 0) puts the
    // mark at (2, 0.5, 3).
    curMark->SetPosition(pos - curMark->Rotation() * localOffset);
  } else if (playerCam) {
    curMark->SetPosition(playerCam->Position() + playerCam->Forward() * kPlankAhead);
  }
}

bool ConstructManager::CalcSnaps(Vec3& normal, bool ground) const {
  normal = {};
  const Vec3 direction = ground ? kDown : (playerCam ? playerCam->Forward() : kForward);
  // The start is pulled back 0.1 and the reach is 0.2, so a surface is found from 0.1 before the
  // mark's position to 0.1 past it.
  const Vec3 origin = curMark->Position() + (ground ? kUp * kSnapLift : -direction * kSnapLift);
  const std::optional<RayHit> hit = Physics::Raycast(origin, direction, kSnapReach, QueryFilter::Solids(buildLayers));
  if (!hit) {
    canSnappedBuild = false;
    return false;
  }
  normal = hit->normal;
  const Object& object = hit->GetObject();
  const Ref<ConstrMark> mark = object.GetInParents<ConstrMark>();
  if (mark || object.GetInParents<Item>() || object.GetInParents<Door>() || object.GetInParents<DoorReferrer>() ||
      object.GetInParents<AnyStorage>()) {
    // Items, doors and storages refuse the place, and so does another mark unless it has
    // canPlaceOver; such a mark still has to pass the angle test below.
    if (!mark || !mark->canPlaceOver) {
      canSnappedBuild = false;
      return false;
    }
  }
  const float angle = Angle(hit->normal, kUp);
  const float maxAngle = curMarkup ? curMarkup->maxAngle : 15;
  // A hair of slack, so that an authored slope of exactly the tolerance is not lost to rounding.
  constexpr float kSlack = 0.01f;
  // With a maxAngle of 15, ground may lean up to 15 degrees from level, and a wall's normal may
  // lie between 75 and 105 degrees from up.
  const bool accepted =
      ground ? angle <= maxAngle + kSlack : angle >= 90 - maxAngle - kSlack && angle <= 90 + maxAngle + kSlack;
  // The mark's conditions read this flag when they decide canBuild, so each way out of this method
  // has to write it.
  canSnappedBuild = accepted;
  return accepted;
}

void ConstructManager::PlaceMarked() {
  if (!RequireClient() || curMarkupId == -1 || !curMarkup || !curMark || !canBuild || PlanInHands()) return;
  switch (curMarkup->constructionType) {
    case Kind::placeFloar: CreateMarkup(); break;
    case Kind::placeWall: {
      CreateMarkup();
      // The tag is known only to the preview, so it is copied to the placed mark before
      // ClearMarkup destroys the preview.
      const Ref<ConstrMarkConditionRays> rays = curMark->GetInTree<ConstrMarkConditionRays>();
      const Ref<MarkedPlank> plank = singleMark ? singleMark->GetInTree<MarkedPlank>() : nullptr;
      if (rays && plank) plank->SetTag(rays->overTag);
      break;
    }
    case Kind::tripwire:
      // The first press only fixes the first stick. It returns past ClearMarkup, so the preview
      // lives on for the second press, which places the mark.
      if (isFirstStage) {
        if (tripwire) tripwire->FirstPlace();
        isFirstStage = false;
        return;
      }
      CreateMarkup();
      // CreateMarkup copies the pose of the mark alone, so the second stick's pose is handed over
      // separately.
      if (const Ref<MarkedTripWire> placed = singleMark ? singleMark->GetInTree<MarkedTripWire>() : nullptr;
          placed && tripwire) {
        placed->SetTransform(tripwire->GetSecondPos(), tripwire->GetSecondRot());
      }
      break;
    case Kind::plank: {
      CreateMarkup();
      const Ref<MarkedPlank> plank = singleMark ? singleMark->GetInTree<MarkedPlank>() : nullptr;
      if (plank && curPlank) plank->SetTag(curPlank->overTag);
      break;
    }
  }
  ClearMarkup();
}

void ConstructManager::CreateMarkup() {
  // One placed mark exists at a time: a new one replaces the last. Callers must have checked
  // curMarkup and curMark, as PlaceMarked does.
  if (singleMark) singleMark->Destroy();
  singleMark = &curMarkup->markPlacedPrefab.Instantiate(curMark->Position(), curMark->Rotation());
}

void ConstructManager::ClearMarkup() {
  // Harmless with no preview running. The placed mark is left alone; ClearSingleMark removes that
  // one.
  if (!RequireClient()) return;
  curMarkupId = -1;
  if (curMark) curMark->Destroy();
  curMark = nullptr;
  curMarkup = nullptr;
  curPlank = nullptr;
  tripwire = nullptr;
  isFirstStage = true;
  canBuild = false;
  if (UIManager::Instance) UIManager::Instance->SetBuildButton(false);
}

void ConstructManager::ClearSingleMark() {
  if (!RequireClient()) return;
  if (singleMark) singleMark->Destroy();
  singleMark = nullptr;
}

}  // namespace df
