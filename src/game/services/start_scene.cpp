#include "game/services/start_scene.h"

#include "game/interface/settings/select_language.h"
#include "game/session/listing/server_listing.h"
#include "game/session/network_manager_custom.h"
#include "platform/core/workers.h"
#include "platform/net/network.h"
#include "platform/online/online.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(StartScene);

namespace {

void AwaitServerList() {
  while (ServerListing::Instance->IsBusy()) {
    Workers::WaitUntilIdle();
    FrameLoop::Step(0);
  }
}

/// The list takes one request at a time, so this must not meet an update, whether earlier or for a leaving player.
void LeaveServerList() {
  AwaitServerList();
  NetworkManagerCustom::Instance->RemoveServerFromListServer();
  AwaitServerList();
}

}  // namespace

void StartScene::Describe(Type<StartScene>& type) {
  type.Field("clientObjects", &StartScene::clientObjects);
  type.Field("serverObjects", &StartScene::serverObjects);
  type.Operation("OpenMainMenu", &StartScene::OpenMainMenu);
}

void StartScene::Launch(Role role, GameSettings settings) {
  settings.addresses.FillFrom(settings.services);
  Device::Settings() = settings.device;
  Online::Settings() = {settings.addresses.cloud, settings.requestTimeout};
  for (const std::string& secret : {settings.listKey, settings.logMail.yourEmailPassword}) Log::Hide(secret);
  GameSettings::Current = std::move(settings);
  IsServer = role == Role::dedicatedServer;
  Scenes::Load("Start");
}

// The sides stop at the end of a frame, and every leaving player is saved then.
void StartScene::Quit() {
  if (IsServer && ServerListing::Instance) LeaveServerList();
  Network::Settings().offlineScene.clear();
  Network::Client().Stop();
  Network::Server().Stop();
  FrameLoop::Step(0);
}

void StartScene::OnStart() { IsServer ? ServerInit() : ClientInit(); }

void StartScene::OpenMainMenu() { Scenes::Load("MainMenu"); }

void StartScene::ClientInit() {
  Log::Message("Client Init Scene");
  SelectLanguage::RestoreLanguage();
  for (const Template& source : clientObjects) source.Instantiate();
}

void StartScene::ServerInit() {
  Log::Message("Server Init Scene");
  for (const Template& source : serverObjects) source.Instantiate();
  StartPeerRoutine(StartServerCor());
}

Routine StartScene::StartServerCor() {
  co_await NextFrame();  // for the session manager to start
  Scenes::Load("MainMenu");
  const GameSettings::Server& wanted = GameSettings::Current->server;
  NetworkSettings& network = Network::Settings();
  network.listenAddress = wanted.listen;
  network.port = wanted.port;
  network.maxClients = wanted.maxPlayers;
  if (Network::Server().Start()) co_return;
  Log::Error("Cannot listen on UDP port {}{}: it is in use or not allowed.", wanted.port,
             wanted.listen.empty() ? "" : " of " + wanted.listen);
  FrameLoop::RequestQuit(1);
}

}  // namespace df
