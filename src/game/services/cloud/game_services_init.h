#pragma once

#include <functional>

#include "platform/core/peer.h"
#include "platform/core/routine.h"

namespace df {

/// Signs the player in to the account that holds his saved games.
class GameServicesInit {
 public:
  static inline PeerLocal<bool> isLoggedIn{false};

  /// Calls back once: with true, or with false after the third failure.
  static void Init(std::function<void(bool)> callback);
  static bool isInited();

 private:
  static constexpr int maxCounts = 3;

  static Routine SignInCor(std::function<void(bool)> callback);
};

}  // namespace df
