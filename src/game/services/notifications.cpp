/*
 * Leads two sources, push messages marked "trap" and calls from the game, to the same phone popup.
 */
#include "game/services/notifications.h"

#include "game/records/game_settings.h"
#include "game/services/start_scene.h"
#include "platform/online/push.h"
#include "platform/ui/popup.h"

namespace df {

REGISTER_COMPONENT(OneSignalInit);
REGISTER_COMPONENT(TargetNotification);

namespace {

void ShowTrapPopup(const std::string& text) { Popup::Fetch("PhoneNotPopup")->SetLabels({text}).Show(); }

}  // namespace

void OneSignalInit::OnStart() {
  // The handler is in place before Push starts, so an early message is not missed.
  Push::Received().Add(this, &OneSignalInit::onNotificationWillShow);
  Push::Initialize(GameSettings::Current->pushApiKey);
}

void OneSignalInit::onNotificationWillShow(const PushNotification& notification) {
  if (notification.additionalData.contains("trap")) ShowTrapPopup(notification.body);
}

void TargetNotification::SendNotificationTo(const std::string& playerId, const std::string& playerText) {
  // The id is only tested for being present; the text appears in this process, whoever the id
  // names.
  if (!playerId.empty() && !playerText.empty()) SendInAppNotification(playerText);
}

void TargetNotification::SendInAppNotification(const std::string& playerText) {
  if (!StartScene::IsServer) ShowTrapPopup(playerText);
}

}  // namespace df
