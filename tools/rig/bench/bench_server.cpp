#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <ranges>
#include <span>

#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/services/start_scene.h"
#include "game/session/network_manager_custom.h"
#include "game/session/server_saving.h"
#include "game/world/doors/door.h"
#include "game/world/doors/doors_manager.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/enemies/enemies_spawn_zone.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/land/main_surface.h"
#include "game/world/loot/items_spawn_manager.h"
#include "gamebed/game_bed.h"
#include "platform/core/content.h"
#include "platform/core/heap.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/render/graphics.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "rig/bench/bench_figures.h"
#include "rig/bench/scripted_player.h"
#include "rig/rig_command.h"

namespace df {
namespace {

/// The crowd's frames in each of its ticks, over which its players' ticks are spread.
constexpr int kCrowdBeats = 4;

/// The dedicated server's own rate.
constexpr int kFrameRate = 60;

/// For the players to stand up and the zones around them to fill.
constexpr float kWarmUpSeconds = 15;

/// The players are there to make work, so each has a rifle that never runs dry and, unless they are to die, cannot be
/// killed.
void Provide(PlayerControlClient& player, bool mortal) {
  if (!mortal) player.PS->health = 10'000;
  PlayerInventory& inventory = *player.Get<PlayerInventory>();
  const ItemBase& rifle = DataAsset::Load<ItemBase>("items/rifle");
  if (inventory.allPlayerItems.Count() == 0) inventory.AddCraftedItem(MakeItem(&rifle, 1));
  for (const PlayerItemPtr& record : inventory.allPlayerItems) {
    if (record->itemID != rifle.itemID) continue;
    ItemInfo& item = *inventory.FindItemOnPlayer({record->whatSide, record->whatInc});
    record->curAmmo = item.curAmmo = rifle.maxAmmo;
    record->damaged = item.damaged = rifle.damaged;
  }
}

/// A player who comes back is given the rifle from his save, so not before that is back in his hands.
void ProvideForAll(bool mortal) {
  const FrameJob job("bench: rifles topped up");
  const NetworkManagerCustom& session = **NetworkManagerCustom::Instance;
  for (const auto& [id, player] : session.PlayersControls()) {
    if (!session.RestoringItems(*player) && player->PS->IsAlive()) Provide(*player, mortal);
  }
}

/// The active objects that have a component of that name.
int CountOf(std::string_view component) {
  const ComponentType* type = ComponentType::Find(component);
  return static_cast<int>(std::ranges::count_if(Scenes::FindComponents<NetworkComponent>(), [type](const auto& found) {
    return ComponentType::Of(*found) == type;
  }));
}

/// Points on the walkable ground within the settlements, spread the same way on every run.
std::vector<Vec3> SettlementPoints(int count) {
  std::vector<MapPlaces::Site> settlements = MapPlaces::Load().sites;
  std::erase_if(settlements, [](const MapPlaces::Site& site) { return !site.settlement; });
  std::vector<Vec3> points;
  for (int i = 0; std::ssize(points) < count && i < count * 4; ++i) {
    const MapPlaces::Site& site = settlements[i % settlements.size()];
    const Vec2 offset = PeerRandom().InUnitCircle() * site.radius;
    if (auto point = Navigation::SamplePosition(site.position + Vec3(offset.x, 0, offset.y), 10)) {
      points.push_back(*point);
    }
  }
  return points;
}

/// Stands `count` buildings of every catalogue construction in turn, through the load that a restarted server makes,
/// as if a save held them.
void RaiseBuildings(int count) {
  ConstructManager& manager = **ConstructManager::Instance;
  std::vector<BuildingTable> tables(manager.constructions.size());
  const std::vector<Vec3> points = SettlementPoints(count);
  for (int i = 0; i < std::ssize(points); ++i) {
    const ConstructionBase& construction = *manager.constructions[i % manager.constructions.size()];
    const Ref<BuildingBase> prototype = construction.gamePrefab.Prototype().GetInTree<BuildingBase>();
    const float yaw = static_cast<float>(i * 37 % 360);
    tables[construction.ID][i] = {.pos = points[i],
                                  .rot = FromEuler({0, yaw, 0}),
                                  .health = prototype ? prototype->maxHealth : 100,
                                  .builded = true};
  }
  manager.LoadAllBuildings(tables);
}

/// Puts items of every kind on the ground of the settlements, as players drop them, until the world holds `count`.
void TopUpItems(int count) {
  const int missing = count - static_cast<int>(Scenes::FindComponents<Item>().size());
  if (missing <= 0) return;
  const std::vector<const ItemBase*>& kinds = ItemsDatabase::_instance->gameItems;
  int next = 0;
  for (const Vec3& point : SettlementPoints(missing)) {
    const ItemBase* kind = kinds[next++ % kinds.size()];
    ItemsSpawnManager::_instance->SpawnItem(MakeItem(kind, 1), point + Vec3(0, 0.1f, 0), {}, false);
  }
}

/// Adds zombies to the waking zones nearest the players, as the zones themselves do, until there are `count`.
void TopUpZombies(int count) {
  int missing = count - CountOf("EnemyControl");
  if (missing <= 0) return;
  std::vector<Ref<EnemiesSpawnZone>> zones;
  for (const Ref<EnemiesSpawnZone>& zone : Scenes::FindComponents<EnemiesSpawnZone>()) {
    if (!zone->NoPlayers()) zones.push_back(zone);
  }
  const Ref<EnemiesManager> manager = *EnemiesManager::_instance;
  for (int i = 0; missing > 0 && !zones.empty() && i < count * 2; ++i) {
    EnemiesSpawnZone& zone = *zones[i % zones.size()];
    const std::optional<Vec3> point = zone.GetPoint();
    if (!point) continue;
    const Quat rotation = FromEuler({0, static_cast<float>(RandomInt(0, 360)), 0});
    Object& object = Network::Retrieve(manager->mainZombie, *point, rotation);
    EnemyControl& enemy = *object.Get<EnemyControl>();
    enemy.spawnZone = &zone;
    enemy.EM = manager;
    Network::Server().Spawn(object);
    enemy.ServerSpawn(RandomInt(0, 3), *point, rotation);
    --missing;
  }
}

/// Fills the saves with players who have been and gone, each a copy of one who is here, with what he carries.
void SeedSavedPlayers(int count) {
  const auto& present = NetworkManagerCustom::Instance->PlayersControls();
  SavedPlayer model;
  if (!present.empty()) model = NetworkManagerCustom::Instance->RecordOf(*present.begin()->second);
  for (int i = 0; i < count; ++i) {
    model.uniqueId = fmt::format("Gone {}", i);
    ServerSaving::Instance->SavePlayerData(model, false);
  }
}

/// What the slowest frames did, against the others: their phases, their fixed steps and network ticks, and the named
/// jobs (`FrameJob`) that ran in them. Keeps the slowest `kShare` of the frames of the run and the sums of all.
class SlowFrames {
 public:
  static constexpr double kShare = 0.02;

