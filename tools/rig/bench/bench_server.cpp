#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "game/combat/throwables/item.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/services/start_scene.h"
#include "game/session/network_manager_custom.h"
#include "game/world/land/main_surface.h"
#include "platform/core/content.h"
#include "platform/navigation/nav_data.h"
#include "platform/navigation/nav_surface.h"
#include "platform/net/network.h"
#include "platform/render/graphics.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "rig/bench/scripted_player.h"
#include "rig/rig_command.h"

namespace df {
namespace {

/// For the players to stand up and the zones around them to fill.
constexpr float kWarmUpSeconds = 15;

/// The players are there to make work, so each has a rifle that never runs dry and cannot be killed.
void Provide(PlayerControlClient& player) {
  player.PS->health = 10'000;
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

void ProvideForAll() {
  for (const auto& [id, player] : NetworkManagerCustom::Instance->PlayersControls()) Provide(*player);
}

/// The active objects that have a component of that name.
int CountOf(std::string_view component) {
  const ComponentType* type = ComponentType::Find(component);
  return static_cast<int>(std::ranges::count_if(Scenes::FindComponents<NetworkComponent>(), [type](const auto& found) {
    return ComponentType::Of(*found) == type;
  }));
}

class BenchServer final : public RigCommand {
  void Describe(CommandOptions& options) override {
    options.Add("--players", &players, "How many scripted players join");
    options.Add("--seconds", &seconds, "How long to measure");
  }

  int Run() override {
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

  void Serve(int portPipe) {
    auto settings = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");
    settings.server = {.name = "Bench", .listen = "127.0.0.1", .port = 0, .maxPlayers = std::max(players, 1)};
    Log::SetPrinting(false);
    Log::Received().Add([this](const LogEntry& entry) {
      if (entry.IsFailure() && errors++ < 5) fmt::print(stderr, "{}\n", entry.text);
    });
    StartScene::Launch(StartScene::Role::dedicatedServer, settings);
    StartPeerRoutine(MeasureCor(portPipe));
    FrameLoop::RunInRealTime([] { return 60; });
    StartScene::Quit();
  }

  Routine MeasureCor(int portPipe) {
    while (!MainSurface::surfaceLoaded) co_await NextFrame();
    Json result;
    result["ready_s"] = static_cast<float>(Clock::Now());
    if (write(portPipe, &Network::Settings().port, sizeof(std::uint16_t)) < 0) co_return FrameLoop::RequestQuit(1);
    NetworkManagerCustom::Instance->CallEvery("Provide", 1, 1, ProvideForAll);
    co_await Seconds(kWarmUpSeconds);

    std::vector<double> frameMs;
    FrameTimes totals{};
    const Referable listener;
    FrameLoop::Timed().Add(&listener, [&](const FrameTimes& times) {
      frameMs.push_back(0);
      for (std::size_t phase = 0; phase < times.size(); ++phase) {
        frameMs.back() += times[phase] * 1000;
        totals[phase] += times[phase] * 1000;
      }
    });
    const std::clock_t cpuBefore = std::clock();
    const std::uint64_t bytesBefore = Network::Server().BytesSent();
    co_await Seconds(seconds);

    std::ranges::sort(frameMs);
    const auto rounded = [](double value) { return std::round(value * 100) / 100; };
    const int present = NetworkManagerCustom::Instance->GetPlayersCount();
    const auto bytes = static_cast<double>(Network::Server().BytesSent() - bytesBefore);
    result["cpu_percent"] = rounded(100.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC / seconds);
    result["players"] = present;
    result["zombies"] = CountOf("EnemyControl");
    result["items"] = Scenes::FindComponents<Item>().size();
    result["frame_ms_p50"] = rounded(frameMs[frameMs.size() / 2]);
    result["frame_ms_p99"] = rounded(frameMs[frameMs.size() * 99 / 100]);
    result["rss_mb"] = Graphics::MemoryInUse() >> 20;
    result["down_kb_per_client_s"] = rounded(bytes / 1024 / seconds / std::max(present, 1));
    result["errors"] = errors;
    for (std::size_t phase = 0; phase < totals.size(); ++phase) {
      result["mean_ms"][EnumName(Phase(phase))] = rounded(totals[phase] / static_cast<double>(frameMs.size()));
    }
    fmt::print("{}\n", result.Dump());
    FrameLoop::RequestQuit(present == players ? 0 : 1);
  }

  void Play(int portPipe, pid_t server) {
    NavSurface& surface = Object::Create("Surface").Add<NavSurface>();
    surface.data = NavData::Decode(Content::Read("navmesh-surface"), "navmesh-surface");
    surface.AddData();
    std::uint16_t port = 0;
    if (read(portPipe, &port, sizeof port) != sizeof port) throw std::runtime_error("The server did not start");

    // Two in three go to the settlements, and the rest spread over every site.
    const std::vector<MapPlaces::Site> sites = MapPlaces::Load().sites;
    std::vector<MapPlaces::Site> settlements;
    std::ranges::copy_if(sites, std::back_inserter(settlements), &MapPlaces::Site::settlement);
    std::deque<ScriptedPlayer> crowd;
    for (int i = 0; i < players; ++i) {
      crowd.emplace_back(i, port, i % 3 == 2 ? sites[i / 3 % sites.size()] : settlements[i % settlements.size()]);
    }
    const Referable listener;
    FrameLoop::On(Phase::update).Add(&listener, [&] {
      for (ScriptedPlayer& player : crowd) player.Tick();
      if (int status = 0; waitpid(server, &status, WNOHANG) != 0) FrameLoop::RequestQuit(status == 0 ? 0 : 1);
    });
    FrameLoop::RunInRealTime([] { return 30; });
  }

  int players = 50;
  float seconds = 30;
  int errors = 0;
};

REGISTER_RIG_COMMAND(BenchServer, "bench server", "Measures a dedicated server under scripted players on loopback");

}  // namespace
}  // namespace df
