/*
 * Loads and unloads the scene named in data, on top of those already there. The load starts in the
 * background, so the scene may not be there yet when LoadScene returns. A separate helper looks a
 * name up among the available scenes.
 */
#include "game/records/scene_helpers/load_additive_scene.h"

#include "platform/core/strings.h"
#include "platform/net/network.h"
#include "platform/scene/scene.h"

namespace df {

REGISTER_COMPONENT(LoadAdditiveScene);

void LoadAdditiveScene::Describe(Type<LoadAdditiveScene>& type) {
  type.Field("sceneName", &LoadAdditiveScene::sceneName);
  type.Operation("LoadScene", &LoadAdditiveScene::LoadScene);
  type.Operation("UnloadScene", &LoadAdditiveScene::UnloadScene);
}

bool LoadAdditiveScene::isScene_CurrentlyLoaded(const std::string& name) { return Scenes::IsLoaded(name); }

void LoadAdditiveScene::LoadScene() { Scenes::LoadInBackground(sceneName, Scenes::Mode::additive); }
void LoadAdditiveScene::UnloadScene() { Scenes::Unload(sceneName); }
void LoadAdditiveScene::OnStart() { StartRoutine(LoadOnServerCor()); }

Routine LoadAdditiveScene::LoadOnServerCor() {
  co_await Seconds(1);
  if (Network::IsServer()) LoadScene();
}

bool UtilsScene::DoesSceneExist(const std::string& name) {
  return std::ranges::any_of(Scenes::Available(), [wanted = ToLowerAscii(name)](const std::string& path) {
    // Compares what follows the last slash, so "Maps/Town" matches "town". Without a slash `rfind`
    // gives `npos`, and adding 1 wraps to 0, which keeps the whole path.
    return ToLowerAscii(path.substr(path.rfind('/') + 1)) == wanted;
  });
}

}  // namespace df
