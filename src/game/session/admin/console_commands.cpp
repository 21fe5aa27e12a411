#include "game/session/admin/console_commands.h"

#include "game/developer/server_profile.h"
#include "game/services/notifications.h"
#include "game/session/chat_manager.h"
#include "game/session/network_manager_custom.h"
#include "game/session/network_pool.h"
#include "game/session/server_saving.h"
#include "game/world/enemies/enemies_manager.h"
#include "game/world/loot/items_spawn_manager.h"
#include "game/world/sky/day_night_manager.h"
#include "game/world/zones/damage_zone.h"
#include "platform/console/terminal.h"
#include "platform/core/strings.h"
#include "platform/net/network.h"
#include "platform/scene/frame_rate_counter.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

using Words = std::vector<std::string>;
using Answer = std::vector<std::string>;

constexpr const char* kRule = "----------------";
constexpr const char* kUnknown = "No such command";
constexpr const char* kMalformed = "Wrong command";
constexpr const char* kStillLoading = "The map is still loading";
constexpr float kFastestCycle = 10;

/// A negative argument counts as its absolute value.
std::optional<int> IntArgument(const Words& words) {
  const std::optional<int> value = ParseInt(words[1]);
  return value ? std::optional(std::abs(std::max(*value, -INT32_MAX))) : value;
}

std::optional<float> NumberArgument(const Words& words) {
  const std::optional<float> value = ParseFloat(words[1]);
  return value ? std::optional(std::abs(*value)) : value;
}

Answer Help(const Words&) {
  return {kRule,
          "all available comands:",
          "clear - clear console log",
          "kickall - kick all players",
          "reboot - restart the server",
          "reboot x - restart the server after x seconds",
          "stop server - stop the server",
          "stop reboot - stop reboot if it has been started",
          "status - server status and players count",
          "zombies - zombies info",
          "zombies on - enable zombies after restart",
          "zombies off - disable zombies after restart",
          "items - items info",
          "chat - send messege to chat from server",
          "fps - get current server fps",
          "time - get current time",
          "time x - set time",
          "timespeed - get day nigth cycles speed",
          "timespeed x - set day nigth cycles speed",
          "timespeed default - set default day nigth cycles speed",
          "days - current days presets count",
          "day x - set specific day",
          "nights - current nights presets count",
          "night x - set specific night",
          "damagezones - show all players and enemies in damage zones",
          "profile x - run profiling for x frames",
          "not [id] [msg] - send notification via onesignal post request",
          "cors - count of disconnecting coroutines",
          "pool - show info about prespawned objects in pool",
          "pool full - show info about all pooled objects",
          kRule};
}

Answer Clear(const Words&) {
  Terminal::Clear();
  return {};
}

Answer KickAll(const Words&) {
  for (const Ref<Connection>& client : Network::Server().Clients()) client->Disconnect();
  return {"All have been kicked"};
}

Answer Players(const Words&) { return NetworkManagerCustom::Instance->ShowAllPlayersInfo(); }

Answer Status(const Words&) {
  if (!Network::IsServer()) return {"Server is down"};
  return {"Server is active", kRule, fmt::format("Total connections: {0}", Network::Server().Clients().size()), kRule};
}

Answer Fps(const Words&) {
  const FrameRateCounter& fps = FrameRateCounter::Current();
  return {fmt::format("Last realtime fps: {}", fps.Last()), fmt::format("Last average fps: {}", fps.Average()),
          fmt::format("Last min/max fps: {}/{}", fps.Least(), fps.Most())};
}

Answer Items(const Words&) {
  if (!ItemsSpawnManager::_instance) return {kStillLoading};
  const auto [zones, withoutZones, withZones] = ItemsSpawnManager::_instance->GetTotalCount();
  return {fmt::format("Total zones count: {}", zones),
          fmt::format("Total spawned items without zones: {}", withoutZones),
          fmt::format("Total spawned items with zones: {}", withZones)};
}

