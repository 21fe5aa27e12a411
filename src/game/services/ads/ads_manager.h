#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/peer.h"

namespace df {

/// Rewarded advertisements.
class IAdsManager {
 public:
  /// The outcome, and on failure a message.
  using Callback = std::function<void(bool, const std::string&)>;

  virtual ~IAdsManager() = default;

  virtual void Initialize(Callback callback) = 0;

  /// Calls back once, with whether it was watched to the end. `adName` is the placement, for the analytics.
  virtual void ShowRewarded(const std::string& adName, Callback callback) = 0;
};

/// For a platform without advertisements: everything fails.
class AM_Unrecognized final : public IAdsManager {
 public:
  void Initialize(Callback callback) override;
  void ShowRewarded(const std::string&, Callback callback) override { Initialize(std::move(callback)); }
};

class AdsManager {
 public:
  /// Made on first use.
  static IAdsManager& Instance();

 private:
  static std::unique_ptr<IAdsManager> GetInstance();

  static inline PeerLocal<std::unique_ptr<IAdsManager>> sInstance;
};

}  // namespace df
