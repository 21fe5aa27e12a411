#pragma once

#include "game/services/cloud/realtime_database_manager.h"
#include "game/services/cloud/rent_state.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace df {

/// Counts down to a moment of network time.
class RentTimer {
 public:
  /// Replaces the count that runs, without an end event. A moment that has passed leaves it stopped.
  void StartTimer(UtcTime end);
  bool isCounting() const { return timerCor.Running(); }
  double Remaining() const;

  Event<double> OnTimerTick;  ///< each second, with the seconds left
  Event<> OnTimerEnd;         ///< when it no longer counts

 private:
  Routine CountCor();
  Routine EndCor();

  UtcTime endTime;
  RoutineHandle timerCor;
  RoutineGroup routines;
};

/// The rules of one track of rent, skins or gestures: advertisements earn the choice of one object, which is then kept
/// for a time and a number of lives. Every change is saved.
class RentLogic {
 public:
  using Offer = RealtimeDatabaseManager::Rent::RentObject;
  static constexpr int kSkins = 0;
  static constexpr int kGestures = 1;

  RentLogic(RentState& rentState, Offer databaseData, int loadType);

  /// Closes a rent that ran out while the game was closed, and starts the timers.
  void Resume();

  bool IsForRent(const std::string& name) const;
  bool CanRent(const std::string& name) const;
  bool IsRented(const std::string& name) const { return curTimer.isCounting() && rentState.Name == name; }

  /// When an object that has been rented may be rented again.
  std::optional<UtcTime> CoolDownEnd(const std::string& name) const;

  /// As many extensions as fill the window.
  int ExtendLimit() const;

  /// -1 when no rent runs or deaths do not count.
  int Lives() const;

  void Rent(const std::string& name);
  void PlayerDie();

  // An advertisement has been watched.
  void CountStartWatch();
  void Extend();

  RentState& rentState;
  const Offer databaseData;
  RentTimer curTimer;    ///< to the end of the running rent
  RentTimer totalTimer;  ///< to when the next may start

 private:
  UtcTime RentEnd() const;
  UtcTime WindowEnd() const { return rentState.StartRentTime + std::chrono::hours(databaseData.cd); }
  void StartTimers();
  void OnCurTimerEnd();
  void Close();
  void Save() const;

  int loadType;
};

}  // namespace df