Answer ZombieCounts() {
  if (!EnemiesManager::_instance) return {};
  const EnemiesManager& enemies = **EnemiesManager::_instance;
  return {fmt::format("Total zombies in Zombie Manager: {}", enemies.GetTotalCount()),
          fmt::format("Calculating path zombies in the scene: {}", enemies.GetUpdatingCount()),
          fmt::format("Calculating path patrol zombies in the scene: {}", enemies.GetUpdatingPatrolCount())};
}

Answer Zombies(const Words& words) {
  if (words.size() == 1) return ZombieCounts();
  if (words[1] != "on" && words[1] != "off") return {kUnknown};
  ServerSaving::Instance->SetZombiesSpawning(words[1] == "on");
  return {words[1] == "on" ? "Zombies will enabled after restart" : "Zombies will disabled after restart"};
}

Answer DamageZones(const Words&) {
  Answer lines;
  for (const Ref<DamageZone>& zone : Scenes::FindComponents<DamageZone>()) {
    int players = 0, enemies = 0;
    zone->GetPlayersZombiesCount(players, enemies);
    lines.push_back(fmt::format("Zone: {0}. Players: {1}, Enemies: {2}", zone->GetObject().Name(), players, enemies));
  }
  return lines;
}

Answer Pool(const Words& words) {
  if (words.size() > 1 && words[1] != "full") return {kUnknown};
  return NetworkPool::Instance->ShowPoolInfo(words.size() > 1);
}

Answer Profile(const Words& words) {
  if (words.size() == 1) return {kMalformed};
  const std::optional<int> frames = IntArgument(words);
  if (!frames) return {"Wrong frame value"};
  const Ref<ServerProfile> profiler = Scenes::FindComponent<ServerProfile>();
  if (!profiler) return {"There is no ServerProfile file. Is it debug build?"};
  profiler->StartProfile(*frames);
  return {};
}

Answer Time(DayNightManager& cycle, const Words& words) {
  if (words.size() == 1) return {fmt::format("Current server time: {}", cycle.curTime())};
  const std::optional<float> time = NumberArgument(words);
  if (!time) return {"Wrong time number"};
  if (*time > DayNightManager::kHalfCycle) return {"Set time between 0 and 12"};
  cycle.SetTimeOfDay(*time);
  return {"Time of Day setted successfully"};
}

Answer TimeSpeed(DayNightManager& cycle, const Words& words) {
  if (words.size() == 1) return {fmt::format("Current server day night cycle speed: {}", cycle.Speed())};
  if (words[1] == "default") {
    cycle.SetDefaultCycleSpeed();
    return {};
  }
  const std::optional<float> speed = NumberArgument(words);
  if (!speed) return {"Wrong speed number"};
  if (*speed > kFastestCycle) return {"Set speed between 0 and 10"};
  cycle.SetCycleSpeed(*speed);
  return {"Cycle speed setted successfully"};
}

Answer Days(DayNightManager& cycle, const Words& words) {
  return {words.size() > 1 ? kMalformed : fmt::format("Current days presents count: {}", cycle.DaysCount())};
}

Answer Preset(DayNightManager& cycle, const Words& words) {
  if (words.size() == 1) return {kMalformed};
  const bool night = words[0] == "night";
  const std::optional<int> id = IntArgument(words);
  if (!id) return {night ? "Wrong night id preset" : "Wrong day id preset"};
  if (*id >= (night ? cycle.NightsCount() : cycle.DaysCount())) return {night ? "No such night id" : "No such day id"};
  night ? cycle.SetNight(*id) : cycle.SetDay(*id);
  return {night ? "Night setted successfully" : "Day setted successfully"};
}

template <Answer (*Command)(DayNightManager&, const Words&)>
Answer OnCycle(const Words& words) {
  const Ref<DayNightManager> cycle = NetworkManagerCustom::Instance->Cycle();
  return cycle ? Command(*cycle, words) : Answer{kStillLoading};
}

Answer Chat(const Words& words) {
  if (words.size() == 1) return {"What chat?"};
  if (words == Words{"chat", "log"}) return {};
  if (!ChatManager::_instance) return {kStillLoading};
  ChatManager::_instance->RpcServerMessege(Join(words, " ").substr(words[0].size()));
  return {};
}

