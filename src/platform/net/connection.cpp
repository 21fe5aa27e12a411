#include "platform/net/connection.h"

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace df {
namespace {

/// A packet is closed once it would pass this. An unreliable one has to fit a datagram.
constexpr std::array<std::size_t, 2> kPacketSize{16 << 10, 1100};

/// Packets of each channel whose buffers are kept for the next frame.
constexpr std::size_t kPacketsKept = 4;

/// One long frame of our own says nothing about the other end.
constexpr float kMostSilencePerFrame = 1;

}  // namespace

void Connection::JoinScene(const std::string& name) { scenesChanged |= scenes.insert(name).second; }
void Connection::LeaveScene(const std::string& name) { scenesChanged |= scenes.erase(name) > 0; }

void Connection::Queue(ByteView message, Channel channel) {
  if (Append(message, channel)) return;
  Log::Error("A message of {} bytes was not sent, as the other end takes no packet over {}.", message.size(),
             largestPacket);
}

bool Connection::Append(ByteView message, Channel channel) {
  const auto index = static_cast<std::size_t>(channel);
  std::vector<WireWriter>& packets = queued[index];
  std::size_t& count = queuedCount[index];
  if (count == 0 || packets[count - 1].bytes.size() + message.size() > kPacketSize[index]) {
    if (count == packets.size()) packets.emplace_back();
    packets[count++].bytes.clear();
  }
  Bytes& packet = packets[count - 1].bytes;
  const std::size_t before = packet.size();
  packet.reserve(std::max(packet.capacity(), kPacketSize[index] + 16));
  packets[count - 1].Block(message);
  if (packet.size() <= largestPacket) return true;
  packet.resize(before);
  if (packet.empty()) --count;
  return false;
}

std::size_t Connection::Transmit(Socket& socket) {
  std::size_t sent = 0;
  for (const Channel channel : {Channel::reliable, Channel::unreliable}) {
    const auto index = static_cast<std::size_t>(channel);
    std::vector<WireWriter>& packets = queued[index];
    for (std::size_t i = 0; i < queuedCount[index]; ++i) {
      socket.Send(link, channel, packets[i].bytes);
      sent += packets[i].bytes.size();
    }
    // The buffers are kept for the next frame's packets, but not all of a burst's.
    queuedCount[index] = 0;
    if (packets.size() > kPacketsKept) packets.resize(kPacketsKept);
  }
  return sent;
}

std::vector<Bytes> Connection::TakeQueued() {
  std::vector<Bytes> all;
  for (std::size_t index = 0; index < queued.size(); ++index) {
    const std::size_t count = std::exchange(queuedCount[index], 0);
    for (std::size_t i = 0; i < count; ++i) all.push_back(std::move(queued[index][i].bytes));
  }
  return all;
}

bool Connection::SilentFor(float limit) {
  silence += std::min(Clock::Delta(), kMostSilencePerFrame);
  return silence > limit;
}

}  // namespace df
