/*
 * Makes the latest ChatManager to wake the current one, and raises OnServerMessage for each line
 * received.
 */
#include "game/session/chat_manager.h"

namespace df {

REGISTER_COMPONENT(ChatManager);

void ChatManager::OnWake() { _instance = this; }
void ChatManager::OnRpcServerMessege(const std::string& messege) { (*OnServerMessage)(messege); }

}  // namespace df
