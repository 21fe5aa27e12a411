#pragma once

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/json.h"
#include "platform/core/peer.h"
#include "platform/core/routine.h"

namespace df {

/// Reads the rent offers, once for each launch.
class RealtimeDatabaseManager {
 public:
  struct Rent {
    /// The offer for skins, or the one for gestures.
    struct RentObject {
      /// Which of the four packs is on offer at that time.
      static int PackNumber(int specialDuration, UtcTime time);

      /// Reads the keys that begin with `prefix`, logs those that are wrong, and tells whether all were right.
      bool Init(const Json& dSnap, const std::string& prefix);

      int cd = 0;        ///< hours from one rent's start to the next
      int duration = 0;  ///< hours
      int eachCd = 0;    ///< days until the same object can be rented again
      int extendCount = 0;
      int startCount = 0;   ///< advertisements to watch first
      int deathsCount = 0;  ///< 0 when deaths do not count
      bool special = false;
      int specialDuration = 0;
      std::vector<std::string> availablesForRent;  ///< empty unless `special`
    };

    static PeerLocal<RentObject> Skins;
    static PeerLocal<RentObject> Gestures;

    static bool Init(const std::string& node);
  };

  static inline PeerLocal<bool> isInited{false};
  static inline PeerLocal<bool> isFailed{false};

  static Routine Init();
};

}  // namespace df
