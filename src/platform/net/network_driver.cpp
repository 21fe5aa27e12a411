#include "platform/net/network_driver.h"

#include "platform/net/network_transform.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

constexpr int kMostTicksPerFrame = 5;
constexpr double kRoundingSlack = 1e-6;

PeerLocal<NetworkDriver> current;

bool Runs(const NetworkSide& side) { return side.State() != ConnectionState::stopped; }

bool Works(const NetworkSide& side) {
  return side.State() == ConnectionState::started || side.State() == ConnectionState::stopping;
}

}  // namespace

NetworkDriver& NetworkDriver::Current() { return *current; }

NetworkDriver::NetworkDriver() {
  FrameLoop::On(Phase::receive).Add(this, &NetworkDriver::Receive);
  FrameLoop::On(Phase::networkTick).Add(this, &NetworkDriver::RunTicks);
  FrameLoop::On(Phase::send).Add(this, &NetworkDriver::Send);
  FrameLoop::Closing().Add(this, &NetworkDriver::Close);
  FrameLoop::Waiting().Add(this, &NetworkDriver::Wait);
}

void NetworkDriver::LoadOnlineScene(const std::string& name, bool asServer, std::function<void()> loaded) {
  (asServer ? serverLoad : clientLoad) = StartPeerRoutine(LoadCor(name, asServer, std::move(loaded)));
}

Routine NetworkDriver::LoadCor(std::string name, bool asServer, std::function<void()> loaded) {
  sceneLoadStarted(asServer);
  bool succeeded = true;
  if (!asServer && client.Hosting()) {
    co_await serverLoad;
  } else if (!name.empty()) {
    leftOfflineScene = true;
    const Pending<bool> load = Scenes::LoadInBackground(name);
    succeeded = co_await load;
  }
  if (!succeeded) co_return asServer ? server.Stop() : client.Stop();
  loaded();
  sceneLoadEnded(asServer);
}

void NetworkDriver::Receive() {
  if (Runs(server)) {
    server.Receive();
    if (client.Hosting()) client.HandToOwnServer();
    server.AdmitLoadedClients();
  }
  if (Runs(client)) client.Receive();
}

void NetworkDriver::RunTicks() {
  if (!Works(server) && !Works(client)) return;
  NetworkTransform::Glide();
  untickedTime = std::min<double>(untickedTime + Clock::Delta(), kMostTicksPerFrame * Network::kTickSeconds);
  for (; untickedTime + kRoundingSlack >= Network::kTickSeconds; untickedTime -= Network::kTickSeconds) {
    ++currentTick;
    ticked = true;
    tick();
  }
}

void NetworkDriver::Send() {
  const bool afterTick = std::exchange(ticked, false);
  if (Runs(server)) {
    if (client.Hosting() && client.stopAsked && client.connection) client.connection->Disconnect();
    server.RemoveLeavers();
    server.Send(ViewsDue(afterTick));
    if (client.Hosting()) client.ReceiveFromOwnServer();
  }
  if (Runs(client)) client.Transmit(afterTick);
  FinishStops();
  server.ReleaseDespawned();
}

// A dedicated server's frames come twice as often as its ticks, and a tick's frame holds the zombies' turn as well,
// so what the clients see is sent in the frame after the tick, which has no tick of its own. It is read as it stands
// then, so nothing is sent later than it would be by a tick in that frame; only the turn of the frames that do the
// sending changes. A tick that follows a tick in the next frame is sent at once, as the frames then come no oftener
// than the ticks, and so is a host's, as its own client is waiting for it.
bool NetworkDriver::ViewsDue(bool afterTick) {
  const bool tickedBefore = std::exchange(lastFrameTicked, afterTick);
  if (std::exchange(viewsWaiting, false)) return true;
  if (!afterTick || client.Hosting() || tickedBefore) return afterTick;
  viewsWaiting = true;
  return false;
}

// Between frames the socket reads what comes for the next receive phase, which handles it in the same frame as it
// would have polled it; only the reading moves out of the frame. A host's own client has no socket of its own.
void NetworkDriver::Wait(std::chrono::steady_clock::time_point until) {
  Socket* socket = Runs(server) ? server.socket.get() : Runs(client) ? client.socket.get() : nullptr;
  if (socket) socket->WaitUntil(until);
}

void NetworkDriver::FinishStops() {
  const bool wasOnline = Runs(server) || Runs(client);
  if (server.stopAsked) {
    serverLoad.Stop();
    server.FinishStopping();
  }
  if (client.Hosting() ? !client.connection : client.stopAsked) {
    clientLoad.Stop();
    client.FinishStopping();
  }
  if (!wasOnline || Runs(server) || Runs(client) || !std::exchange(leftOfflineScene, false)) return;
  if (!settings.offlineScene.empty()) Scenes::LoadInBackground(settings.offlineScene);
}

// The objects are gone and no frame will follow, so only the other ends remain to be told.
void NetworkDriver::Close() {
  server.socket.reset();
  client.socket.reset();
}

NetworkSettings& Network::Settings() { return current->settings; }
NetworkServer& Network::Server() { return current->server; }
NetworkClient& Network::Client() { return current->client; }
bool Network::IsServer() { return Works(current->server); }
bool Network::IsClient() { return Works(current->client); }
Event<>& Network::Tick() { return current->tick; }
std::uint32_t Network::CurrentTick() { return current->currentTick; }
Event<bool>& Network::SceneLoadStarted() { return current->sceneLoadStarted; }
Event<bool>& Network::SceneLoadEnded() { return current->sceneLoadEnded; }
Ref<NetworkObjectPool>& Network::Pool() { return current->pool; }

Object& Network::Retrieve(const Template& source, Vec3 position, Quat rotation) {
  const NetworkObject* networked = source.Prototype().Peek<NetworkObject>();
  if (!Pool() || !networked || !networked->Pooled()) return source.Instantiate(position, rotation);
  return Pool()->RetrieveObject(NetworkObject::TemplateIdOf(source), position, rotation, IsServer()).GetObject();
}

}  // namespace df