  struct Frame {
    double ms = 0;
    double threadMs = 0;  ///< the processor's time on the main thread: what is left of `ms` is time spent waiting
    double at = 0;
    FrameTimes times{};
    int steps = 0;
    int ticks = 0;
    std::map<std::string_view, double> jobs{};

    bool operator>(const Frame& other) const { return ms > other.ms; }
  };

  explicit SlowFrames(std::size_t kept) : kept(std::max<std::size_t>(kept, 1)) {}

  void Add(Frame frame, std::span<const std::pair<const char*, double>> jobs) {
    for (const auto& [name, seconds] : jobs) frame.jobs[name] = seconds * 1000;
    all.Add(frame);
    if (slowest.size() == kept && !(frame > slowest.front())) return;
    slowest.push_back(std::move(frame));
    std::ranges::push_heap(slowest, std::greater{});
    if (slowest.size() <= kept) return;
    std::ranges::pop_heap(slowest, std::greater{});
    slowest.pop_back();
  }

  Json Findings() const {
    Summary slow;
    for (const Frame& frame : slowest) slow.Add(frame);
    Json findings = Json::Members{{"frames", slowest.size()},
                                  {"from_ms", slowest.empty() ? 0 : Rounded(slowest.front().ms)},
                                  {"slow", slow.Dump()},
                                  {"all", all.Dump()}};
    std::vector<const Frame*> inTurn;
    for (const Frame& frame : slowest) inTurn.push_back(&frame);
    std::ranges::sort(inTurn, {}, &Frame::at);
    for (const Frame* frame : inTurn | std::views::take(kListed)) {
      findings["first_at_s"].Push(Json::Members{{"s", Rounded(frame->at)}, {"ms", Rounded(frame->ms)}});
    }
    return findings;
  }

