#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace df {

/// Runs whenever the main menu is entered: it puts the interface and the session back as they are before a game.
class MainMenuEntry final : public Component {
 public:
  static inline PeerLocal<Ref<MainMenuEntry>> _instance;

  /// A client has been through the entry since the scene was loaded.
  static inline PeerLocal<bool> loadWas{false};

  /// The player is in the menu, and has not left for a game.
  static inline PeerLocal<bool> mainMenuLoaded{false};

  static void Describe(Type<MainMenuEntry>& type) { type.Field("stage", &MainMenuEntry::stage); }

  /// Goes back to the menu and says why the game could not be joined, in general terms if there is no `reason`.
  static void ConnectError(const std::string& reason = {});

 private:
  static void LoadSceneLogick();
  static void CheckFirstOpen();

  void OnWake() override;
  void OnStart() override;

  Template stage;  // what a client sees behind the menu
};

}  // namespace df
