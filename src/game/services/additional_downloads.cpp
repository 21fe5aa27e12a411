/*
 * Runs the client's launch as one chain of coroutines on a component that outlives scene changes.
 * OpenGameCheck awaits the steps in order, and the service steps after mediation end in EndStep,
 * which logs the result and moves the progress bar. The database and cloud save steps are skipped
 * when the service they rest on did not come up. The chain ends in CheckDownloads, or in
 * DownloadDone when the device is offline. From the start until DownloadDone, log messages are
 * also appended to a file in the user folder.
 */
#include "game/services/additional_downloads.h"

#include <fmt/chrono.h>

#include "game/interface/hud_editor/customize_ui_controller.h"
#include "game/interface/menu/menu_popups.h"
#include "game/records/singleton.h"
#include "game/services/ads/ads_manager.h"
#include "game/services/cloud/cloud_save_manager.h"
#include "game/services/cloud/firebase_init.h"
#include "game/services/cloud/game_services_init.h"
#include "game/services/cloud/realtime_database_manager.h"
#include "game/services/cloud/time_util.h"
#include "game/services/cosmetics/rent_manager.h"
#include "game/services/shop/in_app_manager.h"
#include "platform/core/pending.h"
#include "platform/device/device.h"
#include "platform/localization/localization.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"

