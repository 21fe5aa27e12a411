/*
 * Turns the mediation layer's events into one answer per rewarded advertisement. ShowRewarded
 * stores the placement and callback, and the handlers set up in the constructor end the showing
 * through Finish.
 */
#include "game/services/ads/am_mediation.h"

#include "game/records/game_settings.h"
#include "platform/online/analytics.h"

namespace df {

AM_Mediation::AM_Mediation() {
  manager.failedToLoad.Add([this](const std::string& message) {
    // A load can also fail while nobody is waiting for an advertisement; then there is nothing to
    // finish.
    if (isShowing) Finish("_fail: " + message, false, message);
  });
  manager.failedToShow.Add([this](const std::string& message) { Finish("_fail: " + message, false, message); });
  // Only noted here. The answer waits for the closed event, which reads this flag.
  manager.completed.Add([this] { userRewardEarned = true; });
  manager.closed.Add([this] {
    userRewardEarned ? Finish("_watched", true, "") : Finish("_notWatched", false, "Ad not watched until the end!");
  });
  manager.clicked.Add([this] { Report("_clicked"); });
}

void AM_Mediation::Initialize(Callback onReady) {
  manager.Initialize(GameSettings::Current->addresses.privacyPolicy, [onReady](bool success, const std::string& error) {
    if (onReady) onReady(success, error);
  });
}

void AM_Mediation::ShowRewarded(const std::string& placement, Callback onEnd) {
  if (std::exchange(isShowing, true)) {
    if (onEnd) onEnd(false, "already showing ad");
    return;
  }
  userRewardEarned = false;
  adName = placement;
  callback = std::move(onEnd);
  manager.ShowRewarded();
}

void AM_Mediation::Report(const std::string& outcome) const {
  // Placement "menu" watched to the end gives "ad_rewarded_menu_watched".
  Analytics::LogEvent("ad_rewarded" + (adName.empty() ? "" : "_" + adName) + outcome);
}

void AM_Mediation::Finish(const std::string& outcome, bool rewarded, const std::string& message) {
  Report(outcome);
  isShowing = false;
  // The slot is freed and the callback taken out before the call, so the callback may itself start
  // the next advertisement.
  if (const Callback waiting = std::exchange(callback, nullptr)) waiting(rewarded, message);
}

}  // namespace df
