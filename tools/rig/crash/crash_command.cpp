#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "platform/core/json.h"
#include "platform/core/strings.h"
#include "platform/storage/files.h"
#include "rig/bench/scripted_player.h"
#include "rig/map_stage.h"
#include "rig/rig_command.h"

namespace df {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using Span = std::chrono::duration<double>;

constexpr std::string_view kUnfinished = ".unfinished";
constexpr std::string_view kReady = "Load scenes finished";
constexpr std::array kDamageReports{"CORRUPTED", "Backup Loaded", "Backup Error", "No backup file"};
constexpr Span kPatience{90};  // for a server to start
constexpr Span kSaveWait{10};  // for a save to begin once a kill waits for one
constexpr auto kTick = std::chrono::milliseconds(33);
constexpr Span kChurn{1.5};         // between one player leaving and another joining
constexpr float kBackupPeriod = 1;  // seconds, so that a round sees many saves

bool Unfinished(std::string_view name) { return name.ends_with(kUnfinished); }

/// Follows a folder's files from a thread of its own. It keeps what each file held when it was last completed, by a
/// rename or by the end of a write, and once armed it kills the server the moment that any write begins.
class SaveWatch {
 public:
  /// `marks` is a folder of the watch's own, beside the saves, where it leaves marks to catch up with.
  SaveWatch(fs::path folder, const fs::path& marks)
      : folder(std::move(folder)), marks(marks), events(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (events < 0 || pipe(stop.data()) != 0) throw std::runtime_error("Cannot watch the saves");
    const std::uint32_t mask = IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_DELETE;
    if (inotify_add_watch(events, this->folder.c_str(), mask) < 0) throw std::runtime_error("Cannot watch the saves");
    fs::create_directories(marks);
    markWatch = inotify_add_watch(events, marks.c_str(), IN_CREATE);
    if (markWatch < 0) throw std::runtime_error("Cannot watch the saves");
    thread = std::thread([this] { Watch(); });
  }

  ~SaveWatch() {
    [[maybe_unused]] const auto written = write(stop[1], "x", 1);
    thread.join();
    for (const int descriptor : {events, stop[0], stop[1]}) close(descriptor);
  }

  /// The server dies within a write that begins from now on, once it has let `steps` steps of writing pass: the
  /// creation of a file and each write into one.
  void Arm(pid_t server, int steps) {
    stepsToPass = steps;
    armed = server;
  }
  pid_t Disarm() { return armed.exchange(0); }
  bool Fired() const { return fired; }
  void Reset() { fired = false; }

  std::map<std::string, std::string> Completed() const {
    const std::lock_guard lock(mutex);
    return completed;
  }

  int CompletedCount() const { return completions; }
  bool Overflowed() const { return overflowed; }

