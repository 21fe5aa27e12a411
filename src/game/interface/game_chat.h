#pragma once

#include <string>

#include "platform/scene/template.h"

namespace df {

class Group;
class PlayerInfo;
class ScrollView;
class TextField;

/// The client's chat: the latest lines over play, which fade when nothing new comes, and a popup with all of them and a
/// field to type in. Names and lines show literally, so that nobody can pass for the server.
class GameChat final : public Component {
 public:
  static void Describe(Type<GameChat>& type);

  static inline PeerLocal<Ref<GameChat>> _instance;

  void OnPlayerMessage(PlayerInfo& player, const std::string& message);
  void ServerMessege(const std::string& message);

  /// Adds tagged text as it is, without bringing the panel up.
  void AppendMessage(const std::string& message);

  void OpenChat();
  void CloseChat();
  void OnSend();

 private:
  void OnWake() override;

  void ShowPanel();
  Routine Append(std::string line);
  Routine FadeOut();
  Routine Close();

  Template chatMessageTemplate;
  Ref<ScrollView> scrollbarScreen;
  Ref<Group> cg;
  Ref<Group> cgPopup;
  Ref<Object> gameChat;
  Ref<Object> gameChatPopup;
  Ref<Object> chatHistoryContent;
  Ref<Object> chatHistoryPopupContent;
  Ref<ScrollView> scrollbarPopup;
  Ref<TextField> chatMessage;
  RoutineHandle chatDisapearingCor;
  RoutineHandle closing;
};

}  // namespace df
