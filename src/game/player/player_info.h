#pragma once

#include <string>

#include "game/player/skins.h"
#include "platform/net/network_component.h"

namespace df {

class Nickname;
struct CreatePlayerMessage;

/// Who a player is: the name and skin that everybody sees and the ids that only the server knows. The player's chat
/// lines travel through it.
class PlayerInfo final : public NetworkComponent {
 public:
  /// Raised on a client for each line that a player says.
  static inline PeerLocal<Event<PlayerInfo&, const std::string&>> OnMessage;

  /// Characters of a line that the others are shown; the rest is dropped.
  static constexpr std::size_t kLongestLine = 300;

  /// (the line, whether others may see it over the player's head)
  Command<std::string, bool> CmdSend{this, &PlayerInfo::OnCmdSend};
  ObserversCall<std::string, int, bool> RpcReceive{this, &PlayerInfo::OnRpcReceive};
  /// A trip wire's phone calls this player: (the player's push id, the message).
  TargetCall<std::string, std::string> TargetPhoneAlert{this, &PlayerInfo::OnTargetPhoneAlert};

  Replicated<std::string> playerName{this};
  Replicated<std::string> playerSkin{this, std::string(Skins::kDefault), &PlayerInfo::OnSkinChange};

  /// A host's own body stays active for its hit boxes, and is only hidden.
  void Set3psSkins(bool what) { skins->ShowBody(what); }

  // On the server.

  void SetupPlayer(const CreatePlayerMessage& msg, Nickname& nameplate);
  void ServerDespawn();

  /// A rented skin loses a life at each death, and is taken back at the respawn after its last.
  void PlayerDie();
  void PlayerCheckSkin();

  std::string id;
  std::string oneSignalId;

 private:
  void OnWake() override { skins = Get<Skins>(); }
  void OnStartNetwork() override;
  void OnSkinChange(const std::string& before, const std::string& after, bool asServer);
  void OnCmdSend(Connection& sender, const std::string& message, bool showToAll);
  void OnRpcReceive(const std::string& message, int nickNetID, bool showToAll);
  void OnTargetPhoneAlert(const std::string& receiverId, const std::string& text);

  Ref<Nickname> nickname;
  Ref<Skins> skins;
  int rentSkinLives = -1;
};

}  // namespace df
