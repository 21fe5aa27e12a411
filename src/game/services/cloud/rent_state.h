#pragma once

#include <map>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/json.h"

namespace df {

/// How far the player has got with renting skins, or gestures. Only his saved games hold it.
struct RentState {
  Json ToJson() const;

  /// What `saved` leaves out keeps its value. Wrong data raises `DataError` and changes nothing.
  void Overwrite(const Json& saved);

  bool operator==(const RentState&) const = default;

  UtcTime StartRentTime;      ///< the epoch when there has been none
  int StartWatchesCount = 0;  ///< -1 while a rent runs
  int ExtendWatchesCount = 0;
  int LivesLeft = 0;
  std::string Name;
  std::map<std::string, UtcTime> RentedObjects;  ///< all that were ever rented, and when
};

}  // namespace df