Answer Notify(const Words& words) {
  if (words.size() < 3) return {"Wrong command. Minimum 3 words. not [playerId] [message]"};
  Terminal::WriteLine("Try to send notification");
  TargetNotification::SendNotificationTo(words[1], Join({words.begin() + 2, words.end()}, " ") + " ");
  return {};
}

}  // namespace

REGISTER_COMPONENT(ConsoleCommands);

void ConsoleCommands::Update() {
  if (!started) return;
  if (const std::optional<char> key = Terminal::ReadKey()) GetInput(*key);
}

void ConsoleCommands::GetInput(char key) {
  if (key >= ' ' && key <= '~') {
    inputBuffer += key;
    Terminal::Write({&key, 1});
  } else if (key == Terminal::kBackspace && !inputBuffer.empty()) {
    inputBuffer.pop_back();
    Terminal::Write("\b \b");
  } else if (key == Terminal::kEnter && !inputBuffer.empty()) {
    Terminal::WriteLine("");
    Terminal::SetGrey(true);
    Guarded([this] { ProcessInput(); });
    Terminal::SetGrey(false);
    inputBuffer.clear();
  }
}

void ConsoleCommands::ProcessInput() {
  const std::map<std::string_view, std::function<Answer(const Words&)>> commands{
      {"help", Help},
      {"clear", Clear},
      {"kickall", KickAll},
      {"players", Players},
      {"status", Status},
      {"fps", Fps},
      {"items", Items},
      {"zombies", Zombies},
      {"damagezones", DamageZones},
      {"pool", Pool},
      {"profile", Profile},
      {"time", OnCycle<Time>},
      {"timespeed", OnCycle<TimeSpeed>},
      {"days", OnCycle<Days>},
      {"day", OnCycle<Preset>},
      {"night", OnCycle<Preset>},
      {"reboot", std::bind_front(&ConsoleCommands::Reboot, this)},
      {"stop", std::bind_front(&ConsoleCommands::Stop, this)},
      {"chat", Chat},
      {"not", Notify},
  };
  const Words words = Split(Trim(inputBuffer), ' ');
  const auto command = commands.find(words[0]);
  for (const std::string& line : command == commands.end() ? Answer{kUnknown} : command->second(words)) {
    Terminal::WriteLine(line);
  }
}

Answer ConsoleCommands::Reboot(const Words& words) {
  if (words.size() == 1) {
    StartRoutine(StartReboot(0));
    return {"Reboot server now"};
  }
  const std::optional<int> delay = IntArgument(words);
  if (!delay) return {"Wrong reboot time number"};
  if (rebootWaiting) return {"Reboot already initialized"};
  StartRoutine(StartReboot(static_cast<float>(*delay)));
  return {fmt::format("Reboot server after {0} seconds", *delay)};
}

Answer ConsoleCommands::Stop(const Words& words) {
  if (words.size() == 1) return {"What stop?"};
  if (words[1] == "server") {
    Network::Server().Stop();
    return {};
  }
  if (words[1] != "reboot") return {kUnknown};
  if (!std::exchange(rebootWaiting, false)) return {"No reboot initialized"};
  StopRoutines();
  NetworkManagerCustom::Instance->StartBackups();
  return {"Reboot has been stopped"};
}

void ConsoleCommands::DebugReboot() {
  Log::Message("Reboot start");
  StartRoutine(StartReboot(0));
}

Routine ConsoleCommands::StartReboot(float time) {
  if (*NetworkManagerCustom::_serverState == ConnectionState::stopped) co_return;
  rebootWaiting = true;
  if (ChatManager::_instance)
    ChatManager::_instance->RpcServerMessege(fmt::format("Server reboot after {} seconds", time));
  co_await NetworkManagerCustom::Instance->StopServerManual(time);
  Terminal::WriteLine("Server stopped!");
  rebootWaiting = false;
}

}  // namespace df
