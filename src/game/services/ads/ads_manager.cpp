/*
 * Supplies the ads manager, one AM_Mediation made on the first request and then kept, and defines
 * the manager that answers with failure.
 */
#include "game/services/ads/ads_manager.h"

#include "game/services/ads/am_mediation.h"

namespace df {

void AM_Unrecognized::Initialize(Callback callback) {
  const std::string message = "Unrecognized Ads Manager!";
  Log::Warning("{}", message);
  if (callback) callback(false, message);
}

IAdsManager& AdsManager::Instance() {
  if (!sInstance) sInstance = GetInstance();
  return **sInstance;
}

std::unique_ptr<IAdsManager> AdsManager::GetInstance() { return std::make_unique<AM_Mediation>(); }

}  // namespace df
