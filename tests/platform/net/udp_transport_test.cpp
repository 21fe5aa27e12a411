#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/core/random.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"
#include "support/peer_test.h"

namespace df {
namespace {

using Received = std::array<std::vector<Bytes>, 2>;  // by channel

class UdpTransportTest : public PeerTest {
 protected:
  static constexpr int kClients = 3;

  UdpTransportTest() {
    server = transport->Listen("127.0.0.1", port, kClients);
    for (auto& client : clients) client = transport->Connect("127.0.0.1", port);
    Pump([this] { return links.size() == kClients; });
  }

  // Polls every end until `done`, within a bound that loopback never comes near.
  void Pump(const std::function<bool()>& done) {
    for (int round = 0; round < 20'000 && !done(); ++round) {
      while (const std::optional<Socket::Notice> notice = server->Poll()) {
        if (notice->kind == Socket::Notice::Kind::connected) links.push_back(notice->link);
      }
      for (int i = 0; i < kClients; ++i) {
        while (const std::optional<Socket::Notice> notice = clients[i]->Poll()) {
          if (notice->kind != Socket::Notice::Kind::received) continue;
          received[i][notice->packet.front()].push_back(notice->packet);
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(done());
  }

  std::shared_ptr<Transport> transport = MakeUdpTransport();
  std::uint16_t port = 0;
  std::unique_ptr<Socket> server;
  std::array<std::unique_ptr<Socket>, kClients> clients;
  std::vector<int> links;  // the server's, in the order they connected
  std::array<Received, kClients> received;
};

// Rounds of a few packets are flushed at once, rounds of many on a worker; either way each end gets what was sent to
// it, channel by channel in the order sent.
TEST_F(UdpTransportTest, EachEndGetsItsPacketsInOrderHoweverTheyAreFlushed) {
  ASSERT_EQ(links.size(), kClients);
  RandomSource random(7);
  std::array<Received, kClients> sent;
  std::size_t each = 0;
  for (int round = 0; round < 12; ++round) {
    const int perClient = round % 2 == 0 ? 1 : 24;
    each += static_cast<std::size_t>(perClient);
    for (int i = 0; i < kClients; ++i) {
      for (int packet = 0; packet < perClient; ++packet) {
        const auto channel = static_cast<std::uint8_t>(random.Int(0, 2));
        Bytes bytes(static_cast<std::size_t>(random.Int(2, channel == 0 ? 3000 : 1000)));
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random.Int(0, 256));
        bytes.front() = channel;
        bytes[1] = static_cast<std::uint8_t>(i);
        server->Send(links[i], static_cast<Channel>(channel), bytes);
        sent[i][channel].push_back(std::move(bytes));
      }
    }
    server->Flush();
    Pump([&] {
      for (int i = 0; i < kClients; ++i) {
        if (received[i][0].size() + received[i][1].size() < each) return false;
      }
      return true;
    });
  }
  // The server's links need not follow the order of the clients: the mark in the packets tells which is which.
  for (int i = 0; i < kClients; ++i) {
    const Received& got = received[i];
    ASSERT_FALSE(got[0].empty() && got[1].empty());
    const std::uint8_t mark = (got[0].empty() ? got[1] : got[0]).front()[1];
    EXPECT_EQ(got[0], sent[mark][0]) << "client " << i;
    EXPECT_EQ(got[1], sent[mark][1]) << "client " << i;
  }
}

// Between frames the server waits for what comes and keeps it for the next polls, which may take only some of it before
// the next wait takes in more. Rounds of small packets, and bursts of more than a wait may keep, all come out of the
// polls once each and in the order sent; a wait with nothing to take in returns at its time with nothing to report.
TEST_F(UdpTransportTest, WhatTheWaitsTakeInComesOutOfThePollsOnceEachInOrder) {
  ASSERT_EQ(links.size(), kClients);
  const auto idle = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
  server->WaitUntil(idle);
  EXPECT_GE(std::chrono::steady_clock::now(), idle);
  EXPECT_LT(std::chrono::steady_clock::now(), idle + std::chrono::seconds(1));  // not waiting for the host's time-outs
  server->WaitUntil(idle);
  EXPECT_FALSE(server->Poll());

  RandomSource random(11);
  std::array<std::vector<Bytes>, kClients> sent;
  std::array<std::vector<Bytes>, kClients> got;
  std::size_t total = 0;
  std::size_t taken = 0;
  for (int round = 0; round < 6; ++round) {
    const int perClient = round % 3 == 2 ? 300 : 12;  // 300 of about 1 KB each is more than a wait keeps
    for (int i = 0; i < kClients; ++i) {
      for (int packet = 0; packet < perClient; ++packet) {
        Bytes bytes(static_cast<std::size_t>(random.Int(4, 1400)));
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random.Int(0, 256));
        bytes.front() = static_cast<std::uint8_t>(i);
        clients[i]->Send(0, Channel::reliable, bytes);
        sent[i].push_back(std::move(bytes));
      }
      clients[i]->Flush();
      total += static_cast<std::size_t>(perClient);
    }
    for (int pass = 0; pass < 20'000 && taken < total; ++pass) {
      server->WaitUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(random.Int(0, 3000)));
      for (int polls = random.Int(0, 40); polls > 0; --polls) {
        const std::optional<Socket::Notice> notice = server->Poll();
        if (!notice) break;
        ASSERT_EQ(notice->kind, Socket::Notice::Kind::received);
        got[notice->packet.front()].push_back(notice->packet);
        ++taken;
        const auto link = std::ranges::find(links, notice->link);
        ASSERT_NE(link, links.end());
      }
      for (const auto& client : clients) {
        while (client->Poll()) {
        }
      }
    }
  }
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(got[i], sent[i]) << "client " << i;
}

// A wait that takes in a link's end takes in nothing more until the polls have told of it: the host may then give the
// link's number to a newcomer, whose notices must not be mistaken for the old link's, nor go with them when the old
// link is closed before its end is polled. The server has room for no other newcomer. The first case learns which
// link the leaving client had; the second uses it.
TEST_F(UdpTransportTest, ALinksEndTakenInByAWaitComesAfterItsPacketsAndBeforeANewcomerInItsPlace) {
  ASSERT_EQ(links.size(), kClients);
  using Kind = Socket::Notice::Kind;
  const int leaving = 0;
  for (const bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "closed before its end is polled" : "its end polled");
    std::vector<Bytes> last;
    for (int i = 0; i < 5; ++i) {
      last.emplace_back(100, static_cast<std::uint8_t>(i));
      clients[leaving]->Send(0, Channel::reliable, last.back());
    }
    clients[leaving]->Flush();
    // The host drops what it has not handed out from a link whose end comes with it, so the packets come in a wait
    // first.
    server->WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    clients[leaving].reset();
    server->WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    // The newcomer answers the server on a thread of its own while the server waits, as one on another machine would.
    clients[leaving] = transport->Connect("127.0.0.1", port);
    std::atomic<bool> waited = false;
    std::thread newcomer([&] {
      while (!waited) {
        while (clients[leaving]->Poll()) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    server->WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    waited = true;
    newcomer.join();
    if (closedFirst) server->Close(links[leaving]);

    std::vector<Socket::Notice> notices;
    for (int round = 0; round < 20'000 && (notices.empty() || notices.back().kind != Kind::connected); ++round) {
      while (std::optional<Socket::Notice> notice = server->Poll()) notices.push_back(std::move(*notice));
      server->WaitUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(200));
      while (clients[leaving]->Poll()) {
      }
    }
    ASSERT_FALSE(notices.empty());
    const int link = notices.back().link;
    std::vector<Kind> kinds;
    std::vector<Bytes> packets;
    for (const Socket::Notice& notice : notices) {
      EXPECT_EQ(notice.link, link);
      kinds.push_back(notice.kind);
      if (notice.kind == Kind::received) packets.push_back(notice.packet);
    }
    if (closedFirst) {
      EXPECT_THAT(kinds, testing::ElementsAre(Kind::connected));
      EXPECT_EQ(link, links[leaving]);
    } else {
      EXPECT_THAT(kinds, testing::ElementsAre(Kind::received, Kind::received, Kind::received, Kind::received,
                                              Kind::received, Kind::disconnected, Kind::connected));
      EXPECT_EQ(packets, last);
    }
    links[leaving] = link;
  }
}

/// Stands between a client and a server on loopback and, once told to, loses the client's next reliable command and
/// every datagram that carries it again for a while, so that what the client sends after it arrives first.
class LossyRelay {
 public:
  explicit LossyRelay(std::uint16_t serverPort) : fd(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in any = Loopback(0);
    socklen_t length = sizeof any;
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
      throw std::runtime_error("The relay found no port");
    }
    port = ntohs(any.sin_port);
    server = Loopback(serverPort);
    const int room = 8 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  }
  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;
  ~LossyRelay() { close(fd); }

  void LoseNextReliable(std::chrono::milliseconds span) {
    losing = span;
    lost.reset();
  }

  void Pass() {
    std::array<std::uint8_t, 4096> datagram{};
    sockaddr_in from{};
    for (socklen_t length = sizeof from;; length = sizeof from) {
      const ssize_t size =
          recvfrom(fd, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
      if (size <= 0) return;
      const bool fromServer = from.sin_port == server.sin_port;
      if (!fromServer) client = from;
      if (!fromServer && Loses({datagram.data(), static_cast<std::size_t>(size)})) continue;
      const sockaddr_in& to = fromServer ? client : server;
      sendto(fd, datagram.data(), static_cast<std::size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
  }

  std::uint16_t port = 0;
  int dropped = 0;

 private:
  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // Whether the datagram carries the reliable command that is being lost, picking the first one seen if none is yet.
  bool Loses(ByteView datagram) {
    if (!losing || datagram.size() < 2) return false;
    if (lost && std::chrono::steady_clock::now() - lost->second > *losing) {
      losing.reset();
      return false;
    }
    std::uint16_t peer = 0;
    std::memcpy(&peer, datagram.data(), sizeof peer);
    std::size_t at = (ntohs(peer) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
    while (at + sizeof(ENetProtocolCommandHeader) <= datagram.size()) {
      ENetProtocolCommandHeader header{};
      std::memcpy(&header, datagram.data() + at, sizeof header);
      const int command = header.command & ENET_PROTOCOL_COMMAND_MASK;
      const std::size_t size = enet_protocol_command_size(header.command);
      if (size == 0 || at + size > datagram.size()) return false;
      const bool reliable =
          command == ENET_PROTOCOL_COMMAND_SEND_RELIABLE || command == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT;
      const std::uint16_t sequence = ntohs(header.reliableSequenceNumber);
      if (reliable && !lost) lost.emplace(sequence, std::chrono::steady_clock::now());
      if (reliable && sequence == lost->first) {
        ++dropped;
        return true;
      }
      at += size + DataLength(command, datagram.subspan(at));
    }
    return false;
  }

  static std::size_t DataLength(int command, ByteView at) {
    const std::size_t offset = command == ENET_PROTOCOL_COMMAND_SEND_RELIABLE ? 4 : 6;
    const bool carries = command >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE &&
                         command != ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT &&
                         command != ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE;
    if (!carries || at.size() < offset + 2) return 0;
    std::uint16_t length = 0;
    std::memcpy(&length, at.data() + offset, sizeof length);
    return ntohs(length);
  }

  int fd;
  sockaddr_in server{};
  sockaddr_in client{};
  std::optional<std::chrono::milliseconds> losing;
  std::optional<std::pair<std::uint16_t, std::chrono::steady_clock::time_point>> lost;
};

// What a client sends after a lost packet waits at the server for it to come again. A burst of the largest packets
// that a client may send must not crowd out the small one that it waits for, or nothing from that client would get
// through again.
class LossyLinkTest : public PeerTest {};

TEST_F(LossyLinkTest, AClientsPacketsAllArriveAfterOneIsLostBeforeABurst) {
  const std::shared_ptr<Transport> transport = MakeUdpTransport();
  std::uint16_t port = 0;
  const std::unique_ptr<Socket> server = transport->Listen("127.0.0.1", port, 1);
  LossyRelay relay(port);
  const std::unique_ptr<Socket> client = transport->Connect("127.0.0.1", relay.port);
  std::optional<int> link;
  std::vector<Bytes> received;
  const auto pump = [&](const std::function<bool()>& done) {
    for (int round = 0; round < 100'000 && !done(); ++round) {
      relay.Pass();
      while (const std::optional<Socket::Notice> notice = server->Poll()) {
        if (notice->kind == Socket::Notice::Kind::connected) link = notice->link;
        if (notice->kind == Socket::Notice::Kind::received) received.push_back(notice->packet);
        ASSERT_NE(notice->kind, Socket::Notice::Kind::disconnected);
      }
      while (client->Poll()) {
      }
      relay.Pass();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  };
  pump([&] { return link.has_value(); });
  ASSERT_TRUE(link);

  relay.LoseNextReliable(std::chrono::milliseconds(400));
  std::vector<Bytes> sent;
  for (int i = 0; i < 13; ++i) {
    Bytes packet(i == 0 ? 100 : protocol::kMaxClientPacket - 64, static_cast<std::uint8_t>(i));
    client->Send(0, Channel::reliable, packet);
    sent.push_back(std::move(packet));
  }
  client->Flush();
  pump([&] { return received.size() == sent.size(); });
  EXPECT_GT(relay.dropped, 0);
  EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace df
