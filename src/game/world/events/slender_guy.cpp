/*
 * Plays out one appearance, from spawn to despawn. `Checking` waits on the server for a near
 * player or for the time to run out, while `TakeDamage` can cut that wait short. Both end in
 * `AnyPlayerClosedEnough`, which plays the sound, frees the manager to plan the next one and
 * despawns this one.
 */
#include "game/world/events/slender_guy.h"

#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/records/camera_main.h"
#include "game/session/network_manager_custom.h"
#include "game/world/events/easters_manager.h"
#include "platform/audio/audio_source.h"

namespace df {
namespace {

constexpr float kLongestStay = 60;
constexpr float kCheckPeriod = 0.5f;
constexpr float kVanishTime = 0.6f;

}  // namespace

REGISTER_COMPONENT(SlenderGuy);

void SlenderGuy::Describe(Type<SlenderGuy>& type) {
  type.Field("disapearDistance", &SlenderGuy::disapearDistance);
  type.Field("AS", &SlenderGuy::AS);
  type.Operation("TakeDamage", &SlenderGuy::TakeDamage);
}

void SlenderGuy::OnStart() { StartRoutine(Checking()); }
void SlenderGuy::OnDestroy() { inGame = false; }

void SlenderGuy::Update() {
  if (CameraMain::mainCameraT) GetObject().LookAt(CameraMain::mainCameraT->Position());
}

Routine SlenderGuy::Checking() {
  co_await Seconds(0.1f);
  if (!IsServer()) co_return Destroy();
  inGame = true;
  const double end = Clock::Now() + kLongestStay;
  // The wait comes before the test, so even a player who is already near is noticed half a second
  // later at the earliest.
  do co_await Seconds(kCheckPeriod);
  while (Clock::Now() < end && !NetworkManagerCustom::Instance->GetClosestPlayer(Position(), disapearDistance));
  co_await AnyPlayerClosedEnough();
}

void SlenderGuy::TakeDamage() {
  if (!RequireServer() || vanishing) return;
  OffscreenSoundController::_instance->RpcPlayCreature(Position());
  StartRoutine(AnyPlayerClosedEnough());
}

Routine SlenderGuy::AnyPlayerClosedEnough() {
  // A hit and the end of `Checking` may both arrive here; the first one sets the flag and the
  // other leaves, so the rest is started once.
  if (std::exchange(vanishing, true)) co_return;
  AS->Play();
  co_await Seconds(kVanishTime);
  // There is no wait between clearing `inGame` and starting the rest, so the manager's check
  // cannot slip in between and spawn another.
  inGame = false;
  EastersManager::SlenderGone();
  Despawn();
}

}  // namespace df