namespace df {

REGISTER_COMPONENT(AdditionalDownloads);

namespace {

constexpr std::string_view filename = "SignInLogs.txt";
constexpr double kMediationPatience = 10;
constexpr double kFailureTime = 1;
// Counts the steps that call EndStep: time, Firebase, game services, authentication, database and
// cloud save. Mediation is not among them. A new step that calls EndStep must raise this, or the
// progress would pass 1.
constexpr float kStepCount = 6;

}  // namespace

void AdditionalDownloads::Describe(Type<AdditionalDownloads>& type) {
  type.Field("maxCounts", &AdditionalDownloads::maxCounts);
  type.Operation("ClearMinimap", &AdditionalDownloads::ClearMinimap);
  type.Operation("ClearAllCache", &AdditionalDownloads::ClearAllCache);
}

void AdditionalDownloads::OnWake() {
  if (ClaimInstance(Instance, this)) GetObject().Persist();
}

void AdditionalDownloads::OnStart() { StartRoutine(OpenGameCheck()); }

Routine AdditionalDownloads::OpenGameCheck() {
  isOpenGameCheck = true;
  ScreenGraph::Send("Launch");
  // The file must be emptied before the listener is added, because Application_logMessageReceived
  // only appends.
  Guarded([] { Files::Write(UserFolder::PathOf(filename), ""); });
  Log::Received().Add(this, &AdditionalDownloads::Application_logMessageReceived);
  // Has to come before the first step, since the steps write to popupControl without checking it.
  EnablePopup();

  co_await MediationInit();
  popupControl->SetText("UI setup...");
  CustomizeUIController::Instance->Init();
  // Offline, the services are skipped, but DownloadDone still leads to opening the content that
  // the preferences mark as loaded, and to leaving the start screen.
  if (!Device::IsOnline()) co_return DownloadDone();

  co_await TimeInit();
  co_await FirebaseInitialize();
  co_await GameServicesInitialize();
  co_await FirebaseAuth();
  if (!FirebaseInit::isInitFailed) co_await RealtimeDatabaseInit();
  if (GameServicesInit::isInited()) co_await CloadSaveInit();

  RentManager::Init();
  popupControl->SetText("Shop setup...");
  InAppManager::Instance->FirstSetup();
  // The handle is kept so that DownloadDone can stop the check after an error.
  checkDownloads = StartRoutine(CheckDownloads(DownloadMode::Both));
}

void AdditionalDownloads::EnablePopup() {
  // CheckDownloads and DisableLoadPopup call this again. A popup that is still active keeps its
  // text and progress, and the drawler is not blocked a second time. DisableLoadPopup later undoes
  // the block.
  if (popup && popup->GetObject().Active()) return;
  popup = Popup::Fetch("AdditionalDownloads");
  popupControl = popup->Get<AdditionalDownloadsPopup>();
  popupControl->SetText(Localization::Get("UI/DownloadData/Initialize"));
  popupControl->SetProgress(0);
  popup->Show();
  UIDrawlerBlock::BlockDrawler();
}

Routine AdditionalDownloads::MediationInit() {
  popupControl->SetText("Mediation setup...");
  // The answer may come after the wait below has run out, or after this component is gone, so the
  // callback holds a Ref and checks it before touching any member.
  AdsManager::Instance().Initialize([self = Ref(this)](bool ok, const std::string& message) {
    if (!self) return;
    self->isMediationInited = ok;
    if (!ok && self->popupControl) self->popupControl->SetText("Mediation error: " + message);
  });
  // The patience is for an advertisement layer that never answers. The player may think over its consent question
  // for as long as he likes: the questions that follow would only cover it.
  for (double deadline = Clock::Now() + kMediationPatience; !isMediationInited && Clock::Now() < deadline;) {
    // Each frame with the question on screen moves the deadline, so the full patience starts when
    // it closes: closed at second 25, the wait ends at second 35 at the latest.
    if (Popup::IsVisible("Consent")) deadline = Clock::Now() + kMediationPatience;
    co_await NextFrame();
  }
}

Routine AdditionalDownloads::TimeInit() {
  popupControl->SetText("Time init...");
  // One attempt at a time: the inner loop waits for the running one to end before the result is
  // tested. If the time is already known, no attempt is made.
  for (; !TimeUtil::isInitialized && curCounts < maxCounts; ++curCounts) {
    TimeUtil::InitializeTime();
    while (TimeUtil::isInitilizing) co_await NextFrame();
  }
  co_await EndStep("Time", TimeUtil::isInitialized, "Time init failed...");
}

Routine AdditionalDownloads::FirebaseInitialize() {
  popupControl->SetText("Firebase init...");
  FirebaseInit::Init();
  while (!FirebaseInit::isInited) co_await NextFrame();
  co_await EndStep("Firebase", !FirebaseInit::isInitFailed, "Firebase init failed...");
}

Routine AdditionalDownloads::GameServicesInitialize() {
  popupControl->SetText("GameServices init...");
  const Pending<bool> result;
  // The copy held by the callback completes the same result that the coroutine awaits below.
  GameServicesInit::Init([result](bool ok) { result.Complete(ok); });
  co_await result;
  co_await EndStep("GameSercies", result.Value(), "GameServices init failed...");
}

Routine AdditionalDownloads::FirebaseAuth() {
  popupControl->SetText("Firebase auth...");
  FirebaseInit::UserAuth();
  while (!FirebaseInit::isInitedAuth) co_await NextFrame();
  co_await EndStep("Firebase auth", !FirebaseInit::isAuthFailed, "Firebase auth failed...");
}

Routine AdditionalDownloads::RealtimeDatabaseInit() {
  popupControl->SetText("Get data from database...");
  co_await RealtimeDatabaseManager::Init();
  co_await EndStep("Database", !RealtimeDatabaseManager::isFailed, "Get data from database failed...");
}

Routine AdditionalDownloads::CloadSaveInit() {
  popupControl->SetText("Cload Save init...");
  const Pending<bool> result;
  CloudSaveManager::InitLoad([result](bool ok) { result.Complete(ok); });
  co_await result;
  co_await EndStep("CloudSave", result.Value(), "Cloud Save init failed...");
}

// Failed steps count towards the progress too, so the third step to end gives 3 / 6 = 0.5 whatever
// its result. A failure keeps its text on screen for kFailureTime before the next step replaces
// it.
Routine AdditionalDownloads::EndStep(const char* step, bool passed, const char* failureText) {
  Log::Message("{} {}", step, passed ? "PASS" : "FAIL");
  popupControl->SetProgress(static_cast<float>(++stepsDone) / kStepCount);
  if (passed) co_return;
  popupControl->SetText(failureText);
  co_await Seconds(kFailureTime);
}

void AdditionalDownloads::Application_logMessageReceived(const LogEntry& entry) {
  // The empty prefix also decides about the stack trace: only errors and exceptions get one, on
  // the lines after the message.
  const std::string_view prefix = entry.level == LogLevel::error       ? "ERROR "
                                  : entry.level == LogLevel::exception ? "EXCEPTION "
                                                                       : "";
  const std::tm now = fmt::gmtime(std::chrono::system_clock::to_time_t(TimeUtil::UtcNow()));
  const std::string trace = prefix.empty() ? "" : "\n" + entry.stackTrace;
  Files::Append(UserFolder::PathOf(filename), fmt::format("{}[{:%F %T}]{}{}\n", prefix, now, entry.text, trace));
}

}  // namespace df
