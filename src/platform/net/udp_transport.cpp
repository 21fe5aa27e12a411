#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/workers.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace df {
namespace {

constexpr std::size_t kChannelCount = 2;

/// Silence is judged above the transport. This only has to be longer than any time-out set there.
constexpr enet_uint32 kGiveUpAfterMs = 120'000;

/// A flush of at least this many packets is left to a worker while the frame goes on; fewer cost less than waking one.
constexpr std::size_t kFewestPacketsFlushedAside = 8;

/// More than this of room for what waits for the flush is given back after it.
constexpr std::size_t kMostBytesKept = std::size_t{1} << 20;

/// What a peer sends after a packet of its that was lost waits here, with what is yet to be polled, until that packet
/// comes again; a packet that finds the room full is refused however often it comes, and then nothing more from that
/// peer gets through. So the room holds what a peer may send in far more than the time that a lost packet takes to come
/// again: a client's most, 32 of the largest packets that it may send, and a server's, 4 of its own largest.
constexpr std::size_t kWaitingRoomAtServer = 32 * protocol::kMaxClientPacket;
constexpr std::size_t kWaitingRoomAtClient = 4 * protocol::kMaxServerPacket;

/// A wait takes in no more for the next polls once it keeps what the socket's own buffer holds (so at most one packet
/// more), counting each notice a few bytes over its packet; what comes after waits in the socket, as it did before the
/// wait read ahead.
constexpr std::size_t kMostBytesTaken = ENET_HOST_RECEIVE_BUFFER_SIZE;
constexpr std::size_t kBytesOfANotice = 64;

/// How long a wait lets datagrams gather after one wakes it, before it reads them all.
constexpr auto kGathering = std::chrono::milliseconds(1);

/// Answered with itself, so that a forged sender gains nothing by it.
constexpr std::string_view kProbe = "\xff\xff\xff\xffprobe";

std::optional<ENetAddress> Resolve(const std::string& name, std::uint16_t port) {
  static const bool ready = enet_initialize() == 0;
  ENetAddress address{ENET_HOST_ANY, port};
  if (!ready || (!name.empty() && enet_address_set_host(&address, name.c_str()) != 0)) return std::nullopt;
  return address;
}

void SendProbe(ENetSocket socket, const ENetAddress& to) {
  const ENetBuffer buffer{const_cast<char*>(kProbe.data()), kProbe.size()};
  enet_socket_send(socket, &to, &buffer, 1);
}

int AnswerProbe(ENetHost* host, ENetEvent*) {
  if (std::string_view(reinterpret_cast<char*>(host->receivedData), host->receivedDataLength) != kProbe) return 0;
  SendProbe(host->socket, host->receivedAddress);
  return 1;
}

// What is sent is kept until the flush, which hands it to the host and sends it, on a worker when it is large: a
// crowded server's thousands of datagrams a tick then leave while its main thread finishes the frame. Every other use
// of the host waits for that flush first, so the host sees the same calls in the same order as if each were made at
// once.
//
// A wait between frames reads what comes, with the host's own work on it (acknowledgements, answers to pings, resends
// that are due), and keeps the notices for the next polls. It stops taking in at a disconnection until the polls have
// given that out: the host may give a link's number to a newcomer once it has told of the link's end, and a link that
// the caller closes would otherwise lose the newcomer's notices with its own. It leaves a flush on its way to the
// helper, at least until its time: taken over on the main thread, the packets of a crowd's joins came from the main
// thread's heap, which then kept tens of megabytes more for as long as the server ran.
class UdpSocket final : public Socket {
 public:
  UdpSocket(ENetHost* host, std::size_t waitingRoom) : host(host) {
    host->maximumPacketSize = protocol::kMaxServerPacket;
    host->maximumWaitingData = waitingRoom;
  }

  ~UdpSocket() override {
    Settle();
    while (!peers.empty()) Close(peers.begin()->first);
    enet_host_destroy(host);
  }

