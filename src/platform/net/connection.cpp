#include "platform/net/connection.h"

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace df {
namespace {

/// A packet is closed once it would pass this. An unreliable one has to fit a datagram.
constexpr std::array<std::size_t, 2> kPacketSize{16 << 10, 1100};

/// One long frame of our own says nothing about the other end.
constexpr float kMostSilencePerFrame = 1;

}  // namespace

void Connection::JoinScene(const std::string& name) { scenesChanged |= scenes.insert(name).second; }
void Connection::LeaveScene(const std::string& name) { scenesChanged |= scenes.erase(name) > 0; }

void Connection::Queue(ByteView message, Channel channel) {
  const auto index = static_cast<std::size_t>(channel);
  std::vector<WireWriter>& packets = queued[index];
  if (packets.empty() || packets.back().bytes.size() + message.size() > kPacketSize[index]) packets.emplace_back();
  Bytes& packet = packets.back().bytes;
  const std::size_t before = packet.size();
  packet.reserve(std::max(packet.capacity(), kPacketSize[index] + 16));
  packets.back().Block(message);
  if (packet.size() <= largestPacket) return;
  packet.resize(before);
  if (packet.empty()) packets.pop_back();
  Log::Error("A message of {} bytes was not sent, as the other end takes no packet over {}.", message.size(),
             largestPacket);
}

std::size_t Connection::Transmit(Socket& socket) {
  std::size_t sent = 0;
  for (const Channel channel : {Channel::reliable, Channel::unreliable}) {
    std::vector<WireWriter>& packets = queued[static_cast<std::size_t>(channel)];
    for (const WireWriter& packet : packets) {
      socket.Send(link, channel, packet.bytes);
      sent += packet.bytes.size();
    }
    packets.clear();
  }
  return sent;
}

std::vector<Bytes> Connection::TakeQueued() {
  std::vector<Bytes> all;
  for (std::vector<WireWriter>& packets : queued) {
    for (WireWriter& packet : std::exchange(packets, {})) all.push_back(std::move(packet.bytes));
  }
  return all;
}

bool Connection::SilentFor(float limit) {
  silence += std::min(Clock::Delta(), kMostSilencePerFrame);
  return silence > limit;
}

}  // namespace df
