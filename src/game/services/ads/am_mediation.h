#pragma once

#include "game/services/ads/ads_manager.h"
#include "platform/online/mediation.h"

namespace df {

/// Shows one advertisement at a time, and notes how each ended.
class AM_Mediation final : public IAdsManager {
 public:
  AM_Mediation();

  void Initialize(Callback onReady) override;
  void ShowRewarded(const std::string& placement, Callback onEnd) override;

 private:
  void Report(const std::string& outcome) const;
  void Finish(const std::string& outcome, bool rewarded, const std::string& message);

  Mediation manager;
  bool isShowing = false;
  bool userRewardEarned = false;
  std::string adName;
  Callback callback;
};

}  // namespace df
