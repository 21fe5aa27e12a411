/*
 * Tries the game services sign-in up to three times, one attempt after another, and hands the
 * outcome to the callback.
 */
#include "game/services/cloud/game_services_init.h"

#include "platform/online/cloud.h"

namespace df {

void GameServicesInit::Init(std::function<void(bool)> callback) { StartPeerRoutine(SignInCor(std::move(callback))); }
bool GameServicesInit::isInited() { return GameServices::IsInitialized(); }

Routine GameServicesInit::SignInCor(std::function<void(bool)> callback) {
  // A player who is already logged in skips the loop, and the callback gets true without a
  // request.
  for (int curCounts = 0; curCounts < maxCounts && !isLoggedIn; ++curCounts) {
    const HttpCall call = GameServices::SignIn();
    co_await call;
    isLoggedIn = call.Value().Ok();
    if (!isLoggedIn) Log::Error("Login Failed");
  }
  callback(isLoggedIn);
}

}  // namespace df
