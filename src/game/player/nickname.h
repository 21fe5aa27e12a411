#pragma once

#include <string>

#include "platform/net/network_component.h"

namespace df {

class Group;
class Label;

/// The name over a player's head, and the bubble for what the player says. It is a networked object of its own, which
/// the server keeps over the player; nobody sees their own, and nobody sees a dead player's.
class Nickname final : public NetworkComponent {
 public:
  static constexpr float kHeight = 2;

  static void Describe(Type<Nickname>& type);

  /// On the server; `ni` is the player's client id.
  void SetNick(const std::string& nick, int ni);
  void ClearNick();

  void ShowMessage(const std::string& msg);

  Ref<Object> parent;  ///< the player, on the server

 private:
  void OnStartClient() override;
  void LateUpdate() override;
  void OnNameChange(const std::string& before, const std::string& after, bool asServer);
  void OnParentDeadChange(bool before, bool after, bool asServer);
  void ShowCanvas();
  Routine MsgHideCor();

  Replicated<std::string> playerName{this, "", &Nickname::OnNameChange};
  Replicated<int> parentNi{this, -1};
  Replicated<bool> parentDead{this, false, &Nickname::OnParentDeadChange};

  Ref<Object> canvas;
  Ref<Label> text;
  Ref<Label> headMsg;
  Ref<Group> headMsgCanvasGroup;
  RoutineHandle msgHideCor;
};

}  // namespace df