 private:
  /// How many of the slow frames are listed by their time, to show whether they come at a beat.
  static constexpr std::size_t kListed = 40;

  /// The mean phases of some frames, the time the main thread waited in them, and how many steps and ticks they had.
  struct Summary {
    void Add(const Frame& frame) {
      ++frames;
      ms += frame.ms;
      threadMs += frame.threadMs;
      for (std::size_t phase = 0; phase < phases.size(); ++phase) phases[phase] += frame.times[phase] * 1000;
      ++steps[frame.steps];
      ++ticks[frame.ticks];
      for (const auto& [name, ms] : frame.jobs) jobs[name] += ms;
    }

    Json Dump() const {
      Json dump = Json::Members{{"mean_frame_ms", Rounded(ms / std::max(frames, 1L))},
                                {"mean_waiting_ms", Rounded((ms - threadMs) / std::max(frames, 1L))}};
      for (std::size_t phase = 0; phase < phases.size(); ++phase) {
        dump["mean_ms"][EnumName(Phase(phase))] = Rounded(phases[phase] / std::max(frames, 1L));
      }
      for (const auto& [count, frameCount] : steps) dump["fixed_steps"][std::to_string(count)] = frameCount;
      for (const auto& [count, frameCount] : ticks) dump["ticks"][std::to_string(count)] = frameCount;
      for (const auto& [name, ms] : jobs) dump["jobs_ms"][std::string(name)] = Rounded(ms / frames);
      return dump;
    }

    long frames = 0;
    double ms = 0;
    double threadMs = 0;
    std::array<double, std::tuple_size_v<FrameTimes>> phases{};
    std::map<int, long> steps;
    std::map<int, long> ticks;
    std::map<std::string_view, double> jobs;
  };

  std::size_t kept;
  std::vector<Frame> slowest;  // a heap with the fastest of them on top
  Summary all;
};

class BenchServer final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Add("--players", &players, "How many scripted players join");
    options.Add("--seconds", &seconds, "How long to measure");
    options.Add("--zombies", &zombies,
                "Before measuring, brings the zombies up to this many, added to the zones that players wake");
    options.Add("--items", &items,
                "Before measuring, brings the items in the world up to this many, dropped in the settlements");
    options.Add("--buildings", &buildings, "Loads this many buildings of the catalogue's constructions at start");
    options.Add("--doors", &doors, "While measuring, swings this many of the world's doors each second, in turn");
    options.Add("--saved-players", &savedPlayers, "Before measuring, adds this many records of absent players");
    options.Add("--churn", &churn, "Seconds between one player leaving and another of the same name joining");
    options.Add("--sample-every", &sampleEvery, "Seconds between samples of the memory and the objects in play");
    options.Add("--backup", &backup, "Starts the backup of every save as the measuring starts, and times its frames");
    options.Add("--deaths", &deaths,
                "Seconds between one player killing himself, and then respawning and waking as a player does; the "
                "players can then be killed by zombies too");
    options.Add("--stepped", &stepped,
                "Runs the server and the players in one process on a stepped clock, as fast as the machine allows, so "
                "that hours of play pass in minutes");
    options.Add("--seed", &seed, "The seed of a stepped run, which then plays the same way every time");
  }

