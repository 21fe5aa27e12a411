/*
 * Gets the cloud application ready and signs the player in to it, as two separate steps that end
 * by setting peer-local flags. The sign-in trades an access code from the game services for a
 * cloud user, and each step of it that fails ends the routine through FailAuth.
 */
#include "game/services/cloud/firebase_init.h"

#include "game/services/cloud/game_services_init.h"
#include "platform/online/cloud.h"

namespace df {

void FirebaseInit::Init() {
  Cloud::CheckDependencies().Then(nullptr, [](const HttpResponse& status) {
    isInited = true;
    isInitFailed = !status.Ok() || status.body != Cloud::kAvailable;
    if (!status.Ok()) return Log::Error("Firebase init task failed with: {}", status.error);
    if (isInitFailed) Log::Error("Firebase init failed with dependencyStatus: {:.64}", status.body);
  });
}

void FirebaseInit::UserAuth() { StartPeerRoutine(UserAuthCor()); }

Routine FirebaseInit::UserAuthCor() {
  // The flag is looked at once and not waited for, so the sign-in of GameServicesInit must have
  // ended before UserAuth is called.
  if (!GameServicesInit::isLoggedIn) co_return FailAuth("user not logged in.");

  const HttpCall asking = GameServices::RequestAccessCode();
  const HttpResponse code = co_await asking;
  if (!code.Ok()) co_return FailAuth("authenticate error: " + code.error);
  if (code.body.empty()) co_return FailAuth("server side code null");

  const HttpCall signing = Cloud::SignIn(code.body);
  const HttpResponse signedIn = co_await signing;
  if (!signedIn.Ok()) co_return FailAuth("sign in credential error: " + signedIn.error);
  user = signedIn.body;
  isInitedAuth = true;
}

void FirebaseInit::FailAuth(const std::string& reason) {
  Log::Error("Firebase auth failed with {}", reason);
  // Set on failure too, so that code waiting for the end of the sign-in does not wait for ever.
  isInitedAuth = true;
  isAuthFailed = true;
}

}  // namespace df
