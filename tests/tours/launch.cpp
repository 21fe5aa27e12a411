/*
 * Plays whole launches of the game against a backend that runs inside the tour. The first visit
 * answers the questions of a new player and changes the settings; the second starts over the same
 * data and must find everything as it was left, then meets a dedicated server. Two further
 * launches get services that do not work and must still reach the menu. The visits depend on each
 * other: the language, name and volumes set in the first are what the second one checks.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "backend/backend.h"
#include "driver/screen_driver.h"
#include "game/services/additional_downloads.h"
#include "game/services/ads/ads_manager.h"
#include "game/services/notifications.h"
#include "game/services/simple_save_load.h"
#include "game/services/start_scene.h"
#include "game/session/network_manager_custom.h"
#include "game/world/land/main_surface.h"
#include "platform/audio/audio.h"
#include "platform/core/content.h"
#include "platform/localization/localization.h"
#include "platform/net/network.h"
#include "platform/render/graphics.h"
#include "platform/storage/files.h"
#include "platform/storage/user_folder.h"
#include "platform/ui/popup.h"
#include "platform/ui/screen_graph.h"
#include "platform/ui/touch_controls.h"
#include "visit.h"

// The front door: from an empty data folder through the launch and the menus into both kinds of game.

namespace df {
namespace {

using namespace FrontDoor;

/// Takes connections on a free port and never answers them; if it is not `listening`, it refuses them.
class DeadService {
 public:
  // Binding with port 0 lets the system choose a free one, and `getsockname` writes it back into
  // `address` for `Url` to read. When listening, the system completes connections by itself though
  // nobody accepts them, so a client gets through and then waits for an answer.
  explicit DeadService(bool listening) {
    auto* general = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (bind(handle, general, size) || getsockname(handle, general, &size) ||
        (listening && listen(handle, SOMAXCONN))) {
      throw std::runtime_error("There is no free port");
    }
  }
  // A copy would close the same handle a second time.
  DeadService(const DeadService&) = delete;
  ~DeadService() { close(handle); }

  std::string Url() const { return fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port)); }

 private:
  int handle = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
};

void GetToTheMenu(Visit& visit) {
  visit.AwaitPopup("Consent");
  visit.Shot("consent");
  visit.screen.Tap("Consent/Yes");
  visit.AwaitPopup("QuestionPopup");
  visit.Shot("download-question");
  for (const char* step : {"Time", "Firebase", "GameSercies", "Firebase auth", "Database", "CloudSave"}) {
    // The names have to match the log letter for letter. As the bracket stands right before the
    // name and PASS right after it, "Firebase" is not taken as passed because of a line about
    // "Firebase auth".
    const std::string bootLog = Files::Read(visit.Folder() / "SignInLogs.txt").value();
    visit.tour.Check(bootLog.find(fmt::format("]{} PASS\n", step)) != bootLog.npos,
                     fmt::format("the step {} passes", step));
  }
  visit.screen.Tap("No");
  visit.Shot("start-screen");
  visit.AwaitPopup("News");
  visit.Shot("news");
  visit.screen.Tap("Close");

  // The download was declined at launch, so starting a game has to ask again; this time the answer
  // is yes.
  visit.screen.Tap("SinglePlayer");
  visit.AwaitPopup("QuestionPopup");
  visit.screen.Tap("Yes");
  visit.tour.WaitUntil("the download ends", [&] { return !visit.screen.Shows("AdditionalDownloads"); });
  visit.Expect("the map has come", [] { return AdditionalDownloads::minimapImg && AdditionalDownloads::russiaNBData; });

  // The Ё, the underscore and the hyphen are dropped, which leaves "жик theLongest Name 12". That
  // is cut to 16 characters, counted as letters and not bytes, and so ends at the N.
  visit.screen.Type("Nickname", "Ёж_ик the-Longest Name 12");
  visit.Expect("the nickname is filtered",
               [] { return NetworkManagerCustom::Instance->playerName == "жик theLongest N"; });
  visit.screen.Type("Nickname", "Anna");
  visit.Shot("main-menu");

  visit.screen.Tap("OpenDrawer");
  visit.Shot("drawer");
  visit.screen.Tap("OpenChangelog");
  visit.Shot("changelog");
  visit.tour.Check(visit.screen.Reads("The first release"), "the changelog is filled");
  visit.screen.Tap("Close");
  visit.screen.Key("Escape");
  visit.tour.bed.Run(0.5);
}

// Many of the values are awkward on purpose, so that reading and limiting them is tried as well.
// `ExpectChangedSettings` and `PlayAlone` hold the results, so a value changed here has to be
// changed there too.
void ChangeEverySetting(Visit& visit) {
  ScreenDriver& screen = visit.screen;
  screen.Tap("Settings");
  for (const char* row : {"ShowAllMsgs", "ShowMyMsg", "ShowFPS", "ShowMemory", "ShowDevice"}) screen.Tap(row);
  screen.Tap("Language");
  visit.Shot("languages");
  screen.Tap("Option0");
  screen.Tap("SoundTab");
  screen.Type("Sound/Field", "50");
  screen.Type("Music/Field", "1x2,5");
  screen.Drag("Voice/Slider", {-400, 0});
  visit.Shot("settings-sound-ru");
  screen.Tap("ControlsTab");
  // The comma has to be read as a decimal point: the look sensitivity is later expected at about
  // 0.46.
  screen.Type("SensCamera/Field", "0,456");
  screen.Type("SensZoom/Field", "0.2");
  screen.Type("InterfaceTransp/Field", "0.7");
  screen.Tap("GraphicsTab");
  visit.Choose("Levels", 2);
  visit.Expect("a higher level runs faster", [] { return Graphics::Settings().targetFrameRate == 60; });
  // Level 2 has just set 60 frames; this switch brings the target to the 30 that is checked later.
  // The 7 typed next is expected to be limited to 5.
  screen.Tap("CustomFps");
  screen.Type("LodBias/Field", "7");
  screen.Type("DpiRes/Field", "0.9");

  // Choosing a language needs the general tab, which the last round may have left. The remainder
  // by 3 spreads the pictures over the tabs: 3 and 6 show the general one, 4 and 7 the controls, 2
  // and 5 the graphics.
  for (const int language : {2, 3, 4, 5, 6, 7, Localization::kEnglish}) {
    const std::string code(Localization::kLanguages.at(language).code);
    screen.Tap("GeneralTab");
    visit.Choose("Language", language);
    screen.Tap(std::array{"GeneralTab", "ControlsTab", "GraphicsTab"}.at(language % 3));
    visit.Shot("settings-" + code);
  }
  screen.Tap("GeneralTab");
  // Spanish stays on from here, and `PlayTogether` reads a Spanish line on the server list.
  visit.Choose("Language", 6);
  screen.Tap("Back");
  visit.Shot("main-menu-es");
}

// Called right after the changes and again in the second launch, so it must hold for settings just
// made and for settings loaded. The scope makes the static calls below answer for the visitor's
// peer.
void ExpectChangedSettings(Visit& visit) {
  const Peer::Scope scope = visit.peer.Enter();
  Tour& tour = visit.tour;
  SimpleSaveLoad& store = **SimpleSaveLoad::Instance;
  const auto near = [](float value, float wanted) { return std::abs(value - wanted) < 0.005f; };
  tour.Check(Localization::CurrentLanguage() == 6 && NetworkManagerCustom::Instance->playerName == "Anna",
             "language and name hold");
  // Levels are in decibels: 50 percent is 20 * log10(0.5), or -6.02, full volume is 0, and the
  // slider dragged to its left end gives -80.
  tour.Check(near(Audio::BusLevel(AudioBus::sounds), -6.02f) && near(Audio::BusLevel(AudioBus::music), 0) &&
                 near(Audio::BusLevel(AudioBus::voice), -80),
             "the volumes hold");
  const GraphicsSettings& graphics = Graphics::Settings();
  tour.Check(Graphics::Quality() == 2 && graphics.targetFrameRate == 30 && graphics.lodBias == 5 &&
                 near(graphics.renderScale, 0.9f),
             "the graphics hold");
  tour.Check(!store.showAllMsgs && !store.showMyMsgs && visit.screen.Reads("FPS") && visit.screen.Reads("MB"),
             "the switches hold");

  const Ref<TouchPad> pad = store.GetObject().FindInTree("LookPad")->Get<TouchPad>();
  // The pad has one sensitivity at a time, so aiming is switched on to read the one and off again
  // to read the other, which also leaves the pad as it was for normal play.
  store.SetSensZoom(true);
  tour.Check(near(pad->Sensitivity(), 0.2f), "the aiming sensitivity holds");
  store.SetSensZoom(false);
  tour.Check(near(pad->Sensitivity(), 0.46f), "the look sensitivity holds");
}

void PlayAlone(Visit& visit) {
  // The button shows only while there are saves: not before the first game, then after it, and no
  // longer once they are deleted.
  visit.tour.Check(!visit.screen.Shows("DeleteSaves"), "there is nothing to delete yet");
  visit.Play("SinglePlayer");
  visit.Expect("the controls are see-through", [&] { return visit.screen.Find("Hud")->Get<Group>()->Alpha() == 0.7f; });
  visit.screen.Key("Escape");
  visit.Shot("pause");
  // The pause screen has its own copy of the settings, which must show the 50 typed in the menu's
  // copy.
  visit.screen.Tap("PauseScreen/Settings");
  visit.screen.Tap("SoundTab");
  visit.tour.Check(visit.screen.Text("Sound/Field").starts_with("50"), "both copies of the settings agree");
  visit.screen.Key("Escape");
  visit.Leave();

  visit.screen.Tap("DeleteSaves");
  visit.Shot("delete-saves");
  visit.screen.Tap("Yes");
  visit.tour.Check(!visit.screen.Shows("DeleteSaves"), "the saves are gone");
}

void PlayTogether(Visit& visit, const GameSettings& settings) {
  Tour& tour = visit.tour;
  BedPeer& server = tour.bed.AddPeer("server");
  server.Do([&] { StartScene::Launch(StartScene::Role::dedicatedServer, settings); });
  // The client finds the server through the backend's list, so nothing can go on until it is
  // registered.
  tour.WaitUntil(
      "the server is listed", [&] { return server.HasLogged("is registered"); }, kPatience);

  // With the server already holding the port, a game alone cannot be hosted. It has to say so
  // instead of connecting to that server.
  visit.screen.Tap("SinglePlayer");
  visit.AwaitPopup("InfoPopup");
  visit.Shot("port-taken");
  visit.Expect("single player joins no stranger", [] { return !Network::IsClient(); });
  visit.screen.Tap("Ok");

  visit.screen.Tap("Multiplayer");
  visit.screen.Tap("Refresh");
  visit.AwaitPopup("Server");
  visit.screen.Tap("Server");
  visit.Shot("servers");
  visit.Play("Join");
  visit.screen.Tap("Pause");
  visit.screen.Tap("GiveUp");
  visit.screen.Tap("Yes");
  visit.Await("Dead");
  visit.peer.Do([] {
    AdsManager::Instance().ShowRewarded("die", {});
    TargetNotification::SendInAppNotification("Someone has tripped your wire");
  });
  visit.Shot("advertisement-and-notification");
  visit.screen.Tap("CloseAd");

  server.Do(StartScene::Quit);
  tour.bed.RemovePeer(server);
  // The player taps nothing after the server quits; he has to come back to the menu by himself.
  visit.Await("MainMenu");
  visit.screen.Tap("Multiplayer");
  tour.Check(visit.screen.Reads("0 en línea"), "a stopped server has left the list");
}

// A silent service takes connections without answering, so the steps must give up waiting; the
// other kind refuses at once. Either way the launch has to reach the menu.
void LaunchWithoutServices(Tour& tour, bool silent) {
  const DeadService dead(silent);
  {
    Visit visit(tour, SettingsFor(dead.Url(), 0.05f));
    visit.Await("MainMenu");
    tour.Check(visit.peer.HasLogged("Time FAIL") && visit.peer.HasLogged("Firebase auth FAIL"), "the steps fail");
    // These steps must not appear in the log at all, not even as failed.
    tour.Check(!visit.peer.HasLogged("Database") && !visit.peer.HasLogged("CloudSave"),
               "what depends on them is skipped");
    if (silent) visit.Play("SinglePlayer");
    tour.Check(std::ranges::count(visit.peer.Logged(), LogLevel::exception, &LogEntry::level) == 0, "nothing throws");
  }
  // The visit has ended by now, so this also clears what it logged while closing. Errors are
  // expected here and must not count against the tour.
  tour.bed.TakeErrors();
}

void Launch(Tour& tour) {
  GameSettings settings = SettingsFor("");
  // Both backends get the same folder and key, so the second one knows the accounts made with the
  // first, though it has an address of its own.
  const Backend::Options options{.folder = tour.bed.Folder().Path() / "accounts", .listKey = settings.listKey};
  {
    const Backend services(options);
    settings.services = services.Url();
    Visit first(tour, settings);
    GetToTheMenu(first);
    ChangeEverySetting(first);
    ExpectChangedSettings(first);
    PlayAlone(first);
  }
  {
    const Backend elsewhere(options);
    settings.services = elsewhere.Url();
    Visit second(tour, settings);
    second.Await("MainMenu");
    // Gives a repeated download or news popup two seconds to turn up before it is said to be
    // absent.
    tour.bed.Run(2);
    tour.Check(!second.peer.HasLogged("DownloadSurface") && !second.screen.Shows("News"),
               "nothing is fetched or told twice");
    ExpectChangedSettings(second);
    PlayTogether(second, settings);
  }
  // Has to come before the launches without services, which cause errors and throw them away.
  tour.Check(tour.bed.TakeErrors().empty(), "nothing has gone wrong so far");
  for (const bool silent : {false, true}) LaunchWithoutServices(tour, silent);
}

REGISTER_TOUR("launch", Launch);

}  // namespace
}  // namespace df