  int Run() override {
    if (stepped) return RunStepped();
    std::array<int, 2> portPipe{};
    if (pipe(portPipe.data()) != 0) throw std::runtime_error("Cannot make a pipe");
    const pid_t server = fork();
    close(portPipe[server == 0 ? 0 : 1]);
    Peer peer;
    const Peer::Scope scope(peer);
    server == 0 ? Serve(portPipe[1]) : Play(portPipe[0], server);
    FrameLoop::Shutdown();
    return FrameLoop::ExitStatus();
  }

  GameSettings::Server ServerSettings() const {
    // with room for one who comes back before the server has seen him go
    return {.name = "Bench", .listen = "127.0.0.1", .port = 0, .maxPlayers = players + 1};
  }

  void CountErrors() {
    Log::SetPrinting(false);
    Log::Received().Add([this](const LogEntry& entry) {
      if (entry.IsFailure() && errors++ < 5) fmt::print(stderr, "{}\n", entry.text);
    });
  }

  void Serve(int portPipe) {
    auto settings = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");
    settings.server = ServerSettings();
    CountErrors();
    StartScene::Launch(StartScene::Role::dedicatedServer, settings);
    StartPeerRoutine(MeasureCor([portPipe](std::uint16_t port) { return write(portPipe, &port, sizeof port) > 0; }));
    FrameLoop::RunInRealTime([] { return kFrameRate; });
    fmt::print("{}\n", findings.Dump());
    StartScene::Quit();
  }

  /// The server's frames at the dedicated server's own rate, and the crowd's ticks in between, on one clock. The saves
  /// go to a folder of their own, which the run's end removes.
  int RunStepped() {
    constexpr double kFrame = 1.0 / 60;
    TestBed bed(static_cast<std::uint64_t>(seed));
    GameBed game(bed);
    game.zombies = true;
    game.settings.server = ServerSettings();
    BedPeer& server = bed.AddPeer("server");
    server.Do([this] { CountErrors(); });
    game.Serve(server);
    std::uint16_t port = 0;
    server.Do([&] {
      StartPeerRoutine(MeasureCor([&port](std::uint16_t open) {
        port = open;
        return true;
      }));
    });
    while (port == 0 && !server.Do(FrameLoop::QuitRequested)) bed.Step(kFrame);
    const auto start = std::chrono::steady_clock::now();
    const double startTime = server.Do(Clock::Now);
    BedPeer& crowdPeer = bed.AddPeer("crowd");
    crowdPeer.Do([&] { StartCrowd(bed.Link(), port, 2); });
    while (!server.Do(FrameLoop::QuitRequested)) bed.Step(kFrame);
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    findings["real_s"] = std::round(realSeconds);
    findings["speed"] = std::round((server.Do(Clock::Now) - startTime) / realSeconds * 10) / 10;
    findings["deaths"] = ScriptedPlayer::totals.deaths;
    findings["wakes_after_death"] = ScriptedPlayer::totals.wakesAfterDeath;
    findings["left_dead"] = leftDead;
    fmt::print("{}\n", findings.Dump());
    crowdPeer.Do([this] { crowd.clear(); });
    // Each may still be on his way back from one death.
    const auto& [died, woke] = ScriptedPlayer::totals;
    const bool wokeAgain = deaths <= 0 || (died > 0 && died - leftDead - woke <= players);
    return wokeAgain ? server.Do(FrameLoop::ExitStatus) : 1;
  }

