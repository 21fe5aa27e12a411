/*
 * Starts the program in the role the command line chose and runs it until something asks the frame
 * loop to quit. `main` gets either options or an exit status; with options, `Run` opens the data
 * folder, starts services of its own where needed, launches the scene and drives the frames.
 * `StartServices` writes the services' address into the same options that `Launch` then hands on,
 * so it must come first.
 */
#include <csignal>

#include "app/options.h"
#include "backend/backend.h"
#include "game/services/start_scene.h"
#include "platform/audio/audio.h"
#include "platform/console/terminal.h"
#include "platform/core/heap.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"
#include "platform/storage/user_folder.h"
#include "platform/voice/microphone.h"

namespace df {
namespace {

// Paces the frames while no window is open, as on a dedicated server.
constexpr int kServerFrameRate = 60;

volatile std::sig_atomic_t signalled = 0;

// The handler only sets a flag, since little else may be done inside a signal handler. The input
// phase of a later frame turns the flag into a quit.
void CatchSignals() {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, [](int) { signalled = 1; });
  // Writing to a closed connection then returns an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  FrameLoop::On(Phase::input).Add([] {
    if (signalled) FrameLoop::RequestQuit();
  });
}

/// Without an address for the outside services, the program runs its own. A client keeps them to itself.
std::unique_ptr<Backend> StartServices(Options& options) {
  GameSettings& settings = options.settings;
  if (!settings.services.empty() && options.role != Options::Role::services) return nullptr;
  // A client keeps the defaults of `Backend::Options`: the loopback address and any free port.
  Backend::Options wanted{.folder = UserFolder::PathOf("accounts"), .listKey = settings.listKey};
  if (options.role != Options::Role::client) {
    wanted.listen = settings.server.listen;
    wanted.port = settings.server.port;
  }
  auto backend = std::make_unique<Backend>(wanted);
  settings.services = backend->Url();
  Log::Message("The outside services are at {}", backend->Url());
  return backend;
}

void Launch(const Options& options) {
  if (options.role == Options::Role::services) return;
  if (options.role == Options::Role::server) {
    Terminal::Attach();
    return StartScene::Launch(StartScene::Role::dedicatedServer, options.settings);
  }
  Window::Open({});
  Audio::OpenDevice();
  Microphone::AllowDevice();
  StartScene::Launch(StartScene::Role::client, options.settings);
}

int Run(Options options) {
  std::unique_ptr<Backend> services;  // they must see the peer's last requests
  Peer peer;
  const Peer::Scope scope(peer);
  try {
    UserFolder::Open(options.dataFolder);
    services = StartServices(options);
    Launch(options);
    CatchSignals();
    FrameLoop::RunInRealTime([] { return Window::IsOpen() ? Graphics::Settings().targetFrameRate : kServerFrameRate; });
    StartScene::Quit();
  } catch (const std::exception& error) {
    fmt::print(stderr, "deadfall: {}\n", error.what());
    // Shutdown below still runs after a failure.
    FrameLoop::RequestQuit(1);
  }
  FrameLoop::Shutdown();
  return FrameLoop::ExitStatus();
}

}  // namespace
}  // namespace df

int main(int argc, char** argv) {
  df::KeepThreadHeapInLargePages();  // the frames run on this thread
  const std::variant<df::Options, int> options = df::ReadOptions(argc, argv);
  const int* status = std::get_if<int>(&options);
  return status ? *status : df::Run(std::get<df::Options>(options));
}
