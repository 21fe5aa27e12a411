/*
 * Changes the skin of the menu's figure and plays gestures on it, and stops the camera's circling
 * for both. A gesture is a chain of routines: one loads it, blends it in and plays it, and another
 * blends it out, clears it and can start the next. They share one playback, so a request that
 * comes during a gesture goes through the break first.
 */
#include "game/services/shop/menu_figure.h"

#include "game/interface/menu/camera_orbit.h"
#include "game/player/skins.h"
#include "game/records/singleton.h"
#include "platform/animation/animator.h"

namespace df {

REGISTER_COMPONENT(SkinSelect);
REGISTER_COMPONENT(MainMenuGestures);

namespace {

/// What is being shown should not turn its back.
void FaceTheFigure() {
  if (CameraOrbit::instance) CameraOrbit::instance->StopCircling();
}

}  // namespace

void SkinSelect::OnWake() {
  // Until a skin is chosen, undoing a preview returns to the default.
  if (ClaimInstance(Instance, this)) curSkin = Skins::kDefault;
}

void SkinSelect::SelectSkin(const std::string& name) {
  SelectSkinTemp(name);
  curSkin = name;
}

void SkinSelect::SelectSkinTemp(const std::string& name) {
  if (!CosmeticsDatabaseManager::Instance->GetSkinByName(name)) return Log::Error("no skin");
  Get<Skins>()->Wear(name);
  FaceTheFigure();
}

void MainMenuGestures::OnWake() {
  if (ClaimInstance(Instance, this)) playback.rig = {Get<Animator>(), 1, "Gesture_LeftArm", "Gesture_BothArms"};
}

void MainMenuGestures::ShowGesture(const std::string& name) {
  FaceTheFigure();
  if (playback.Gesture() || breakCor.Running()) return BreakGesture(true, name);
  cor = StartRoutine(ShowGestureCor(name));
}

void MainMenuGestures::BreakGesture(bool needRun, const std::string& name) {
  // Each of the three could still be driving the playback that the fade is about to use.
  for (const RoutineHandle& running : {cor, breakCor, blendCor}) running.Stop();
  breakCor = StartRoutine(BreakGestureCor(needRun, name));
}

Routine MainMenuGestures::ShowGestureCor(std::string name) {
  constexpr double kPause = 1;  // where a player would be waited for
  co_await playback.Load(CosmeticsDatabaseManager::Instance->GetGestureByName(name), 0);
  // A failed load is cleared and ends the chain, so the steps below can count on a gesture.
  if (!playback.Loaded()) co_return playback.CheckClear();
  co_await Seconds(GesturePlayback::kFadeTime);
  // The blend runs beside the animation, so its handle is kept for BreakGesture to stop.
  blendCor = StartRoutine(playback.BlendLayersWeights(true));
  if (playback.Gesture()->needPlayerAction) {
    co_await playback.PlayPreparation();
    co_await Seconds(kPause);
  }
  co_await playback.PlayMain();
  // A looping gesture stays until something else breaks it.
  if (!playback.Gesture()->loopAtTheEnd) BreakGesture(false);
}

Routine MainMenuGestures::BreakGestureCor(bool needRun, std::string name) {
  co_await playback.BlendLayersWeights(false);
  playback.CheckClear();
  if (needRun) cor = StartRoutine(ShowGestureCor(name));
}

}  // namespace df
