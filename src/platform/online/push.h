#pragma once

#include <map>
#include <string>

#include "platform/core/event.h"

namespace df {

struct PushNotification {
  std::string body;
  std::map<std::string, std::string> additionalData;
};

/// Push messages in their local form: each JSON file in the folder "inbox" of the data folder is one, and is taken
/// within a second, in the order of the names: `{"body": "...", "additionalData": {"trap": "1"}}`.
namespace Push {

void Initialize(const std::string& applicationId);

/// Where messages reach this device; empty before `Initialize`.
const std::string& SubscriptionId();

/// Raised on the main thread.
Event<const PushNotification&>& Received();

}  // namespace Push
}  // namespace df
