#pragma once

#include <functional>
#include <vector>

#include "game/services/cloud/rent_state.h"
#include "platform/core/peer.h"
#include "platform/core/routine.h"

namespace df {

/// Keeps the two rents in the player's saved games. Load type 0 is the skins, and any other the gestures.
class CloudSaveManager {
 public:
  static inline PeerLocal<RentState> rentStateSkins;
  static inline PeerLocal<RentState> rentStateGestures;

  /// Every load of the last `InitLoad` has succeeded so far.
  static inline PeerLocal<bool> initSuccess{false};

  /// Loads both, and calls back once with whether both succeeded; at once with false while another load runs.
  static void InitLoad(std::function<void(bool)> callback);

  /// The state is written within a second, and again each second until that succeeds.
  static void SaveRent(int loadType);

 private:
  static constexpr int totalLoads = 2;
  static constexpr double savePeriod = 1;

  static void LoadRent(int loadType, void (*callback)(bool));
  static void LoadEnd(bool result);
  static void SaveRentBase(int loadType);
  static Routine SaveCor();

  static inline PeerLocal<bool> initInProccess{false};
  static inline PeerLocal<int> curLoad{0};
  static inline PeerLocal<std::function<void(bool)>> mainCallback;
  static inline PeerLocal<RoutineHandle> writer;
  static inline PeerLocal<std::vector<int>> toSave;
  static inline PeerLocal<std::vector<int>> toRemove;  // written since the last pass
};

}  // namespace df
