/*
 * Raises and lowers a gun's sights, while the same request with a melee weapon goes to the
 * throwing pose. WannaZoom flips wantsZoom through SetZoom, which starts one transition for
 * depthCam and one for the player's main camera. wantsZoom changes at once but isZooming only when
 * the weapon transition ends, so a half-finished zoom shows in wantsZoom alone. Only the owner's
 * cameras move; elsewhere the weapon transition just waits as long.
 */
#include "game/combat/player_attack.h"
#include "game/interface/ui_manager.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/player_gestures.h"
#include "game/records/item_base.h"
#include "game/services/simple_save_load.h"
#include "platform/render/camera.h"

namespace df {
namespace {

constexpr float kZoomTime = 0.1f;

Routine MoveFieldOfView(Ref<Camera> camera, float target) {
  // The speed comes from the starting gap, so any change takes about kZoomTime: from 60 to 40 it
  // is 200 a second, or 4 in a frame of 0.02 s.
  const float speed = std::abs(target - camera->fieldOfView) / kZoomTime;
  while (camera->fieldOfView != target) {
    co_await NextFrame();
    camera->fieldOfView = MoveTowards(camera->fieldOfView, target, speed * Clock::Delta());
  }
}

}  // namespace

void PlayerAttack::WannaZoom() {
  if (isReloading || !curBaseItemInHands) return;
  if (curBaseItemInHands->IsGun()) {
    if (!wantsThrow) SetZoom(!wantsZoom);
  } else if (curBaseItemInHands->type == ItemType::melee && !PA->IsAttacking()) {
    WannaThrowState();
  }
}

void PlayerAttack::SetZoom(bool on) {
  // Both item records are read unchecked, so the hands must still hold the item, also when
  // LeavePoses calls this.
  const ItemBase& kind = *curBaseItemInHands;
  const ItemInfoPtr& optic = curModifyItemInHands->opticsOn;
  wantsZoom = on;
  PA->ZoomAnimation(on);
  // A transition that is cut short must not set isZooming after the new one has begun.
  ZoomWepTransitionCor.Stop();
  ZoomWepTransitionCor = StartRoutine(ZoomWepTransition(on, on ? kind.weaponZoom : kUnzoomed));
  ZoomCamTransition(!on ? kUnzoomed : optic ? optic->itemBase->opticsFov : kind.cameraZoom);
}

// Also from the middle of a transition, which must not end after the hands have changed.
void PlayerAttack::LeavePoses() {
  if (wantsZoom) SetZoom(false);
  if (wantsThrow) StartThrowTransition(false);
  inThrowing = false;
}

Routine PlayerAttack::ZoomWepTransition(bool on, float target) {
  if (IsOwner()) {
    co_await MoveFieldOfView(PCC->depthCam, target);
  } else {
    co_await Seconds(kZoomTime);
  }
  isZooming = on;
  if (IsOwner()) Get<PlayerGestures>()->CmdBreakGesture();
  if (IsOwner()) SimpleSaveLoad::Instance->SetSensZoom(on);
  // The hands may have been emptied during the wait, hence the null check.
  if (IsOwner()) UIManager::Instance->SetThrowGunButton(!on && curBaseItemInHands && curBaseItemInHands->IsGun());
}

void PlayerAttack::ZoomCamTransition(float target) {
  ZoomCamTransitionCor.Stop();
  if (IsOwner()) ZoomCamTransitionCor = StartRoutine(MoveFieldOfView(PCC->cam, target));
}

bool PlayerAttack::InTransition() const { return throwStateCor.Running() || ZoomCamTransitionCor.Running(); }

}  // namespace df
