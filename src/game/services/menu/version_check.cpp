/*
 * Asks for the published version and opens a popup if the text differs from the app's own.
 */
#include "game/services/menu/version_check.h"

#include "game/interface/menu/menu_popups.h"
#include "game/records/game_settings.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/online/online.h"
#include "platform/ui/popup.h"

namespace df {

REGISTER_COMPONENT(VersionCheck);

Routine VersionCheck::GetData() {
  if (std::exchange(checking, true)) co_return;
  const HttpCall call = Online::Ask(HttpRequest::Get(GameSettings::Current->addresses.version));
  const HttpResponse published = co_await call;
  // The comparison is of exact text, so a newer app is told too; a failed request passes in
  // silence.
  if (published.Ok() && published.body != Device::AppVersion()) {
    co_await Seconds(RandomFloat(0, 1));
    const Ref<Popup> popup = Popup::Fetch("OldVersion");
    // Registered before the popup is shown, so that hiding it releases the drawer blocked below.
    popup->hidden.Add(UIDrawlerBlock::UnBlockDrawler);
    popup->Show();
    UIDrawlerBlock::BlockDrawler();
  }
  checking = false;
}

}  // namespace df
