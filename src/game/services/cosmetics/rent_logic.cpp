/*
 * Runs one track of rent as a small state machine over a saved record, with two countdowns beside
 * it. StartWatchesCount holds the phase: from zero up it counts advertisements towards a rent, and
 * -1 means that a rent is running. StartTimers derives both countdowns anew from the record, so
 * the timers hold nothing that needs saving.
 */
#include "game/services/cosmetics/rent_logic.h"

#include "game/services/cloud/cloud_save_manager.h"
#include "game/services/cloud/time_util.h"
#include "game/services/cosmetics/rent_manager.h"

namespace df {

void RentTimer::StartTimer(UtcTime end) {
  timerCor.Stop();
  endTime = end;
  if (Remaining() > 0) timerCor = routines.Start(CountCor());
}

double RentTimer::Remaining() const { return std::chrono::duration<double>(endTime - TimeUtil::UtcNow()).count(); }

Routine RentTimer::CountCor() {
  while (Remaining() > 0) {
    OnTimerTick(Remaining());
    co_await Seconds(1);
  }
  routines.Start(EndCor());
}

// The end is raised a frame later, when CountCor has finished and isCounting can be false. If
// StartTimer has begun a new count by then, the event is dropped.
Routine RentTimer::EndCor() {
  co_await NextFrame();
  if (!isCounting()) OnTimerEnd();
}

RentLogic::RentLogic(RentState& rentState, Offer databaseData, int loadType)
    : rentState(rentState), databaseData(std::move(databaseData)), loadType(loadType) {
  curTimer.OnTimerEnd.Add([this] { OnCurTimerEnd(); });
}

void RentLogic::Resume() {
  // StartTimer raises no end event for a moment already past, so a rent that expired in the
  // meantime must be closed here.
  if (rentState.StartWatchesCount < 0 && TimeUtil::UtcNow() >= RentEnd()) {
    rentState.Name.clear();
    Close();
  }
  StartTimers();
}

bool RentLogic::IsForRent(const std::string& name) const {
  return std::ranges::count(databaseData.availablesForRent, name) > 0;
}

bool RentLogic::CanRent(const std::string& name) const {
  const UtcTime now = TimeUtil::UtcNow();
  if (const std::optional<UtcTime> end = CoolDownEnd(name)) return now > *end;
  return IsForRent(name) && now > WindowEnd() && rentState.StartWatchesCount >= databaseData.startCount;
}

std::optional<UtcTime> RentLogic::CoolDownEnd(const std::string& name) const {
  const auto rented = rentState.RentedObjects.find(name);
  if (rented == rentState.RentedObjects.end()) return {};
  return rented->second + std::chrono::days(databaseData.eachCd);
}

// With cd 24 and duration 6 this is 24 / 6 - 1 = 3: the first term plus three extensions fill the
// window. A duration of 0 gives -1, so nothing is divided by zero and Extend refuses.
int RentLogic::ExtendLimit() const {
  return (databaseData.duration == 0 ? 0 : databaseData.cd / databaseData.duration) - 1;
}

int RentLogic::Lives() const {
  return curTimer.isCounting() && databaseData.deathsCount != 0 ? rentState.LivesLeft : -1;
}

void RentLogic::Rent(const std::string& name) {
  rentState.StartWatchesCount = -1;
  rentState.ExtendWatchesCount = 0;
  rentState.Name = name;
  rentState.LivesLeft = databaseData.deathsCount;
  rentState.RentedObjects[name] = rentState.StartRentTime = TimeUtil::UtcNow();
  Save();
  StartTimers();
}

void RentLogic::PlayerDie() {
  if (Lives() < 0) return;
  if (--rentState.LivesLeft > 0) return Save();
  rentState.Name.clear();
  Close();
  StartTimers();
}

void RentLogic::CountStartWatch() {
  if (rentState.StartWatchesCount >= databaseData.startCount) return;
  ++rentState.StartWatchesCount;
  Save();
}

// The rent may have run out during the advertisement.
void RentLogic::Extend() {
  if (rentState.StartWatchesCount >= 0 || rentState.ExtendWatchesCount >= ExtendLimit()) return;
  ++rentState.ExtendWatchesCount;
  StartTimers();
  Save();
}

// A duration of 6 and two extensions end the rent 6 * 3 = 18 hours after its start.
UtcTime RentLogic::RentEnd() const {
  return rentState.StartRentTime + std::chrono::hours(databaseData.duration) * (1 + rentState.ExtendWatchesCount);
}

void RentLogic::StartTimers() {
  // With the last life gone, the default UtcTime lies in the past and stops the count without
  // OnTimerEnd; PlayerDie has closed the rent itself.
  curTimer.StartTimer(databaseData.deathsCount == 0 || rentState.LivesLeft > 0 ? RentEnd() : UtcTime());
  totalTimer.StartTimer(WindowEnd());
}

void RentLogic::OnCurTimerEnd() {
  Close();
  RentManager::ReloadChoice();
}

void RentLogic::Close() {
  rentState.ExtendWatchesCount = rentState.StartWatchesCount = 0;
  Save();
}

void RentLogic::Save() const { CloudSaveManager::SaveRent(loadType); }

}  // namespace df
