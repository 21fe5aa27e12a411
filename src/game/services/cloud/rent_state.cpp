/*
 * Converts the state of a rent to JSON and back for the saved games. Times go through one pair of
 * helpers that count ticks from 1601, and the rented objects are split into a list of names and a
 * list of times that match by index. Reading lays the saved members over the current ones and
 * replaces the state only at the end.
 */
#include "game/services/cloud/rent_state.h"

#include "platform/core/data_codec.h"

namespace df {
namespace {

// Times are stored as tenths of a microsecond since 1601.
constexpr UtcTime kFileEpoch = std::chrono::sys_days(std::chrono::year(1601) / 1 / 1);
constexpr int kTicksInMicrosecond = 10;

// One second is 10,000,000 ticks, so 1 January 1970 is stored as 116,444,736,000,000,000.
std::int64_t ToFileTime(UtcTime time) { return (time - kFileEpoch).count() * kTicksInMicrosecond; }

UtcTime FromFileTime(const DataReader& ticks) {
  return kFileEpoch + std::chrono::microseconds(ticks.Int(0, INT64_MAX) / kTicksInMicrosecond);
}

}  // namespace

Json RentState::ToJson() const {
  Json::Array names, times;
  for (const auto& [name, time] : RentedObjects) {
    names.emplace_back(name);
    times.emplace_back(ToFileTime(time));
  }
  return Json::Members{{"_startRentTime", ToFileTime(StartRentTime)},
                       {"_startWatchesCount", StartWatchesCount},
                       {"_extendWatchesCount", ExtendWatchesCount},
                       {"_livesLeft", LivesLeft},
                       {"_name", Name},
                       {"_rentedObjects", names},
                       {"_rentedObjectsTime", times}};
}

void RentState::Overwrite(const Json& saved) {
  Json whole = ToJson();
  whole.Merge(saved);
  const DataReader source(whole, "the saved rent");
  // Built apart from the live state, so an error part way leaves that untouched. It starts with
  // the present RentedObjects: saved names are added or get a new time, and none is dropped.
  RentState read{FromFileTime(source["_startRentTime"]),
                 source["_startWatchesCount"].As<int>(),
                 source["_extendWatchesCount"].As<int>(),
                 source["_livesLeft"].As<int>(),
                 source["_name"].IsNull() ? "" : source["_name"].String(),
                 RentedObjects};
  const DataReader names = source["_rentedObjects"], times = source["_rentedObjectsTime"];
  // The lists are paired by index, so with unequal lengths a name would have no time of its own.
  if (names.Size() != times.Size()) times.Fail("there must be a time for each object");
  for (std::size_t i = 0; i < names.Size(); ++i) read.RentedObjects[names[i].String()] = FromFileTime(times[i]);
  *this = std::move(read);
}

}  // namespace df
