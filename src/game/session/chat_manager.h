#pragma once

#include <string>

#include "platform/net/network_component.h"

namespace df {

/// Carries the server's own lines to every client's chat.
class ChatManager final : public NetworkComponent {
 public:
  static inline PeerLocal<Ref<ChatManager>> _instance;

  /// Raised on a client for each line that arrives.
  static inline PeerLocal<Event<const std::string&>> OnServerMessage;

  ObserversCall<std::string> RpcServerMessege{this, &ChatManager::OnRpcServerMessege};

 private:
  void OnWake() override;
  void OnRpcServerMessege(const std::string& messege);
};

}  // namespace df
