#pragma once

#include <string>

#include "platform/core/peer.h"
#include "platform/core/routine.h"

namespace df {

/// Sets the cloud application up, and signs the player in to it. Each reports through a flag that it has ended and one
/// that it failed.
class FirebaseInit {
 public:
  static inline PeerLocal<bool> isInited{false};
  static inline PeerLocal<bool> isInitFailed{false};
  static inline PeerLocal<bool> isInitedAuth{false};
  static inline PeerLocal<bool> isAuthFailed{false};
  static inline PeerLocal<std::string> user;

  static void Init();

  /// Needs the sign-in of `GameServicesInit`.
  static void UserAuth();

 private:
  static Routine UserAuthCor();
  static void FailAuth(const std::string& reason);
};

}  // namespace df