  /// Returns once the watch has taken in every change made to the folder before the call. The kernel queues the
  /// events of both folders in the order they happen, so the mark's event comes after all of those.
  void CatchUp() {
    const int mark = ++marksLeft;
    const int made = open((marks / std::to_string(mark)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0) throw std::runtime_error("Cannot mark the watch");
    close(made);
    std::unique_lock lock(mutex);
    caughtUp.wait(lock, [&] { return marksSeen >= mark || overflowed; });  // a lost mark would never come
  }

 private:
  void Watch() {
    std::array<pollfd, 2> waits{pollfd{events, POLLIN, 0}, pollfd{stop[0], POLLIN, 0}};
    alignas(inotify_event) std::array<char, 1 << 16> buffer;
    while (poll(waits.data(), waits.size(), -1) >= 0 && !(waits[1].revents & POLLIN)) {
      for (ssize_t length; (length = read(events, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t at = 0; at < length;) {
          const auto& event = *reinterpret_cast<const inotify_event*>(buffer.data() + at);
          if (event.wd == markWatch) {
            SeeMark(event.len ? event.name : "");
          } else {
            Note(event.mask, event.len ? event.name : "");
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
      }
    }
  }

  void SeeMark(const std::string& name) {
    if (name.empty()) return;
    {
      const std::lock_guard lock(mutex);
      marksSeen = std::max(marksSeen, std::stoi(name));
    }
    caughtUp.notify_all();
  }

  void Note(std::uint32_t mask, const std::string& name) {
    if (mask & IN_Q_OVERFLOW) {
      {
        const std::lock_guard lock(mutex);
        overflowed = true;
      }
      caughtUp.notify_all();
    }
    if (name.empty()) return;
    if ((mask & (IN_CREATE | IN_MODIFY)) && armed > 0 && stepsToPass-- <= 0) {
      if (const pid_t server = armed.exchange(0); server > 0 && kill(server, SIGKILL) == 0) fired = true;
    }
    if (Unfinished(name)) return;
    const std::lock_guard lock(mutex);
    if (mask & (IN_MOVED_FROM | IN_DELETE)) completed.erase(name);
    if (!(mask & (IN_MOVED_TO | IN_CLOSE_WRITE))) return;
    try {
      if (const std::optional<std::string> bytes = Files::Read(folder / name)) {
        completed[name] = *bytes;
        ++completions;
      }
    } catch (const StorageError&) {
      // Gone again already; a later event tells what came instead.
    }
  }

  fs::path folder;
  fs::path marks;
  int events;
  int markWatch = -1;
  std::array<int, 2> stop{-1, -1};
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable caughtUp;
  int marksLeft = 0;
  int marksSeen = 0;
  std::map<std::string, std::string> completed;
  std::atomic<int> completions{0};
  std::atomic<pid_t> armed{0};
  std::atomic<int> stepsToPass{0};
  std::atomic<bool> fired{false};
  std::atomic<bool> overflowed{false};
};

/// A dedicated server in a process of its own, on loopback, whose output goes to a file.
class ServerProcess {
 public:
  ServerProcess(const fs::path& program, const fs::path& folder, int run, std::uint16_t port)
      : log(folder / fmt::format("server-{}.log", run)), port(port) {
    const std::vector<std::string> arguments{program.string(),
                                             "--data-dir",
                                             (folder / "data").string(),
                                             "--settings",
                                             (folder / "settings.json").string(),
                                             "server",
                                             "--listen",
                                             "127.0.0.1",
                                             "--port",
                                             std::to_string(port),
                                             "--name",
                                             "Crash round",
                                             "--max-players",
                                             "16"};
    pid = fork();
    if (pid < 0) throw std::runtime_error("Cannot start a server");
    if (pid > 0) return;
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  ServerProcess(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (!ended) Kill();
  }

  /// Whether it has said that it is ready; false once it has ended.
  bool Ready() { return Running() && Output().find(kReady) != std::string::npos; }

  bool Running() {
    if (ended) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return true;
    ended = true;
    exitStatus = status;
    return false;
  }

  void Kill() {
    if (ended) return;
    kill(pid, SIGKILL);
    Wait();
  }

  /// Asks it to stop, as an operator does, and tells whether it stopped well.
  bool Stop() {
    if (!Running()) return false;
    kill(pid, SIGTERM);
    return Wait() && WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0;
  }

  bool Wait() {
    if (ended) return true;
    ended = waitpid(pid, &exitStatus, 0) == pid;
    return ended;
  }

  std::string Output() const { return Files::Read(log).value_or(""); }

  pid_t pid = -1;
  fs::path log;
  std::uint16_t port;

 private:
  bool ended = false;
  int exitStatus = 0;
};

/// Scripted players who come and go, so that players are saved on leaving as well as by the backups.
class Crowd {
 public:
  Crowd(int size, std::mt19937& random) : size(size), random(random) {
    const std::vector<MapPlaces::Site> sites = MapPlaces::Load().sites;
    const auto settlement = std::ranges::find_if(sites, &MapPlaces::Site::settlement);
    site = settlement != sites.end() ? *settlement : sites.at(0);
  }

  void Join(std::uint16_t port) {
    this->port = port;
    while (static_cast<int>(present.size()) < size) Add();
    lastChange = Steady::now();
  }

  void Clear() {
    present.clear();
    numbers.clear();
  }

  void Tick() {
    for (auto& [number, player] : present) player->Tick();
    if (present.empty() || Steady::now() - lastChange < kChurn) return;
    lastChange = Steady::now();
    auto leaving = present.begin();
    std::advance(leaving, std::uniform_int_distribution<int>(0, static_cast<int>(present.size()) - 1)(random));
    numbers.erase(leaving->first);
    present.erase(leaving);
    ++departures;
    Add();
  }

  int departures = 0;

 private:
  void Add() {
    int number = 0;
    do number = std::uniform_int_distribution<int>(0, size * 2 - 1)(random);
    while (numbers.contains(number));
    numbers.insert(number);
    present.emplace_back(number, std::make_unique<ScriptedPlayer>(number, *udp, port, site));
  }

  int size;
  std::mt19937& random;
  MapPlaces::Site site;
  std::uint16_t port = 0;
  std::shared_ptr<Transport> udp = MakeUdpTransport();
  std::deque<std::pair<int, std::unique_ptr<ScriptedPlayer>>> present;
  std::set<int> numbers;
  Steady::time_point lastChange;
};

class CrashRound final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Require("--kills", &kills, "How many times the server is killed");
    options.Add("--seed", &seed, "Chooses the moments, the ports and the players");
    options.Add("--players", &players, "How many scripted players are on at a time");
    options.Add("--keep", &keep, "Keeps the folder of the round, with the servers' logs");
  }

  int Run() override {
    Peer peer;
    const Peer::Scope scope(peer);
    ScriptedPlayer::LayGround();

    std::string pattern = (fs::temp_directory_path() / "deadfall-crash-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a folder for the round");
    folder = pattern;
    const fs::path saves = folder / "data" / "saves";
    fs::create_directories(saves);
    Files::Write(folder / "settings.json", fmt::format(R"({{"server": {{"backupPeriod": {}}}}})", kBackupPeriod));
    program = fs::read_symlink("/proc/self/exe").parent_path() / "deadfall";

    std::mt19937 random(static_cast<std::uint32_t>(seed));
    Crowd crowd(players, random);
    Json counts;
    int midSave = 0, leftOver = 0, checked = 0;
    {
      SaveWatch watch(saves, folder / "marks");
      Leftovers left;
      for (int run = 0; run < kills; ++run) {
        std::unique_ptr<ServerProcess> server = Start(run, random);
        if (!server) break;
        CheckStart(*server, saves, left);
        crowd.Join(server->port);

        const bool waitForSave = std::uniform_int_distribution<int>(0, 2)(random) != 0;
        const int stepsIntoTheWrite = std::uniform_int_distribution<int>(0, 2)(random);
        const Span delay{std::uniform_real_distribution<double>(3, 9)(random)};
        const Steady::time_point start = Steady::now();
        watch.Reset();
        bool armed = false;
        while (server->Running() && !watch.Fired()) {
          crowd.Tick();
          const Span up = Steady::now() - start;
          if (up > delay && !waitForSave) break;
          if (up > delay && !armed) {
            watch.Arm(server->pid, stepsIntoTheWrite);
            armed = true;
          }
          if (up > delay + kSaveWait) break;
          std::this_thread::sleep_for(kTick);
        }
        watch.Disarm();
        if (!server->Running() && !watch.Fired()) Fail(fmt::format("server {} ended by itself", run));
        server->Kill();
        ++killed;
        crowd.Clear();
        watch.CatchUp();

        if (watch.Fired()) ++midSave;
        left = FindUnfinished(saves);
        leftOver += !left.empty();
        checked += CheckFiles(saves, watch.Completed(), run);
      }
      if (watch.Overflowed()) Fail("the watch missed events, so the files could not all be compared");

      // The last kill's files must load too; then the server stops in an orderly way, having saved.
      if (std::unique_ptr<ServerProcess> server = Start(kills, random)) {
        CheckStart(*server, saves, left);
        if (!server->Stop()) Fail("the last server did not stop cleanly");
        watch.CatchUp();
        checked += CheckFiles(saves, watch.Completed(), kills);
      }
      counts["saves_completed"] = watch.CompletedCount();
    }

    counts["kills"] = killed;
    counts["killed_within_a_write"] = midSave;
    counts["kills_that_left_a_write_unfinished"] = leftOver;
    counts["starts"] = starts;
    counts["files_checked"] = checked;
    counts["players_left"] = crowd.departures;
    counts["failures"] = failures;
    counts["seed"] = seed;
    if (!keep) fs::remove_all(folder);
    fmt::print("{}\n", counts.Dump());
    return failures == 0 && killed == kills && starts == kills + 1 ? 0 : 1;
  }

  /// On a free port. Null, having failed the round, if none came up.
  std::unique_ptr<ServerProcess> Start(int run, std::mt19937& random) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const auto port = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(20000, 60000)(random));
      auto server = std::make_unique<ServerProcess>(program, folder, run, port);
      const Steady::time_point start = Steady::now();
      while (server->Running() && !server->Ready() && Steady::now() - start < kPatience) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (server->Ready()) {
        ++starts;
        return server;
      }
      server->Kill();
    }
    Fail(fmt::format("server {} did not start; see {}", run, (folder / fmt::format("server-{}.log", run)).string()));
    return nullptr;
  }

