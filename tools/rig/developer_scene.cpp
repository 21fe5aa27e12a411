#include "rig/developer_scene.h"

#include "game/records/game_settings.h"
#include "platform/core/content.h"
#include "platform/navigation/nav_surface.h"
#include "platform/render/window.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "rig/rig_command.h"

namespace df {
namespace {

Routine BakeMeshCor(Ref<NavSurface> surface) {
  surface->BuildInBackground(Bounds::Around({}, Vec3(48)));
  while (!surface->data) co_await NextFrame();
  surface->AddData();
}

class DeveloperCommand final : public RigCommand {
  void Describe(CommandOptions&) override {}

  int Run() override {
    Peer peer;
    const Peer::Scope scope(peer);
    Window::Open({.title = "Deadfall: the developers' scene"});
    OpenDeveloperScene();
    FrameLoop::RunInRealTime([] { return 60; });
    FrameLoop::Shutdown();
    return 0;
  }
};

REGISTER_RIG_COMMAND(DeveloperCommand, "developer", "Opens the developers' scene in a window");

}  // namespace

void OpenDeveloperScene() {
  GameSettings::Current = FromJson<GameSettings>(Content::ReadJson("settings.json"), "settings.json");
  Scenes::Load("Developer");
  StartPeerRoutine(BakeMeshCor(Scenes::FindComponent<NavSurface>()));
}

}  // namespace df