  Routine MeasureCor(std::function<bool(std::uint16_t port)> announce) {
    while (!MainSurface::surfaceLoaded) co_await NextFrame();
    Json result;
    result["ready_s"] = static_cast<float>(Clock::Now());
    if (buildings > 0) {
      // after the saves' own load, which a fresh world makes with empty tables
      while (!*ConstructManager::Instance || (*ConstructManager::Instance)->buildings.empty()) co_await NextFrame();
      RaiseBuildings(buildings);
    }
    if (!announce(Network::Settings().port)) co_return FrameLoop::RequestQuit(1);
    NetworkManagerCustom::Instance->CallEvery("Provide", 1, 1, [mortal = deaths > 0] { ProvideForAll(mortal); });
    // Filled during the warm-up only, so that the measured frames carry none of it.
    for (float waited = 0; waited < kWarmUpSeconds; waited += 1) {
      TopUpItems(items);
      TopUpZombies(zombies);
      co_await Seconds(1);
    }
    if (savedPlayers > 0) {
      SeedSavedPlayers(savedPlayers);
      // The copies make one long frame, and the next catches up on the fixed steps that it missed.
      co_await Seconds(1);
    }
    result["zombies_at_start"] = CountOf("EnemyControl");
    result["items_at_start"] = Scenes::FindComponents<Item>().size();

    Distribution frameTimes;
    FrameTimes totals{};
    const Referable listener;
    FrameTimes slowest{};
    double slowestMs = 0;
    SlowFrames slowFrames(static_cast<std::size_t>(seconds * 60 * SlowFrames::kShare));
    int steps = 0;
    std::uint32_t lastTick = Network::CurrentTick();
    FrameLoop::On(Phase::physics).Add(&listener, [&steps] { ++steps; });
    lastEnd = std::chrono::steady_clock::now();
    FrameLoop::Timed().Add(&listener, [&](const FrameTimes& times) {
      double frameMs = 0;
      for (std::size_t phase = 0; phase < times.size(); ++phase) {
        frameMs += times[phase] * 1000;
        totals[phase] += times[phase] * 1000;
      }
      frameTimes.Add(frameMs);
      const std::uint32_t tick = Network::CurrentTick();
      slowFrames.Add({.ms = frameMs,
                      .threadMs = FrameLoop::TimedThreadSeconds() * 1000,
                      .at = Clock::Now(),
                      .times = times,
                      .steps = std::exchange(steps, 0),
                      .ticks = static_cast<int>(tick - std::exchange(lastTick, tick))},
                     FrameLoop::TimedJobs());
      if (frameMs > slowestMs) std::tie(slowestMs, slowest) = std::tie(frameMs, times);
      const auto ended = std::chrono::steady_clock::now();
      const double sinceLastMs =
          std::chrono::duration<double, std::milli>(ended - std::exchange(lastEnd, ended)).count();
      if (!backingUp) return;
      backupFrameMs = std::max(backupFrameMs, frameMs);
      backupLateMs = std::max(backupLateMs, sinceLastMs - 1000.0 / kFrameRate);
      if (ServerSaving::isBackuping()) return;
      backingUp = false;
      backupSeconds = Clock::Now() - backupStart;
    });
    if (backup) {
      std::vector<Ref<PlayerControlClient>> playing;
      for (const auto& [id, player] : NetworkManagerCustom::Instance->PlayersControls()) playing.push_back(player);
      backupStart = Clock::Now();
      const auto start = std::chrono::steady_clock::now();
      ServerSaving::Instance->Backup(playing);
      backingUp = ServerSaving::isBackuping();
      result["backup_start_ms"] =
          Rounded(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Stopped with the measuring, as the last would fall due in the frame in which this routine ends.
    if (sampleEvery > 0) NetworkManagerCustom::Instance->CallEvery("Sample", 0, sampleEvery, [this] { TakeSample(); });
    if (doors > 0) {
      allDoors = Scenes::FindComponents<Door>();
      NetworkManagerCustom::Instance->CallEvery("Doors", 0, 1, [this] { SwingDoors(); });
    }
    const std::clock_t cpuBefore = std::clock();
    const std::uint64_t bytesBefore = Network::Server().BytesSent();
    co_await Seconds(seconds);
    NetworkManagerCustom::Instance->CancelCall("Doors");
    if (sampleEvery > 0) {
      NetworkManagerCustom::Instance->CancelCall("Sample");
      TakeSample();
      result["samples"] = samples;
    }

    const int present = NetworkManagerCustom::Instance->GetPlayersCount();
    const auto bytes = static_cast<double>(Network::Server().BytesSent() - bytesBefore);
    // the crowd shares a stepped run's process, and its seconds are not the machine's
    if (!stepped) {
      result["cpu_percent"] = Rounded(100.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC / seconds);
    }
    result["players"] = present;
    result["zombies"] = CountOf("EnemyControl");
    result["items"] = Scenes::FindComponents<Item>().size();
    result["buildings"] = Scenes::FindComponents<BuildingBase>().size();
    result["doors"] = Scenes::FindComponents<Door>().size();
    if (doors > 0) result["door_swings"] = doorSwings;
    result["frame_ms_p50"] = frameTimes.Percentile(50);
    result["frame_ms_p99"] = frameTimes.Percentile(99);
    result["frame_ms_max"] = Rounded(slowestMs);
    result["rss_mb"] = Graphics::MemoryInUse() >> 20;
    result["down_kb_per_client_s"] = Rounded(bytes / 1024 / seconds / std::max(present, 1));
    if (backup) {
      result["saved_players"] = savedPlayers;
      result["backup_s"] = backingUp ? -1 : Rounded(backupSeconds);  // -1: not done within the measuring
      result["backup_frame_ms_max"] = Rounded(backupFrameMs);
      if (!stepped) result["backup_late_ms_max"] = Rounded(std::max(backupLateMs, 0.0));
    }
    result["errors"] = errors;
    for (std::size_t phase = 0; phase < totals.size(); ++phase) {
      result["mean_ms"][EnumName(Phase(phase))] = Rounded(totals[phase] / static_cast<double>(frameTimes.Count()));
      result["slowest_ms"][EnumName(Phase(phase))] = Rounded(slowest[phase] * 1000);
    }
    result["slow_frames"] = slowFrames.Findings();
    findings = std::move(result);
    const bool allThere = present >= players - (churn > 0 ? 1 : 0);  // one may be on his way back
    FrameLoop::RequestQuit(allThere && errors == 0 ? 0 : 1);
  }

  /// Doors that are moving, or locked, let the use go by; it is counted all the same.
  void SwingDoors() {
    for (int i = 0; i < doors && !allDoors.empty(); ++i, ++doorSwings) {
      if (const Ref<Door>& door = allDoors[doorSwings % allDoors.size()])
        DoorsManager::_instance->ServerInteractWithDoor(door->doorId);
    }
  }

  void TakeSample() {
    const HeapUse heap = CurrentHeapUse();
    const Json sample = Json::Members{{"s", Rounded(Clock::Now())},
                                      {"rss_mb", Graphics::MemoryInUse() >> 20},
                                      {"heap_used_mb", heap.handedOut >> 20},
                                      {"heap_held_mb", heap.held >> 20},
                                      {"objects", Scenes::FindComponents<NetworkComponent>().size()},
                                      {"network_objects", Scenes::FindComponents<NetworkObject>().size()},
                                      {"players", NetworkManagerCustom::Instance->GetPlayersCount()},
                                      {"zombies", CountOf("EnemyControl")},
                                      {"items", Scenes::FindComponents<Item>().size()},
                                      {"buildings", Scenes::FindComponents<BuildingBase>().size()}};
    samples.Push(sample);
    if (stepped) fmt::print(stderr, "{}\n", sample.Dump());  // a long run shows how it goes
  }

  void Play(int portPipe, pid_t server) {
    std::uint16_t port = 0;
    if (read(portPipe, &port, sizeof port) != sizeof port) throw std::runtime_error("The server did not start");
    const std::shared_ptr<Transport> udp = MakeUdpTransport();
    StartCrowd(*udp, port, kCrowdBeats);
    const Referable listener;
    FrameLoop::On(Phase::update).Add(&listener, [server] {
      if (int status = 0; waitpid(server, &status, WNOHANG) != 0) FrameLoop::RequestQuit(status == 0 ? 0 : 1);
    });
    FrameLoop::RunInRealTime([] { return static_cast<int>(ScriptedPlayer::kTicksPerSecond) * kCrowdBeats; });
    crowd.clear();
  }

  /// The scripted players, who tick once in `framesPerTick` frames of the current peer, each on a frame of his own
  /// among them: clients keep no common beat, and a crowd that sent all at once would hand the server every player's
  /// moves in one frame and none in the next.
  void StartCrowd(Transport& transport, std::uint16_t port, int framesPerTick) {
    ScriptedPlayer::LayGround();

    // Two in three go to the settlements, and the rest spread over every site.
    const std::vector<MapPlaces::Site> sites = MapPlaces::Load().sites;
    std::vector<MapPlaces::Site> settlements;
    std::ranges::copy_if(sites, std::back_inserter(settlements), &MapPlaces::Site::settlement);
    const auto siteOf = [=](int i) {
      return i % 3 == 2 ? sites[i / 3 % sites.size()] : settlements[i % settlements.size()];
    };
    for (int i = 0; i < players; ++i) crowd.emplace_back(i, transport, port, siteOf(i));
    double nextLeave = churn > 0 ? kWarmUpSeconds + churn : -1;
    double nextDeath = deaths > 0 ? kWarmUpSeconds + deaths : -1;
    FrameLoop::On(Phase::update).Add(&crowdListener, [=, this, &transport, frame = 0]() mutable {
      const int beat = frame++ % framesPerTick;
      if (crowd.empty()) return;
      for (int i = beat; i < std::ssize(crowd); i += framesPerTick) crowd[i].Tick();
      if (beat != framesPerTick - 1) return;
      if (nextLeave > 0 && Clock::Now() >= nextLeave) {
        // The one who leaves comes back at once under the same name, so the saves give him back what he had.
        const int number = leaving++ % players;
        leftDead += crowd[number].Dead() ? 1 : 0;
        { const ScriptedPlayer gone = std::move(crowd[number]); }
        crowd[number] = ScriptedPlayer(number, transport, port, siteOf(number));
        nextLeave += churn;
      }
      if (nextDeath > 0 && Clock::Now() >= nextDeath) {
        crowd[RandomInt(0, players)].Die();
        nextDeath += deaths;
      }
    });
  }

  int players = 50;
  float seconds = 30;
  int zombies = 0;
  int items = 0;
  int buildings = 0;
  int doors = 0;
  int doorSwings = 0;
  std::vector<Ref<Door>> allDoors;
  int savedPlayers = 0;
  bool backup = false;
  float churn = 0;
  float sampleEvery = 0;
  float deaths = 0;
  bool stepped = false;
  int seed = 1;
  Json findings;
  Json samples;
  std::deque<ScriptedPlayer> crowd;
  Referable crowdListener;
  int leaving = 0;
  int leftDead = 0;
  bool backingUp = false;
  double backupStart = 0;
  double backupSeconds = 0;
  double backupFrameMs = 0;
  double backupLateMs = 0;  ///< the most that a frame in the backup ended after its due time
  std::chrono::steady_clock::time_point lastEnd;
  int errors = 0;
};

REGISTER_RIG_COMMAND(BenchServer, "bench server", "Measures a dedicated server under scripted players on loopback");

}  // namespace
}  // namespace df
