/*
 * Runs a dedicated server with four players as its operator would, and checks the terminal, the
 * players' screens and what the web services receive. Those services stand on loopback, and their
 * addresses go into the settings before the server starts. The order of the steps matters: the
 * console answers, the vote and the metrics count on four connected players, so the kick and the
 * reboot come last.
 */
#include <httplib.h>

#include <mutex>
#include <thread>

#include "backend/backend.h"
#include "game/developer/server_profile.h"
#include "game/player/player_info.h"
#include "game/session/server_saving.h"
#include "gamebed/game_bed.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound_library.h"
#include "platform/console/terminal.h"
#include "platform/core/strings.h"
#include "platform/http/http.h"
#include "platform/net/network.h"
#include "platform/voice/microphone.h"
#include "rig/tour.h"

namespace df {
namespace {

/// An HTTP server on loopback that notes each post as one text: its path, authorisation, body and form parts.
class Recorder {
 public:
  // The port is bound before the thread starts, so the url is known at once. The wait at the end
  // matters to the destructor: httplib's stop() does nothing to a server that is not running yet,
  // and the join would then never return.
  Recorder() {
    server.Post(".*", [this](const httplib::Request& request, httplib::Response&) {
      // A missing header or an empty body leaves its space behind, so a form with parts and no
      // authorisation has three spaces between the path and the first part.
      std::string note = fmt::format("{} {} {}", request.path, request.get_header_value("Authorization"), request.body);
      for (const auto& [name, part] : request.files)
        note += fmt::format(" {}({})={}", name, part.filename, part.content);
      const std::lock_guard lock(mutex);
      notes.push_back(note);
    });
    url = fmt::format("http://127.0.0.1:{}", server.bind_to_any_port("127.0.0.1"));
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }

  ~Recorder() {
    server.stop();
    thread.join();
  }

  // Looks at what has arrived so far and does not wait, so the caller must give a post time first.
  bool Got(std::string_view fragment) {
    const std::lock_guard lock(mutex);
    return std::ranges::any_of(notes, [fragment](const std::string& note) { return note.find(fragment) != note.npos; });
  }

  std::string url;

 private:
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  std::vector<std::string> notes;
};

class Operator : public Referable {
 public:
  Operator(Tour& tour, BedPeer& server) : tour(tour), server(server) {
    server.Do([this] { Terminal::Written().Add(this, [this](std::string_view text) { screen += text; }); });
  }

  // Types the line and Enter, then steps the bed once a key and twice more: "fps" takes six steps.
  // An empty answer means that nothing but the echoed line may appear; any other must start a line
  // after the echo, and more text may follow it.
  void Expect(const std::string& line, const std::string& answer) {
    screen.clear();
    server.Do([&] { Terminal::Type(line + "\n"); });
    for (std::size_t key = 0; key < line.size() + 3; ++key) tour.bed.Step();
    const bool held = answer.empty() ? screen == line + "\n" : screen.find("\n" + answer) != screen.npos;
    tour.Check(held, fmt::format("\"{}\" answers \"{}\"{}", line, answer, held ? "" : ", not " + screen));
  }

  // What the terminal wrote since the last Expect began; later text is still added, so the end of
  // a slow command can be read here.
  std::string screen;

