/*
 * Plays the consent form and rewarded advertisements as local popups. A shown advertisement runs a
 * countdown in `routines` while the panel's `hidden` event waits for the end; whichever way the
 * panel goes away, that handler stops the countdown and raises `closed`.
 */
#include "platform/online/mediation.h"

#include "platform/device/device.h"
#include "platform/online/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"

namespace df {
namespace {

// The popup must have an object of this name with a `Button` on it, as neither is checked.
Event<>& ClickOn(const Popup& popup, std::string_view name) {
  return popup.GetObject().FindInTree(name)->Get<Button>()->clicked;
}

}  // namespace

void Mediation::Initialize(std::string privacyPolicyUrl, std::function<void(bool, const std::string&)> listener) {
  // Success means that the question has been answered, not that consent was given; a refusal also
  // reports true.
  if (Analytics::HasAskedConsent()) return listener(true, "");
  const Ref<Popup> form = Popup::Fetch("Consent");
  if (!form) return listener(false, "There is no consent form");
  const auto answer = [listener](bool given) {
    Analytics::SetConsent(given);
    listener(true, "");
  };
  ClickOn(*form, "Privacy").Add([privacyPolicyUrl] { Device::OpenUrl(privacyPolicyUrl); });
  form->SetCallbacks({std::bind_front(answer, true), std::bind_front(answer, false)}).Show();
}

void Mediation::ShowRewarded() {
  if (!Device::IsOnline()) return failedToLoad("No internet connection");
  const Ref<Popup> panel = Popup::Fetch("Advertisement");
  if (!panel) return failedToShow("There is no advertisement");
  ClickOn(*panel, "Poster").Add(this, [this] { clicked(); });
  // Closing the panel early stops the countdown before it reaches `completed`, so no reward is
  // announced.
  panel->hidden.Add(this, [this] {
    routines.StopAll();
    closed();
  });
  panel->Show();
  routines.Start(Play(panel));
}

Routine Mediation::Play(Ref<Popup> panel) {
  // Shows 3, 2 and 1 for a second each, then raises `completed` before hiding the panel, so that
  // it precedes `closed`.
  for (int left = kLength; left > 0; --left) {
    panel->SetLabels({std::to_string(left)});
    co_await Seconds(1);
  }
  completed();
  panel->Hide();
}

}  // namespace df
