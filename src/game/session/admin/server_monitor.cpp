/*
 * Posts three points to the metrics service in each batch: the last frame rate, the average one
 * and the number of clients. StartSend launches the SendCor routine and keeps its handle, through
 * which StopSend ends it. SendCor hands each value to SendData, which makes a separate HTTP post
 * of it, then waits for the interval of ten seconds.
 */
#include "game/session/admin/server_monitor.h"

#include "game/records/game_settings.h"
#include "game/records/singleton.h"
#include "platform/http/http.h"
#include "platform/net/network.h"
#include "platform/scene/frame_rate_counter.h"

namespace df {

REGISTER_COMPONENT(ServerMonitor);

void ServerMonitor::OnWake() {
  if (ClaimInstance(Instance, this)) FrameRateCounter::Current();
}

void ServerMonitor::StartSend() {
  // A call while the routine runs changes nothing, so batches never overlap.
  if (!sendRepeater.Running()) sendRepeater = StartRoutine(SendCor());
}

Routine ServerMonitor::SendCor() {
  // The name is read once, so a later change to it shows only after the routine is started anew.
  for (const std::string name = GameSettings::Current->server.name;;) {
    SendData("fps", FrameRateCounter::Current().Last(), name);
    SendData("fpsAvg", FrameRateCounter::Current().Average(), name);
    SendData("players", static_cast<int>(Network::Server().Clients().size()), name);
    co_await Seconds(interval);
  }
}

void ServerMonitor::SendData(const std::string& valName, int val, const std::string& serverName) {
  const MetricsSettings& account = GameSettings::Current->metrics;
  // An empty host turns the metrics off.
  if (account.host.empty()) return;
  Log::Hide(account.apiKey);
  Json point;
  point["name"] = valName;
  point["interval"] = interval;
  point["value"] = val;
  point["tags"].Push("server_name=" + serverName);
  point["time"] = std::chrono::floor<std::chrono::seconds>(Clock::Utc()).time_since_epoch().count();
  HttpRequest request = HttpRequest::PostJson(account.host + "/graphite/metrics", "[" + point.Dump() + "]");
  request.headers["Authorization"] = "Bearer " + account.userId + ":" + account.apiKey;
  Http::Send(std::move(request));
}

}  // namespace df
