/*
 * Carries packets between sockets in one process by putting notices straight into the other end's
 * inbox, stamped with the time at which they may be read. A link is one number that both ends
 * share, each mapping it to the other socket. Time moves only through Advance, and the sockets
 * refer back to the network, which has to outlive them.
 */
#include "testbed/memory_network.h"

namespace df {

class MemoryNetwork::MemorySocket final : public Socket {
 public:
  explicit MemorySocket(MemoryNetwork& network) : network(network) {}

  ~MemorySocket() override {
    while (!links.empty()) Close(links.begin()->first);
    std::erase_if(network.listeners, [this](const auto& listener) { return listener.second == this; });
  }

  void Link(int link, MemorySocket& other) {
    links[link] = &other;
    Arrive({Notice::Kind::connected, link});
  }

  std::optional<Notice> Poll() override {
    // Only the front is looked at, so order holds even if the delay shrinks meanwhile. A notice
    // sent at 2.0 with a delay of 0.5 comes out once the time reaches 2.5.
    if (inbox.empty() || inbox.front().first > network.now) return std::nullopt;
    Notice notice = std::move(inbox.front().second);
    inbox.pop_front();
    return notice;
  }

  void Send(int link, Channel channel, ByteView packet) override {
    if (!links.contains(link) || (channel == Channel::unreliable && network.random.Float(0, 1) < network.loss)) return;
    links[link]->Arrive({Notice::Kind::received, link, {packet.begin(), packet.end()}});
  }

  void Flush() override {}

  void Close(int link) override {
    // Both ends forget the link at once, though the other hears of it only after the delay.
    // Closing an unknown link does nothing.
    const auto entry = links.extract(link);
    if (!entry) return;
    entry.mapped()->links.erase(link);
    entry.mapped()->Arrive({Notice::Kind::disconnected, link});
  }

 private:
  void Arrive(Notice notice) {
    // A cut drops new notices of every kind, including connects and disconnects; those already
    // queued still arrive.
    if (!network.cut) inbox.emplace_back(network.now + network.delay, std::move(notice));
  }

  MemoryNetwork& network;
  std::map<int, MemorySocket*> links;
  std::deque<std::pair<double, Notice>> inbox;
};

std::unique_ptr<Socket> MemoryNetwork::Listen(const std::string&, std::uint16_t& port, int) {
  // Port 0 asks for one above the highest in use, so with 1 and 5 taken it becomes 6, which the
  // caller reads back.
  if (port == 0) port = listeners.empty() ? 1 : listeners.rbegin()->first + 1;
  if (listeners.contains(port)) return nullptr;
  auto socket = std::make_unique<MemorySocket>(*this);
  listeners[port] = socket.get();
  return socket;
}

std::unique_ptr<Socket> MemoryNetwork::Connect(const std::string&, std::uint16_t port) {
  auto socket = std::make_unique<MemorySocket>(*this);
  if (const auto listener = listeners.find(port); listener != listeners.end()) {
    socket->Link(++lastLink, *listener->second);
    listener->second->Link(lastLink, *socket);
  }
  // With no listener on the port, the caller still gets a socket, but one that never receives a
  // notice.
  return socket;
}

}  // namespace df
