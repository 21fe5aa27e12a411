/*
 * Shows the changelog popup at once and fills it when the sheet has been downloaded, or hides it
 * again if the request fails.
 */
#include "game/services/menu/changelog.h"

#include "game/interface/menu/menu_popups.h"
#include "game/records/game_settings.h"
#include "game/services/menu/sheet.h"
#include "game/services/simple_save_load.h"
#include "platform/online/online.h"
#include "platform/ui/popup.h"

namespace df {

REGISTER_COMPONENT(Changelog);

void Changelog::Describe(Type<Changelog>& type) {
  type.Field("languagesCount", &Changelog::languagesCount);
  type.Operation("ShowChangelogPopup", &Changelog::ShowChangelogPopup);
}

void Changelog::ShowChangelogPopup() {
  popup = Popup::Fetch("Changelog");
  popup->Show();
  UIDrawlerBlock::BlockDrawler();
  StartRoutine(GetData());
}

Routine Changelog::GetData() {
  // A second opening during a request starts none of its own; the running one fills whatever popup
  // the member then refers to.
  if (std::exchange(checking, true)) co_return;
  const HttpCall call = Online::Ask(HttpRequest::Get(GameSettings::Current->addresses.changelog));
  const HttpResponse response = co_await call;
  // Cleared before the early exits, which would otherwise block every later request.
  checking = false;
  // The popup may have gone during the wait.
  if (!popup) co_return;
  if (!response.Ok()) co_return popup->Hide();
  SimpleSaveLoad::SaveChangelog();
  const Sheet sheet = Sheet::GetChangesCells(response.body, languagesCount);
  popup->Get<ChangelogPopup>()->SetupData(sheet.versions, sheet.changes);
}

}  // namespace df