  /// The unfinished writes in the folder, each with its inode, so that one left by a killed server can be told from
  /// one of the same name that a new server has begun.
  using Leftovers = std::map<std::string, ino_t>;

  /// A start must load every file as it was, and clear away the writes that the last server left unfinished. The
  /// new server may be writing already: what it has begun since is not a leftover.
  void CheckStart(ServerProcess& server, const fs::path& saves, const Leftovers& left) {
    for (const std::string& line : Split(server.Output(), '\n')) {
      for (const char* report : kDamageReports) {
        if (line.find(report) != std::string::npos) Fail(fmt::format("a start found damage: {}", line));
      }
    }
    for (const auto& [name, inode] : FindUnfinished(saves)) {
      if (const auto old = left.find(name); old != left.end() && old->second == inode) {
        Fail(fmt::format("the unfinished write {} outlived a start", name));
      }
    }
  }

  static Leftovers FindUnfinished(const fs::path& saves) {
    Leftovers found;
    for (const fs::directory_entry& entry : fs::directory_iterator(saves)) {
      struct stat status {};
      const std::string name = entry.path().filename().string();
      if (Unfinished(name) && stat(entry.path().c_str(), &status) == 0) found[name] = status.st_ino;
    }
    return found;
  }

  /// Every file, whatever it is, must be whole and what its last completed write left.
  int CheckFiles(const fs::path& saves, const std::map<std::string, std::string>& completed, int run) {
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(saves)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || Unfinished(name)) continue;
      ++checked;
      const std::string bytes = Files::Read(entry.path()).value_or("");
      try {
        if (!Json::Parse(bytes).IsObject()) throw DataError("is no object");
      } catch (const DataError& error) {
        Fail(fmt::format("after run {}, {} is damaged: {}", run, name, error.what()));
        continue;
      }
      const auto last = completed.find(name);
      if (last == completed.end() || last->second != bytes) {
        Fail(fmt::format("after run {}, {} does not hold its last completed save", run, name));
      }
    }
    return checked;
  }

  void Fail(const std::string& why) {
    constexpr std::size_t kLongest = 300;
    ++failures;
    fmt::print(stderr, "{}\n", why.size() > kLongest ? why.substr(0, kLongest) + "..." : why);
  }

  int kills = 10;
  int seed = 1;
  int players = 6;
  bool keep = false;
  fs::path folder;
  fs::path program;
  int killed = 0;
  int starts = 0;
  int failures = 0;
};

REGISTER_RIG_COMMAND(CrashRound, "crash",
                     "Kills a dedicated server again and again, many times as it writes, and checks its saves");

}  // namespace
}  // namespace df
