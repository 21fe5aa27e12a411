/*
 * Reads the two rent states at launch and writes them back when they change. InitLoad starts both
 * reads, and LoadEnd counts the answers and reports after the last. SaveRent only queues a load
 * type; the routine SaveCor writes what is queued, once per period, until a write is confirmed.
 */
#include "game/services/cloud/cloud_save_manager.h"

#include "platform/online/cloud.h"

namespace df {
namespace {

constexpr const char* rentSkinsName = "rentSaveSkins";
constexpr const char* rentGesturesName = "rentSaveGestures";

const char* NameOf(int loadType) { return loadType == 0 ? rentSkinsName : rentGesturesName; }

RentState& StateOf(int loadType) {
  return loadType == 0 ? CloudSaveManager::rentStateSkins : CloudSaveManager::rentStateGestures;
}

bool Take(const HttpResponse& saved, RentState& state) {
  if (!saved.Ok()) {
    Log::Error("CloudSave load error: {}", saved.error);
    return false;
  }
  try {
    // An empty save counts as success and leaves the state as it was.
    saved.body.empty() ? Log::Warning("CloudSave rent no data!") : state.Overwrite(Json::Parse(saved.body));
    return true;
  } catch (const DataError& error) {
    Log::Error("CloudSave rent load data failed: {}", error.what());
    return false;
  }
}

void AddOnce(std::vector<int>& list, int loadType) {
  if (!std::ranges::count(list, loadType)) list.push_back(loadType);
}

}  // namespace

void CloudSaveManager::InitLoad(std::function<void(bool)> callback) {
  if (std::exchange(*initInProccess, true)) return callback(false);
  mainCallback = std::move(callback);
  initSuccess = true;
  curLoad = 0;
  // One writer serves all later loads too; a second would write everything twice.
  if (!writer->Running()) writer = StartPeerRoutine(SaveCor());
  for (int loadType = 0; loadType < totalLoads; ++loadType) LoadRent(loadType, LoadEnd);
}

void CloudSaveManager::SaveRent(int loadType) { AddOnce(toSave, loadType); }

void CloudSaveManager::LoadRent(int loadType, void (*callback)(bool)) {
  GameServices::ReadSavedGame(NameOf(loadType)).Then(nullptr, [=](const HttpResponse& saved) {
    callback(Take(saved, StateOf(loadType)));
  });
}

void CloudSaveManager::LoadEnd(bool result) {
  if (!result) initSuccess = false;
  // With two loads, the first answer makes the count 1 and returns; the second makes it 2 and
  // reports.
  if (++*curLoad < totalLoads) return;
  initInProccess = false;
  // The flag is cleared and the callback taken out first, so the callback may call InitLoad again.
  std::exchange(*mainCallback, nullptr)(initSuccess);
}

void CloudSaveManager::SaveRentBase(int loadType) {
  // The state is turned to text at the moment of writing, so several SaveRent calls within one
  // period cost one write.
  const HttpCall call = GameServices::WriteSavedGame(NameOf(loadType), StateOf(loadType).ToJson().Dump(true));
  call.Then(nullptr, [loadType](const HttpResponse& response) {
    if (response.Ok()) return AddOnce(toRemove, loadType);
    if (response.status != 0) Log::Error("CloudSave rent data save error: {}", response.error);
    std::erase(*toRemove, loadType);
    SaveRent(loadType);  // an earlier success may have taken it off the queue
  });
}

Routine CloudSaveManager::SaveCor() {
  while (true) {
    co_await Seconds(savePeriod);
    if (toSave->empty()) continue;
    std::ranges::for_each(*toSave, SaveRentBase);
    // Confirmed types leave the queue only after this pass has written them once more. A change
    // made since the confirmed write is therefore still sent, although AddOnce found its type
    // already queued.
    for (const int written : std::exchange(*toRemove, {})) std::erase(*toSave, written);
  }
}

}  // namespace df
