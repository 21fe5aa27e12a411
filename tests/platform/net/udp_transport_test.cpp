#include <array>
#include <thread>

#include "platform/core/random.h"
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

}  // namespace
}  // namespace df
