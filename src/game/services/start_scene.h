#pragma once

#include <vector>

#include "game/records/game_settings.h"
#include "platform/scene/template.h"

namespace df {

/// Where the game begins: it marks the process as a client or a dedicated server and creates that role's objects.
class StartScene final : public Component {
 public:
  enum class Role { client, dedicatedServer };

  static inline PeerLocal<bool> IsServer{false};

  static void Describe(Type<StartScene>& type);

  /// Starts the game on the current peer. A dedicated server that cannot have its port asks the frame loop to quit.
  static void Launch(Role role, GameSettings settings);

  /// Leaves any game at once, with everything saved. The peer may be shut down after this.
  static void Quit();

 private:
  static Routine StartServerCor();

  void OpenMainMenu();
  void OnStart() override;
  void ClientInit();
  void ServerInit();

  std::vector<Template> clientObjects;
  std::vector<Template> serverObjects;
};

}  // namespace df
