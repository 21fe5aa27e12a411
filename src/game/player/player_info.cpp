/*
 * Holds a player's identity on the server and relays chat. A line comes in by command, is cut and
 * trimmed on the server, and goes out to the observers, where it raises OnMessage and may appear
 * on the nameplate. SetupPlayer fills the state and ServerDespawn empties it again for the next
 * use of the copy.
 */
#include "game/player/player_info.h"

#include "game/inventory/screen/inventory_character.h"
#include "game/player/nickname.h"
#include "game/records/create_player_message.h"
#include "game/services/notifications.h"
#include "game/services/simple_save_load.h"
#include "game/session/admin/chat_commands.h"
#include "platform/core/strings.h"
#include "platform/net/network_object.h"

namespace df {

REGISTER_COMPONENT(PlayerInfo);

// A pooled copy still wears its last player's skin.
void PlayerInfo::OnStartNetwork() { skins->Wear(playerSkin); }
void PlayerInfo::OnSkinChange(const std::string&, const std::string& after, bool) {
  skins->Wear(after);
  if (IsOwner()) InventoryCharacter::_instance->SkinChange(after);
}

void PlayerInfo::SetupPlayer(const CreatePlayerMessage& msg, Nickname& nameplate) {
  if (!RequireServer()) return;
  playerName = msg.playerName;
  skins->Wear(msg.playerSkin);
  // Replicates what was really put on, which may differ from the skin that the message asked for.
  playerSkin = skins->Worn();
  id = msg.playerId;
  oneSignalId = msg.oneSignalId;
  nickname = nameplate;
  rentSkinLives = msg.rentSkinLives;
}

// The message shows on the receiver's own screen, wherever the wire is.
void PlayerInfo::OnTargetPhoneAlert(const std::string& receiverId, const std::string& text) {
  TargetNotification::SendNotificationTo(receiverId, text);
}

void PlayerInfo::ServerDespawn() {
  nickname = nullptr;
  id.clear();
  oneSignalId.clear();
  playerName = "";
  playerSkin = std::string(Skins::kDefault);
  rentSkinLives = -1;
}

void PlayerInfo::PlayerDie() {
  // Without a rent the count stays at -1; with one life left it reaches 0, the value that
  // PlayerCheckSkin acts on.
  if (rentSkinLives >= 0) --rentSkinLives;
}

void PlayerInfo::PlayerCheckSkin() {
  if (rentSkinLives != 0) return;
  playerSkin = std::string(Skins::kDefault);
  rentSkinLives = -1;
}

// Every observer is sent the line, so its length is bounded here.
void PlayerInfo::OnCmdSend(Connection& sender, const std::string& message, bool showToAll) {
  // The cut comes before the trim, so 300 spaces followed by a word leave an empty line, and
  // nothing is sent.
  const std::string bounded(FirstCharacters(message, kLongestLine));
  const std::string line(Trim(bounded));
  if (line.empty()) return;
  RpcReceive(line, nickname->ObjectId(), showToAll);
  ChatCommands::Instance()->ReadChat(bounded, sender.ClientId());
}

void PlayerInfo::OnRpcReceive(const std::string& message, int nickNetID, bool showToAll) {
  (*OnMessage)(*this, message);
  // OnMessage has been raised by now; these conditions only decide about the text over the head.
  if (!showToAll || IsOwner() || !SimpleSaveLoad::Instance->showAllMsgs) return;
  // If the plate is not found, the earlier reference is kept, hence the check before it is used.
  if (const Ref<NetworkObject> plate = NetworkObject::Find(nickNetID)) nickname = plate->Get<Nickname>();
  if (nickname.SameUse()) nickname->ShowMessage(message);
}

}  // namespace df
