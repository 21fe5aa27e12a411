/*
 * Three small components for menu texts and links: one picks a warning by whether this peer is the
 * host, one writes the application's version, and one opens an address.
 */
#include "game/interface/menu/menu_labels.h"

#include "game/records/game_settings.h"
#include "game/session/network_manager_custom.h"
#include "platform/device/device.h"
#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(WarningMsg);
REGISTER_COMPONENT(CurrentVersion);
REGISTER_COMPONENT(OpenUrlSimple);

void WarningMsg::Describe(Type<WarningMsg>& type) {
  type.Field("multiplayerMsg", &WarningMsg::multiplayerMsg);
  type.Field("singleplayerMsg", &WarningMsg::singleplayerMsg);
}

void WarningMsg::OnEnable() {
  singleplayerMsg->SetActive(NetworkManagerCustom::isHost);
  multiplayerMsg->SetActive(!NetworkManagerCustom::isHost);
}

void CurrentVersion::Describe(Type<CurrentVersion>& type) { type.Field("curVerText", &CurrentVersion::curVerText); }
void CurrentVersion::OnWake() { curVerText->SetText("v." + Device::AppVersion()); }

void OpenUrlSimple::OpenUrl(const std::string& url) {
  // The path brings its own slash, so it is appended to the services' address as it is. Other
  // addresses are opened unchanged.
  Device::OpenUrl(url.starts_with('/') ? GameSettings::Current->services + url : url);
}

}  // namespace df
