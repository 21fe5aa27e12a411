/*
 * Reports a scene's arrival and departure through the UI manager, once the main controller and the
 * player's interface exist.
 */
#include "game/world/land/scenes_controller.h"

#include "game/interface/ui_manager.h"
#include "platform/net/network.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(ScenesController);

void ScenesController::OnStart() {
  if (main) Instance = this;
}

void ScenesController::OnEnable() {
  if (!main) StartRoutine(ReportCor(GetObject().GetScene().Name(), true));
}

void ScenesController::OnDisable() {
  if (main) {
    Instance = nullptr;
  } else if (Instance && !Network::IsServer()) {
    // The routine runs on the main controller because this one is being disabled and could not
    // carry it through its waits.
    Instance->StartRoutine(ReportCor(GetObject().GetScene().Name(), false));
  }
}

// The name is taken by value, as the routine can outlast its caller by many frames.
Routine ScenesController::ReportCor(std::string sceneName, bool add) {
  while (!Instance) co_await NextFrame();
  if (!UIManager::Instance) co_return;  // a dedicated server
  while (!UIManager::Instance->PI) co_await NextFrame();
  if (Network::IsClient()) UIManager::Instance->SetPlayerScene(sceneName, add);
}

}  // namespace df
