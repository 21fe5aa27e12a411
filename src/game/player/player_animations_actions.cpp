/*
 * Plays attacks, reloads, aiming and throws on a player's animators and effects. For attacks and
 * reloads the server plays its own copy first and then sends an RPC, so the other peers repeat it.
 * isFiring makes a repeated start or stop harmless, and reloadCor is both the reload timer and the
 * sign that a reload is under way. Aiming differs: the animation runs wherever it is called, while
 * the laser, camera and crosshair are moved on the owner alone.
 */
#include "game/combat/animation/clip_events.h"
#include "game/combat/animation/weapon_anims.h"
#include "game/combat/player_attack.h"
#include "game/interface/ui_manager.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"

namespace df {
namespace {

constexpr float kZoomTime = 0.1f;
constexpr float kThrowFade = 0.15f;

/// A case may leave the weapon this long after the trigger was let go.
constexpr float kEffectsLinger = 1;

}  // namespace

void PlayerAnimations::ServerFireAnimation() {
  // Testing the flag here, and not just in FireAnimation, keeps a repeated request from sending
  // another RPC.
  if (!RequireServer() || isFiring) return;
  FireAnimation();
  RpcFireAnimation();
}

void PlayerAnimations::ServerStopFireAnimation() {
  if (!RequireServer()) return;
  StopFireAnimation();
  RpcStopFireAnimation();
}

// The owner has played its shot already. By the time that the word comes back it may have stopped, and would fire
// again.
void PlayerAnimations::OnRpcFireAnimation() {
  if (!IsOwner()) FireAnimation();
}

void PlayerAnimations::OnRpcStopFireAnimation() {
  if (!IsOwner()) StopFireAnimation();
}

void PlayerAnimations::FireAnimation() {
  // The order matters: before the spawn the test ends at the first half, so isFiring is not raised
  // for a shot that was not played.
  if (!spawned || std::exchange(isFiring, true)) return;
  // Must be settled before AnimationsEnable, which hands chop to the animator.
  chop = checkChop && canChop;
  if (chop && IsServer()) PA->ServerLinkTree();
  FXEnable(true);
  AnimationsEnable(true);
}

void PlayerAnimations::StopFireAnimation() {
  // A second stop ends here and so does not start another wait for the effects.
  if (!spawned || !std::exchange(isFiring, false)) return;
  AnimationsEnable(false);
  disableFXWaitCor = StartRoutine(DisableFXWait());
}

void PlayerAnimations::AnimationsEnable(bool needEnable) {
  // Cleared before the loop so that Chop goes down with the other flags. The next chop needs
  // checkChop raised again before FireAnimation.
  if (!needEnable) checkChop = chop = false;
  for (const Driven& hands : DrivenHere()) {
    hands.animator.SetBool("Chop", chop);
    hands.animator.SetInt("PistolShotAnim", rndAnim);
    hands.animator.SetBool("Spray", needEnable);
    hands.animator.SetBool("PistolShot", needEnable);
    // The stop can come within the same frame, so the attack has to begin now.
    if (needEnable) hands.animator.Advance(0);
  }
}

void PlayerAnimations::FXEnable(bool needEnable) {
  // Cancels the switch-off left by an earlier stop. With a stop at 0 s and a new shot at 0.5 s,
  // that wait would otherwise cut the effects at 1 s, in the middle of the new attack.
  disableFXWaitCor.Stop();
  for (const Ref<WeaponFX>& effect : effects) {
    if (effect) effect->isEnable = needEnable;
  }
}

Routine PlayerAnimations::DisableFXWait() {
  co_await Seconds(kEffectsLinger);
  // A reload turns the effects on as well, so one in progress keeps them.
  if (!reloadCor.Running()) FXEnable(false);
}

void PlayerAnimations::ServerReloadAnimation() {
  if (!RequireServer()) return;
  // ReloadAnimation refuses while the timer runs, so the server drops the old timer to let a new
  // reload begin.
  reloadCor.Stop();
  ReloadAnimation();
  RpcReloadAnimation();
}

void PlayerAnimations::ReloadAnimation() {
  if (!spawned || !curWep || reloadCor.Running()) return;
  FXEnable(true);
  SetOnBoth("Reload", true);
  reloadCor = StartRoutine(ReloadCor(curWep->item->reloadAnimationTime));
}

// Does nothing but last as long as the reload; its callers look at whether it is still running.
Routine PlayerAnimations::ReloadCor(float seconds) { co_await Seconds(seconds); }

void PlayerAnimations::SingleShot() const {
  if (curWepAnim) curWepAnim->Fire();
}

void PlayerAnimations::ReloadEmptyEject() const {
  if (curWepAnim) curWepAnim->ReloadEmptyEject();
}

void PlayerAnimations::ReloadBulletsEject() const {
  if (curWepAnim) curWepAnim->ReloadBulletsEject();
  // The ammunition is dropped even when the weapon has no animation component.
  PA->DropAmmo();
}

void PlayerAnimations::ReloadCount(int count) const {
  if (curWepAnim) curWepAnim->Reload(count);
}

void PlayerAnimations::ServerToInsta() {
  if (!RequireServer()) return;
  ToInsta();
  RpcToInsta();
}

void PlayerAnimations::ServerFromInsta() {
  if (!RequireServer()) return;
  FromInsta();
  RpcFromInsta();
}

void PlayerAnimations::ServerHideCurWep() {
  if (!RequireServer()) return;
  HideCurWep();
  RpcHideCurWep();
}

void PlayerAnimations::ZoomAnimation(bool what) {
  if (!spawned) return;
  SetOnBoth("Zoom", what);
  if (!IsOwner()) return;
  // A quick zoom in and out would otherwise leave the delayed call to put the laser in its zoomed
  // place afterwards.
  CancelCall("SetLaserDelay");
  what ? CallAfter("SetLaserDelay", kZoomTime, &Self::SetLaserDelay) : SetLaser(PA->IsLaserOn(), false);

  zoomCor.Stop();
  // Without an optic the camera stays where it is; the pose and the laser have been dealt with
  // already.
  if (!curWep || !PA->curModifyItemInHands || !PA->curModifyItemInHands->opticsOn) return;
  const ItemBase* optic = PA->curModifyItemInHands->opticsOn->itemBase;
  // May be the end of the map, for an optic that this weapon has no offset for. It is read only
  // after the test below.
  const auto offset = curWep->opticsCamOffset.find(optic->attachOptics.bits);
  if (!what) {
    zoomCor = StartRoutine(ZoomCor(RestCamOffset(), nullptr));
  } else if (offset != curWep->opticsCamOffset.end()) {
    zoomCor = StartRoutine(ZoomCor(offset->second, optic));
  }
}

Routine PlayerAnimations::ZoomCor(Vec3 target, const ItemBase* optic) {
  const Vec3 start = wepCamTr->LocalPosition();
  bool switched = false;
  for (float time = 0; time < kZoomTime;) {
    // Time is added before the move, so the last pass has reached the full 0.1 s and the switch
    // below happens even if one long frame covers it all. With frames of 0.04 s, time goes 0.04,
    // 0.08, 0.12, and the view switches on the second, the first past 0.05.
    time += Clock::Delta();
    wepCamTr->SetLocalPosition(Lerp(start, target, time / kZoomTime));
    if (time > kZoomTime / 2 && !std::exchange(switched, true)) LookThrough(optic);
    co_await NextFrame();
  }
}

void PlayerAnimations::LookThrough(const ItemBase* optic) const {
  if (UIManager::Instance) UIManager::Instance->SetZoomCrosshair(optic != nullptr, optic);
  // A null optic must be tested first, as the second half reads it. Closed optics hide the arms'
  // camera.
  PCC->depthCam->SetEnabled(!optic || !held->closedOptics.Includes(optic->attachOptics));
}

void PlayerAnimations::StopAiming() {
  // A zoom still running would move the camera away again on the next frame.
  zoomCor.Stop();
  wepCamTr->SetLocalPosition(RestCamOffset());
  LookThrough(nullptr);
}

void PlayerAnimations::ThrowAnimation(bool what, bool ownAnim) {
  if (!spawned) return;
  // This path sends no RPC from here; the crossfade below does.
  if (ownAnim) return SetOnBoth("Throwing", what);
  for (const Driven& hands : DrivenHere()) FadeToThrowPose(hands, what);
  if (IsServer()) RpcCrossfadeBug(what);
}

void PlayerAnimations::OnRpcCrossfadeBug(bool what) {
  // The server faded its own animators in ThrowAnimation before it sent this.
  if (!IsOwner() && !IsServer()) FadeToThrowPose({*anim3ps, kHandsLayer}, what);
}

// Back to whatever is held by now, which need not be what went into the pose.
void PlayerAnimations::FadeToThrowPose(const Driven& hands, bool what) const {
  hands.animator.CrossFadeInSeconds(what ? "ThrowM_Hold" : HoldState(), kThrowFade, hands.handsLayer);
  if (!what) hands.animator.SetBool("Spray", false);
}

bool PlayerAnimations::IsAttacking() const {
  const std::vector<Driven> driven = DrivenHere();
  // back() on an empty vector is undefined.
  if (driven.empty()) return false;
  // Judges by clip names, case and all: "PistolShot" counts through "Shot", "shot" would not.
  // Renaming a clip can change the answer.
  for (const std::string& clip : driven.back().animator.CurrentClips(driven.back().handsLayer)) {
    for (const char* word : {"Hit", "Attack", "Shot"}) {
      if (clip.find(word) != clip.npos) return true;
    }
  }
  return false;
}

}  // namespace df