  std::optional<Notice> Poll() override {
    if (!taken.empty()) {
      Notice notice = std::move(taken.front());
      taken.pop_front();
      takenBytes -= Weight(notice);
      if (notice.kind == Notice::Kind::disconnected) --takenEnds;
      return notice;
    }
    Settle();
    return Service();
  }

  void WaitUntil(std::chrono::steady_clock::time_point until) override {
    if (flushing) {
      std::unique_lock lock(flushMutex);
      flushEnded.wait_until(lock, until, [this] { return flushed; });
    }
    Settle();
    for (failed = false;;) {
      while (TakesIn()) {
        std::optional<Notice> notice = Service();
        if (!notice) break;
        takenBytes += Weight(*notice);
        if (notice->kind == Notice::Kind::disconnected) ++takenEnds;
        taken.push_back(std::move(*notice));
      }
      const auto left = until - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) return;
      if (!TakesIn()) return std::this_thread::sleep_until(until);
      const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
      const timespec timeout{static_cast<time_t>(seconds.count()),
                             static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
      pollfd readable{host->socket, POLLIN, 0};
      const int ready = ppoll(&readable, 1, &timeout, nullptr);
      if (ready < 0 ? errno != EINTR : (readable.revents & POLLNVAL) != 0) failed = true;
      if (ready <= 0 || failed) continue;
      // What comes with it gathers, so that a crowd wakes the wait a few times a frame rather than at each datagram;
      // what gathers in the last stretch is left to the frame's own polls.
      const auto gathered = std::chrono::steady_clock::now() + kGathering;
      if (gathered >= until) return std::this_thread::sleep_until(until);
      std::this_thread::sleep_until(gathered);
    }
  }

  void Send(int link, Channel channel, ByteView bytes) override {
    Join();
    const auto peer = peers.find(link);
    if (peer == peers.end()) return;
    kept.push_back({peer->second, channel, keptBytes.size(), bytes.size()});
    keptBytes.insert(keptBytes.end(), bytes.begin(), bytes.end());
  }

  // Two pieces, the second empty, so that a helper takes the flush while this thread goes on; a helper that comes late
  // leaves it to the join.
  void Flush() override {
    Join();
    if (kept.size() < kFewestPacketsFlushedAside) return FlushNow();
    flushed = false;  // no helper has it yet
    flushing = std::make_unique<Workers::Spread>(
        2,
        [this](int piece) {
          if (piece != 0) return;
          FlushNow();
          const std::lock_guard lock(flushMutex);
          flushed = true;
          flushEnded.notify_one();
        },
        1);
  }

  void Close(int link) override {
    Settle();
    ForgetTaken(link);
    const auto peer = peers.extract(link);
    if (!peer) return;
    FlushNow();
    enet_peer_disconnect_now(peer.mapped(), 0);
  }

