/*
 * Loads the clips of one gesture and plays them on the animator by putting them in place of the
 * placeholder clips of two layers. Load has to finish with Loaded true before anything is played,
 * since the playing methods use the gesture and its clips unchecked. Each clip asked for is noted
 * in held, and CheckClear, which Load also calls first, releases them.
 */
#include "game/services/cosmetics/gesture_playback.h"

#include "game/services/ar_loader.h"
#include "platform/animation/animator.h"

namespace df {

namespace {

constexpr const char* leftArmLayerClipName = "Clap_Do";
constexpr const char* bothArmLayerClipName = "Come_Do";
constexpr float kCrossFade = 0.05f;

}  // namespace

Routine GesturePlayback::Load(const GestureObject* shown, int ending) {
  CheckClear();
  gesture = shown;
  // Assumed true until a Hold gets no clip and sets it to false. With a null gesture it stays
  // false.
  loaded = gesture != nullptr;
  if (!gesture) co_return;
  if (gesture->needPlayerAction) co_await Hold(gesture->preClipReference, &preClip);
  co_await Hold(gesture->clipReference, &mainClip);
  const std::vector<ClipRef>& endings = gesture->endClipReferences;
  // The remainder keeps the index in range: ending 5 with three end clips takes number 2.
  if (gesture->multipleEndAnimations && !endings.empty()) co_await Hold(endings[ending % endings.size()], &endClip);
}

Routine GesturePlayback::Hold(ClipRef reference, SharedClip* clip) {
  // For the first-person arms, "wave" in model "body" becomes "wave1ps" in "body_arms". The
  // changed reference goes into held, because the release must name the same clip as the load.
  if (rig.firstPerson) reference = {ModelRef(reference.model.Name() + "_arms"), reference.name + "1ps"};
  held.push_back(reference);
  const Pending<SharedClip> loading = AR_Loader::GetAnimationClip(reference);
  *clip = co_await loading;
  if (!*clip) loaded = false;
}

Routine GesturePlayback::BlendLayersWeights(bool toEnable) {
  rig.animator->SetBool("NeedExit", !toEnable);
  // -1 matches neither layer, so when fading out both go down. When fading in, the gesture's layer
  // rises while the other falls.
  const int raised = toEnable ? Layer() : -1;
  // The animator can go away between frames, so it is tested again on each pass and after the
  // loop.
  for (float left = kFadeTime; left > 0 && rig.animator; left -= Clock::Delta()) {
    const float step = Clock::Delta() / kFadeTime;
    for (const int layer : {rig.leftArmLayer, rig.leftArmLayer + 1}) {
      rig.animator->SetLayerWeight(layer, Clamp01(rig.animator->LayerWeight(layer) + (layer == raised ? step : -step)));
    }
    co_await NextFrame();
  }
  // The steps depend on frame times and need not add up to exactly 1.
  if (rig.animator && toEnable) rig.animator->SetLayerWeight(raised, 1);
}

Routine GesturePlayback::PlayPreparation() {
  Start(preClip, true);
  co_await WaitForClip();
}

Routine GesturePlayback::PlayMain() {
  // With a preparation clip the arms are already in the gesture, so the main clip starts without a
  // cross-fade.
  Start(mainClip, !preClip);
  if (endClip) {
    co_await WaitForClip();
    Start(endClip, false);
  }
  co_await Seconds(mainClip->length + (endClip ? endClip->length : 0) - kOverlap);
}

void GesturePlayback::Start(const SharedClip& clip, bool fade) {
  const char* state = gesture->isLeftArm ? rig.leftArmState : rig.bothArmsState;
  // The clip must be in its slot before the state starts, or the state would begin with what was
  // there before.
  rig.animator->OverrideClip(gesture->isLeftArm ? leftArmLayerClipName : bothArmLayerClipName, clip);
  fade ? rig.animator->CrossFade(state, kCrossFade, Layer(), -kCrossFade) : rig.animator->Play(state, Layer(), 0);
}

Routine GesturePlayback::WaitForClip() {
  // The 0.2 s outlast the 0.05 s cross-fade, so the state is first looked at when that is over. A
  // normalized time of 1 means the clip has played through once.
  co_await Seconds(kOverlap);
  while (rig.animator->CurrentState(Layer()).normalizedTime < 1) co_await NextFrame();
}

void GesturePlayback::CheckClear() {
  // This part needs the gesture, because Layer() reads it, so it has to come before the reset
  // below.
  if (gesture && rig.animator) {
    rig.animator->Play("Empty", Layer());
    rig.animator->SetLayerWeight(Layer(), 0);
    for (const char* slot : {leftArmLayerClipName, bothArmLayerClipName}) rig.animator->OverrideClip(slot, nullptr);
  }
  // The exchange empties held, so calling again releases nothing twice.
  for (const ClipRef& reference : std::exchange(held, {})) AR_Loader::ReleaseGesture(reference);
  preClip = mainClip = endClip = nullptr;
  gesture = nullptr;
  loaded = false;
}

}  // namespace df
