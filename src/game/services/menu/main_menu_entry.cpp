/*
 * Resets interface, shop and session flags to the menu's state, either when the scene starts or
 * when joining a game has failed. Both ways meet in LoadSceneLogick, which a server leaves at
 * once, so there loadWas stays false. Since it is static and works through singletons,
 * ConnectError needs no entry object, but UIManager, SimpleSaveLoad and InAppManager must exist by
 * then.
 */
#include "game/services/menu/main_menu_entry.h"

#include "game/interface/ui_manager.h"
#include "game/records/singleton.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/simple_save_load.h"
#include "game/services/start_scene.h"
#include "game/session/network_manager_custom.h"
#include "platform/core/clock.h"
#include "platform/localization/localization.h"
#include "platform/online/store_review.h"
#include "platform/storage/save_file.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"

namespace df {

REGISTER_COMPONENT(MainMenuEntry);

void MainMenuEntry::ConnectError(const std::string& reason) {
  Log::Message("Connect Error");
  mainMenuLoaded = true;
  LoadSceneLogick();
  // Shown after the reset, which clears the interface.
  Popup::Fetch("InfoPopup")
      ->SetLabels({Localization::Get("UI/Error/ConnectionError"),
                   reason.empty() ? Localization::Get("UI/Error/CantConnect") : reason, ""})
      .Show();
}

void MainMenuEntry::OnWake() {
  // An entry that fails to claim the instance builds no stage.
  if (ClaimInstance(_instance, this) && !StartScene::IsServer) stage.Instantiate();
}

void MainMenuEntry::OnStart() {
  NetworkManagerCustom::isMainMenu = true;
  loadWas = false;
  mainMenuLoaded = true;
  LoadSceneLogick();
}

void MainMenuEntry::LoadSceneLogick() {
  if (StartScene::IsServer) return;
  loadWas = true;
  ScreenGraph::Send("MainMenu");
  NetworkManagerCustom::isHost = false;

  UIManager& hub = **UIManager::Instance;
  hub.ClearAll();
  SimpleSaveLoad::Instance->LoadStuff();
  hub.SetBlood(0);
  hub.DisableItemName();
  hub.CheckTrashButton();
  InAppManager::Instance->SelectSkin();
  InAppManager::Instance->SetupInventory();
  CheckFirstOpen();
}

void MainMenuEntry::CheckFirstOpen() {
  using std::chrono::seconds;
  constexpr std::string_view kKey = "firstOpenTime";  // seconds since 1970
  constexpr seconds kReviewAfter = std::chrono::hours(24);
  const std::int64_t now = std::chrono::floor<seconds>(Clock::Utc()).time_since_epoch().count();
  try {
    SaveFile& file = SaveFile::Default();
    if (!file.Has(kKey)) {
      file.Save(kKey, now);
      file.Flush();
    } else if (file.Load<std::int64_t>(kKey) <= now - kReviewAfter.count()) {
      StoreReview::Request();
    }
  } catch (const std::runtime_error& error) {
    // A failure of the save file is logged and goes no further, so entering the menu still
    // completes.
    Log::Error("Saving firstOpen Error: {}", error.what());
  }
}

}  // namespace df
