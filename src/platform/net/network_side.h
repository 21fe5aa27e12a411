#pragma once

#include <map>
#include <memory>

#include "platform/net/connection.h"
#include "platform/net/protocol.h"

namespace df {

enum class ConnectionState { stopped, starting, started, stopping };

/// What the server's and the client's side have in common.
class NetworkSide {
 public:
  ConnectionState State() const { return state; }

  /// Ends the side at the end of this frame.
  void Stop() { stopAsked = state != ConnectionState::stopped; }

  /// Seconds of silence after which the other end is given up.
  float Timeout() const { return timeout; }
  void SetTimeout(float seconds) { timeout = seconds; }

  /// Handles a kind of record that the other side sends with `Broadcast`. It replaces the kind's earlier handler, and
  /// ends with `owner`. A server takes broadcasts only from clients that it has welcomed.
  template <class Record>
  void OnBroadcast(const Referable* owner, std::function<void(Connection& from, const Record&)> handler) {
    const auto receive = [handler = std::move(handler)](Connection& from, WireReader& reader) {
      const Record record = reader.Read<Record>();
      reader.ExpectEnd();
      handler(from, record);
    };
    broadcastHandlers[protocol::BroadcastKey(typeid(Record))] = {owner, receive};
  }

  Event<ConnectionState> stateChanged;

 protected:
  template <class Record>
  static Bytes BroadcastMessage(const Record& record) {
    return protocol::Make(protocol::Message::broadcast, protocol::BroadcastKey(typeid(Record)), record);
  }

  void SetState(ConnectionState next) {
    state = next;
    stateChanged(next);
  }

  void ReceiveBroadcast(Connection& from, WireReader& reader) const {
    const auto found = broadcastHandlers.find(reader.Read<std::uint32_t>());
    if (found != broadcastHandlers.end() && found->second.owner) found->second.receive(from, reader);
  }

  std::unique_ptr<Socket> socket;
  bool stopAsked = false;

 private:
  struct BroadcastHandler {
    Ref<const Referable> owner;
    std::function<void(Connection&, WireReader&)> receive;
  };

  std::map<std::uint32_t, BroadcastHandler> broadcastHandlers;
  ConnectionState state = ConnectionState::stopped;
  float timeout = 15;
};

}  // namespace df
