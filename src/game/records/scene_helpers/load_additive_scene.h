#pragma once

#include <string>

#include "platform/scene/component.h"

namespace df {

/// Adds a scene to the world: on a server by itself, a second after it starts, and elsewhere when a scene event asks.
class LoadAdditiveScene final : public Component {
 public:
  static void Describe(Type<LoadAdditiveScene>& type);

  /// The name must match exactly.
  static bool IsSceneLoaded(const std::string& name) { return isScene_CurrentlyLoaded(name); }
  static bool isScene_CurrentlyLoaded(const std::string& name);

  void LoadScene();
  void UnloadScene();

 private:
  void OnStart() override;
  Routine LoadOnServerCor();

  std::string sceneName;
};

namespace UtilsScene {

/// Whether the game has such a scene, whatever the case of its letters.
bool DoesSceneExist(const std::string& name);

}  // namespace UtilsScene
}  // namespace df
