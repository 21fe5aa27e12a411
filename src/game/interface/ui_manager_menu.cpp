/*
 * Takes the player from the main menu into a game and back out again. Single player and the server
 * list first check that their data is loaded and otherwise show a download popup. Both ways into a
 * game pass through LeaveMenu before anything connects, and release the gestures at the end.
 * Hosting and disconnecting are routines spread over frames, each guarded against a second start,
 * and isHost links them: set on hosting, it decides what disconnecting must shut down. Giving up a
 * life and deleting saves wait for a question popup's callback.
 */
#include "game/interface/gestures/gesture_wheel.h"
#include "game/interface/ui_manager.h"
#include "game/player/player_stats.h"
#include "game/records/game_settings.h"
#include "game/services/additional_downloads.h"
#include "game/services/ar_loader.h"
#include "game/services/cosmetics/rent_manager.h"
#include "game/services/menu/main_menu_entry.h"
#include "game/services/shop/in_app_manager.h"
#include "game/services/shop/menu_figure.h"
#include "game/services/simple_save_load.h"
#include "game/session/network_manager_custom.h"
#include "game/session/server_saving.h"
#include "game/world/enemies/enemies_manager.h"
#include "platform/device/device.h"
#include "platform/localization/localization.h"
#include "platform/net/network.h"
#include "platform/ui/label.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"

namespace df {

using DownloadMode = AdditionalDownloads::DownloadMode;

void UIManager::DescribeMenus(Type<UIManager>& type) {
  type.Field("TrashButton", &UIManager::TrashButton);
  type.Field("popup", &UIManager::popup);
  type.Field("mainStatusText", &UIManager::mainStatusText);
  type.Field("popupStatusText", &UIManager::popupStatusText);
  type.Field("ListElementPrefab", &UIManager::ListElementPrefab);
  type.Field("ListElementContainer", &UIManager::ListElementContainer);
  type.Field("joinButton", &UIManager::joinButton);

  type.Operation("RunSinglePlayer", &UIManager::RunSinglePlayer);
  type.Operation("OpenRent", &UIManager::OpenRent);
  type.Operation("OpenServers", &UIManager::OpenServers);
  type.Operation("JoinToServer", &UIManager::JoinToServer);
  type.Operation("RefreshServerList", &UIManager::RefreshServerList);
  type.Operation("Pause", &UIManager::Pause);
  type.Operation("Disconnect", &UIManager::Disconnect);
  type.Operation("CmdRespawn", &UIManager::CmdRespawn);
  type.Operation("ClearSinglePlayerSaves", &UIManager::ClearSinglePlayerSaves);
}

void UIManager::RunSinglePlayer() {
  if (!SimpleSaveLoad::Instance->singleplayerLoaded || !AdditionalDownloads::russiaNBData) {
    return AdditionalDownloads::Instance->DownloadPopup(DownloadMode::Singleplayer);
  }
  // Tests and sets the flag in one step, so a second press before the routine gets going starts
  // nothing.
  if (!std::exchange(runSingleplayerStarted, true)) StartRoutine(RunSinglePlayerCor());
}

Routine UIManager::RunSinglePlayerCor() {
  co_await NextFrame();
  // Cleared as soon as the routine resumes, so the player can try again after a failed start.
  runSingleplayerStarted = false;
  LeaveMenu();
  ScreenGraph::Send("JoinServer");
  NetworkManagerCustom::isHost = true;

  NetworkSettings& tb = Network::Settings();
  // The only client is the host's own, and both addresses are the loopback one, so the game is not
  // reachable from other machines.
  tb.maxClients = 1;
  tb.address = tb.listenAddress = "127.0.0.1";
  tb.port = GameSettings::Current->server.port;
  // The server has to listen before the client connects. If it can't start, the port is named in
  // the error and the client is left alone.
  if (!Network::Server().Start())
    co_return MainMenuEntry::ConnectError(Localization::Format("UI/Error/PortTaken", tb.port));
  Network::Client().Start();
  AR_Loader::ReleaseAllGestures();
}

void UIManager::OpenServers() {
  const SimpleSaveLoad& store = **SimpleSaveLoad::Instance;
  // The check is tied to the app's version, so after an update the download popup comes up again
  // before the list does.
  if (store.multiplayerLoaded && store.lastMultiplayerCheckedVersion == Device::AppVersion())
    return ScreenGraph::Send("OpenServers");
  AdditionalDownloads::Instance->DownloadPopup(DownloadMode::MultiPlayer);
}

void UIManager::JoinToServer() {
  LeaveMenu();
  joinAction();
  AR_Loader::ReleaseAllGestures();
}

// Shared by both ways into a game, and run before the connection so that the menu's shop and
// inventory figures are cleared by then.
void UIManager::LeaveMenu() {
  MainMenuEntry::mainMenuLoaded = false;
  WC->SetupWheel();
  InAppManager::Instance->ClearInventory();
  InAppManager::Instance->ClearShop();
  if (MainMenuGestures::Instance) MainMenuGestures::Instance->BreakGesture(false);
}

void UIManager::OpenRent() {
  if (RentManager::isReady()) return Popup::Fetch("RentPopup")->Show();
  Popup::Fetch("InfoPopup")
      ->SetLabels({Localization::Get("UI/Error/Rent"), Localization::Get("UI/Error/RentNotInited"), ""})
      .Show();
}

void UIManager::Disconnect() {
  // The routine takes about two seconds, and further presses in that time are ignored.
  if (!disconnecting.Running()) disconnecting = StartRoutine(DisconnectCor());
}

Routine UIManager::DisconnectCor() {
  // Read before the first wait, so that both later steps act on the same answer even if the flag
  // changes meanwhile.
  const bool hosting = NetworkManagerCustom::isHost;
  ScreenGraph::Send("JoinServer");
  co_await Seconds(1);
  // Enemies are cleared while client and server are both still running.
  if (hosting && EnemiesManager::_instance) EnemiesManager::_instance->ClearAll();
  Network::Client().Stop();
  // The client leaves a second before the server stops, which leaves the server time to deal with
  // the departure.
  co_await Seconds(1);
  if (hosting) Network::Server().Stop();
}

void UIManager::Pause(bool paused) {
  if (PS) paused ? PS->ClientBusy() : PS->ClientUnbusy();
}

void UIManager::CmdRespawn() {
  const auto giveUp = [this] {
    // Checked when the player answers, since PS may have gone while the question was up.
    if (PS) PS->CmdDie();
  };
  Popup::Fetch("QuestionPopup")
      ->SetLabels({Localization::Get("UI/Main/Confirmation"), Localization::Get("UI/Main/AreYouSure"), "", ""})
      .SetCallbacks({giveUp})
      .Show();
}

void UIManager::CheckTrashButton() { TrashButton->SetActive(ServerSaving::IsHaveSaves()); }

void UIManager::ClearSinglePlayerSaves() {
  const auto clear = [this] {
    ServerSaving::ClearSinglePlayerSaves();
    // Looks for saves afresh, so the button hides once none are left.
    CheckTrashButton();
  };
  Popup::Fetch("QuestionPopup")
      ->SetLabels({Localization::Get("UI/Main/AreYouSure"), Localization::Get("UI/MainMenu/YouWantRemoveSaves"), "",
                   Localization::Get("UI/MainMenu/DeleteSaves")})
      .SetCallbacks({clear})
      .Show();
}

}  // namespace df