 private:
  // The host's next notice, with its work on what came since the last call.
  std::optional<Notice> Service() {
    for (ENetEvent event;;) {
      const int serviced = enet_host_service(host, &event, 0);
      failed = failed || serviced < 0;
      if (serviced <= 0) return std::nullopt;
      const int link = event.peer->incomingPeerID;
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        enet_peer_timeout(event.peer, 0, kGiveUpAfterMs, kGiveUpAfterMs);
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 1, 0);  // never drops by choice
        peers[link] = event.peer;
        return Notice{Notice::Kind::connected, link};
      }
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        peers.erase(link);
        return Notice{Notice::Kind::disconnected, link};
      }
      Notice notice{Notice::Kind::received, link, {event.packet->data, event.packet->data + event.packet->dataLength}};
      enet_packet_destroy(event.packet);
      if (peers.contains(link)) return notice;
    }
  }

  // A wait goes on reading while the host answers, nothing taken in is a disconnection, and there is room.
  bool TakesIn() const { return !failed && takenEnds == 0 && takenBytes < kMostBytesTaken; }

  void ForgetTaken(int link) {
    std::erase_if(taken, [link](const Notice& notice) { return notice.link == link; });
    takenBytes = 0;
    takenEnds = 0;
    for (const Notice& notice : taken) {
      takenBytes += Weight(notice);
      takenEnds += notice.kind == Notice::Kind::disconnected ? 1 : 0;
    }
  }

  static std::size_t Weight(const Notice& notice) { return notice.packet.size() + kBytesOfANotice; }

  struct Kept {
    ENetPeer* peer;
    Channel channel;
    std::size_t start;
    std::size_t size;
  };

  void Join() {
    if (const std::unique_ptr<Workers::Spread> joined = std::move(flushing)) joined->Join();
  }

  // Waits for the flush on its way, and hands the host what was sent since.
  void Settle() {
    Join();
    HandOver();
  }

  void HandOver() {
    for (const Kept& packet : kept) {
      const enet_uint32 flags = packet.channel == Channel::reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
      ENetPacket* made = enet_packet_create(keptBytes.data() + packet.start, packet.size, flags);
      if (enet_peer_send(packet.peer, static_cast<enet_uint8>(packet.channel), made) != 0) enet_packet_destroy(made);
    }
    kept.clear();
    keptBytes.clear();
    // The room is kept for the next frame, but not what a burst took, such as the whole world sent to players who
    // all came at once, which would otherwise stay taken for as long as the server runs.
    if (keptBytes.capacity() > kMostBytesKept) {
      Bytes().swap(keptBytes);
      std::vector<Kept>().swap(kept);
    }
  }

  void FlushNow() {
    HandOver();
    enet_host_flush(host);
  }

  ENetHost* host;
  std::unordered_map<int, ENetPeer*> peers;
  // Kept from frame to frame for their room.
  std::vector<Kept> kept;
  Bytes keptBytes;
  std::unique_ptr<Workers::Spread> flushing;
  // The end of the flush on its way, which a wait leaves to its helper.
  std::mutex flushMutex;
  std::condition_variable flushEnded;
  bool flushed = false;
  // Taken in by a wait, for the next polls.
  std::deque<Notice> taken;
  std::size_t takenBytes = 0;
  int takenEnds = 0;    // disconnections among them
  bool failed = false;  // the host's reading failed in this wait, which then sleeps out its time
};

class UdpTransport final : public Transport {
 public:
  std::unique_ptr<Socket> Listen(const std::string& name, std::uint16_t& port, int maxLinks) override {
    const std::optional<ENetAddress> address = Resolve(name, port);
    const auto links = static_cast<std::size_t>(std::min<int>(maxLinks, ENET_PROTOCOL_MAXIMUM_PEER_ID));
    ENetHost* host = address ? enet_host_create(&*address, links, kChannelCount, 0, 0) : nullptr;
    if (!host) return nullptr;
    host->intercept = AnswerProbe;
    port = host->address.port;
    return std::make_unique<UdpSocket>(host, kWaitingRoomAtServer);
  }

  std::unique_ptr<Socket> Connect(const std::string& name, std::uint16_t port) override {
    const std::optional<ENetAddress> address = Resolve(name, port);
    ENetHost* host = address ? enet_host_create(nullptr, 1, kChannelCount, 0, 0) : nullptr;
    if (!host) return nullptr;
    auto socket = std::make_unique<UdpSocket>(host, kWaitingRoomAtClient);
    if (!enet_host_connect(host, &*address, kChannelCount, 0)) return nullptr;
    return socket;
  }
};

}  // namespace

std::shared_ptr<Transport> MakeUdpTransport() { return std::make_shared<UdpTransport>(); }

std::optional<std::chrono::milliseconds> ProbeUdpServer(const std::string& name, std::uint16_t port,
                                                        std::chrono::milliseconds patience) {
  const std::optional<ENetAddress> address = Resolve(name, port);
  const ENetSocket socket = address ? enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM) : ENET_SOCKET_NULL;
  if (socket == ENET_SOCKET_NULL) return std::nullopt;
  const auto sent = std::chrono::steady_clock::now();
  SendProbe(socket, *address);
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
  enet_socket_wait(socket, &condition, static_cast<enet_uint32>(patience.count()));
  enet_socket_destroy(socket);
  if (condition != ENET_SOCKET_WAIT_RECEIVE) return std::nullopt;
  return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
}

}  // namespace df