 private:
  Tour& tour;
  BedPeer& server;
};

// Typed from top to bottom on one server, so some lines lean on earlier ones: the speed is set to
// 0 before the time, so that the clock still reads exactly 5 when asked, and the default speed is
// restored before it is read. The backspace in the misspelt status line tests that a typing error
// can be mended.
constexpr std::pair<const char*, const char*> kAnswers[] = {
    {"help", "----------------\nall available comands:"},
    {"Help", "No such command"},
    {"nights", "No such command"},
    {"  ", "No such command"},
    {"clear", ""},
    {"statuz\bs", "Server is active\n----------------\nTotal connections: 4"},
    {"players", "Total playersInfo in Manager: 4"},
    {"fps", "Last realtime fps: 60"},
    {"items", "Total zones count: "},
    {"zombies off", "Zombies will disabled after restart"},
    {"zombies on", "Zombies will enabled after restart"},
    {"zombies up", "No such command"},
    {"pool", "Prespawned objects in pool:\nPlayer : 46"},
    {"pool full", "Total objects in pool:"},
    {"profile", "Wrong command"},
    {"profile x", "Wrong frame value"},
    {"timespeed 0", "Cycle speed setted successfully"},
    {"timespeed 11", "Set speed between 0 and 10"},
    {"timespeed x", "Wrong speed number"},
    {"time -5", "Time of Day setted successfully"},
    {"time", "Current server time: 5\n"},
    {"time 12.5", "Set time between 0 and 12"},
    {"time noon", "Wrong time number"},
    {"timespeed default", ""},
    {"timespeed", "Current server day night cycle speed: 3.3e-05"},
    {"days", "Current days presents count: 3"},
    {"night 1", "Night setted successfully"},
    {"night 9", "No such night id"},
    {"day x", "Wrong day id preset"},
    {"day -2", "Day setted successfully"},
    {"not 1", "Wrong command. Minimum 3 words."},
    {"not 1 a trap", "Try to send notification"},
    {"chat", "What chat?"},
    {"chat log", ""},
    {"chat Good evening", ""},
    {"stop", "What stop?"},
    {"stop reboot", "No reboot initialized"},
    {"reboot soon", "Wrong reboot time number"},
};

void TryTheProfiler(Tour& tour, Operator& admin) {
  if (!ServerProfile::kDevelopmentBuild) return admin.Expect("profile 5", "There is no ServerProfile file.");
  const std::filesystem::path before = std::filesystem::current_path();
  // The capture is looked for in a relative folder, and the working directory belongs to the whole
  // process, so it is put back below.
  std::filesystem::current_path(tour.bed.Folder().Path());
  admin.Expect("profile 5", "Start profilling");
  tour.bed.Run(0.2);
  tour.Check(admin.screen.ends_with("Profile ended\n") && !std::filesystem::is_empty("Profiles"),
             "the capture is written");
  std::filesystem::current_path(before);
}

void Vote(Tour& tour, std::vector<BedPlayer>& players) {
  const auto say = [&](int who, const std::string& line) {
    players[who].Own<PlayerInfo>([&](PlayerInfo& info) { info.CmdSend(line, true); });
    tour.bed.Run(0.3);
  };
  ScreenDriver& screen = players[0].screen;
  say(1, "razrab");
  tour.Check(screen.Reads("Server: Molodec"), "a keyword gets its reply");
  // The repeat by player 1 must not count: it leaves two votes of four, and player 2 then brings
  // the third.
  for (const int voter : {0, 1, 1}) say(voter, "votezombies");
  tour.Check(screen.Reads("You already voted!") && !screen.Reads("Vote successfull"), "two of four are not enough");
  say(2, "votezombies");
  tour.Check(screen.Reads("Vote successfull"), "three of four are");
  tour.Shot(players[0].peer, "vote");
  say(3, "votezombies");
  tour.Check(screen.Reads("Wait 30 secs to next vote"), "the next vote has to wait");

  const float ground = players[0].OnClient()->Position().y;
  screen.Tap("Jump");
  tour.bed.Run(2);
  tour.Check(std::abs(players[0].OnClient()->Position().y - ground) < 0.05f, "gravity still works");
}

void Talk(Tour& tour, BedPlayer& speaker, BedPlayer& near, BedPlayer& far) {
  const Vec3 spot = speaker.OnClient()->Position() + kUp * 20.f;
  near.Place(spot + kRight * 3.f);
  far.Place(spot + kRight * 45.f);
  for (BedPlayer* listener : {&near, &far}) {
    listener->peer.Do([] {
      Audio::OpenLoopback();
      for (const AudioBus bus : {AudioBus::sounds, AudioBus::music}) Audio::SetBusLevel(bus, -80);
    });
  }
  const auto loudest = [](BedPlayer& listener, float& peak) {
    for (const Vec2& sample : listener.peer.Do([] { return Audio::Record(TestBed::kFrame); }))
      peak = std::max(peak, Length(sample));
  };
  const auto sing = [&] {
    std::array<float, 2> peaks{};
    // The sample count runs on across frames to keep the wave unbroken: a frame holds 440 / 60,
    // about 7.3 waves, so starting afresh in each would make the tone jump.
    for (int frame = 0, sample = 0; frame < 60; ++frame) {
      std::vector<std::int16_t> tone(kSpeechRate / 60);
      for (std::int16_t& value : tone)
        value = static_cast<std::int16_t>(9000 * std::sin(2 * kPi * 440 * sample++ / kSpeechRate));
      speaker.peer.Do([&] { Microphone::Speak(tone); });
      tour.bed.Step();
      loudest(near, peaks[0]);
      loudest(far, peaks[1]);
    }
    return peaks;
  };
  // The microphone is fed here too, so silence shows that the button decides, not a missing tone.
  tour.Check(sing()[0] < 0.001f, "nothing is heard until the button is held");
  const int thumb = speaker.screen.Press("Mic");
  const auto [nearPeak, farPeak] = sing();
  tour.Check(nearPeak > 0.05f && farPeak < 0.001f, "a near player hears the tone and a far one does not");
  speaker.screen.Lift(thumb);
}

void RunAServer(Tour& tour) {
  // Declared before the game, so it is destroyed after it and can still take posts while the game
  // closes.
  Recorder recorder;
  GameBed game(tour.bed);
  const Backend list({.folder = game.FolderOf("services"), .listKey = game.settings.listKey});
  game.settings.addresses.FillFrom(list.Url());
  game.settings.metrics = {recorder.url, "1234567", "metrics-secret"};
  game.settings.errorReports = {.host = recorder.url, .server = {"-42", "7:bot-secret"}};
  BedPeer& server = game.Serve(tour.bed.AddPeer("server"));
  const auto listed = [&] {
    const Peer::Scope scope = server.Enter();
    const HttpCall call = Http::Send(
        HttpRequest::PostForm(game.settings.addresses.serverList + "/list", {{"serverKey", game.settings.listKey}}));
    tour.WaitUntil("the list answers", [&] { return call.Done(); });
    return Json::Parse(call.Value().body).At("count").AsInt() == 1;
  };

  std::vector<BedPlayer> players{game.Join(tour.AddViewer("Anna"))};
  for (const char* name : {"Boris", "Clara", "Denis"}) players.push_back(game.Join(tour.bed.AddPeer(name)));
  // Denis stays asleep, but he counts as connected and casts the last vote.
  for (int i = 0; i < 3; ++i) players[i].WakeUp();
  Operator admin(tour, server);
  for (const auto& [line, answer] : kAnswers) admin.Expect(line, answer);
  tour.Check(players[0].screen.Reads("Server:  Good evening"), "the operator's line reaches the chat");
  TryTheProfiler(tour, admin);
  Vote(tour, players);
  Talk(tour, players[0], players[1], players[2]);

  tour.Check(
      recorder.Got(R"(/graphite/metrics Bearer 1234567:metrics-secret [{"name":"players","interval":10,"value":4,)"
                   R"("tags":["server_name=Survival Beta"],"time":)"),
      "the metrics arrive");
  // The token is put into the message on purpose: the request's path must carry it, while the
  // caption must show stars in its place.
  server.Do([] { Log::Error("The roof leaks near 7:bot-secret"); });
  tour.bed.Run(0.1);
  tour.bed.TakeErrors();
  tour.Check(
      recorder.Got(
          "/bot7:bot-secret/sendDocument   caption()=The roof leaks near *** chat_id()=-42 document(stackTrace.txt)="),
      "an error is reported, without the token in its text");

  admin.Expect("kickall", "All have been kicked");
  tour.bed.Run(1);
  admin.Expect("status", "Server is active\n----------------\nTotal connections: 0");
  // Anna comes back so that someone is there to read the announcement and be kicked.
  BedPlayer anna = game.Join(players[0].peer);
  // Checked before the reboot, so that being off the list afterwards means that the server was
  // taken off it.
  tour.Check(listed(), "the server is on the list");
  // A pending reboot refuses a second one; once it is stopped, the bare command starts another
  // without delay.
  admin.Expect("reboot 30", "Reboot server after 30 seconds");
  admin.Expect("reboot 5", "Reboot already initialized");
  admin.Expect("stop reboot", "Reboot has been stopped");
  admin.Expect("reboot", "Reboot server now");
  tour.Check(anna.screen.Reads("Server reboot after 0 seconds") && !listed(),
             "a reboot is announced and leaves the list");
  tour.WaitUntil(
      "the server stops", [&] { return admin.screen.ends_with("Server stopped!\n"); }, 25);
  tour.Check(!anna.OnClient() && server.Do(ServerSaving::IsHaveSaves), "everyone is kicked and saved");
}

REGISTER_TOUR("server", RunAServer);

}  // namespace
}  // namespace df
