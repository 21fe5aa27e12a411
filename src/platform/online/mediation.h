#pragma once

#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace df {

class Popup;

/// Rewarded advertisements in their local form: the popup "Advertisement", which counts three seconds down in its
/// first label and can be closed early. No data leaves the device. Events are raised on the main thread.
class Mediation final : public Referable {
 public:
  static constexpr int kLength = 3;  ///< seconds

  /// Calls back with (success, error) once the player has answered the popup "Consent", at this launch or an earlier
  /// one.
  void Initialize(std::string privacyPolicyUrl, std::function<void(bool, const std::string&)> listener);

  /// Ends in `failedToLoad`, `failedToShow` or `closed`.
  void ShowRewarded();

  Event<const std::string&> failedToLoad;
  Event<const std::string&> failedToShow;
  Event<> completed;
  Event<> closed;
  Event<> clicked;

 private:
  Routine Play(Ref<Popup> panel);

  RoutineGroup routines;
};

}  // namespace df
