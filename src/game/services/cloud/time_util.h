#pragma once

#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/peer.h"
#include "platform/core/routine.h"

namespace df {

/// A clock that the player cannot move by setting the device's: it asks the time services once, and counts on by
/// itself.
class TimeUtil {
 public:
  static inline PeerLocal<bool> isInitilizing{false};
  static inline PeerLocal<bool> isInitialized{false};

  /// The device's time until a service has answered.
  static UtcTime UtcNow();

  /// Asks the three services in turn until one answers.
  static void InitializeTime();

  /// "2030-01-15T08:30", with seconds, a fraction and a zone if wanted. Without a zone it is UTC.
  static std::optional<UtcTime> Parse(const std::string& text);

 private:
  static Routine GetUtcTimeAsync();
  static Routine Request(std::string address, const char* key);
  static bool CheckData(bool final);

  static inline PeerLocal<UtcTime> _utcStartTime;  // when this peer began
  static inline PeerLocal<std::string> data;
};

}  // namespace df
