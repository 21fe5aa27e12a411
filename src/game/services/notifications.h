#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

struct PushNotification;

/// Subscribes the client to push messages, and shows those that come from a trap.
class OneSignalInit final : public Component {
 private:
  void OnStart() override;
  void onNotificationWillShow(const PushNotification& notification);
};

/// Shows a notification on the phone popup of this process, if it has a screen.
class TargetNotification final : public Component {
 public:
  /// Does nothing unless there are both an id and a text.
  static void SendNotificationTo(const std::string& playerId, const std::string& playerText);
  static void SendInAppNotification(const std::string& playerText);
};

}  // namespace df
