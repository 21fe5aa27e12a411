#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/wire.h"

namespace df {

enum class Channel {
  reliable,    ///< everything arrives, in order
  unreliable,  ///< packets may be lost, but none arrives after a later one
};

/// One end of any number of links that carry packets. Destroying it ends them all.
class Socket {
 public:
  struct Notice {
    enum class Kind { connected, received, disconnected };

    Kind kind;
    int link = 0;
    Bytes packet;
  };

  virtual ~Socket() = default;

  /// The next thing that has happened, without waiting.
  virtual std::optional<Notice> Poll() = 0;

  /// Waits for the other ends until `until`, taking in what comes meanwhile, which the next polls give first, in
  /// order. It returns at that time (at once if it has passed), or sooner if it has nothing to wait on.
  virtual void WaitUntil(std::chrono::steady_clock::time_point /*until*/) {}

  virtual void Send(int link, Channel channel, ByteView packet) = 0;
  virtual void Flush() = 0;

  /// Nothing more is reported about the link.
  virtual void Close(int link) = 0;
};

/// Makes sockets. Both operations give null on failure.
class Transport {
 public:
  virtual ~Transport() = default;

  /// An empty address means every interface. Port 0 means any free one, and `port` tells which.
  virtual std::unique_ptr<Socket> Listen(const std::string& address, std::uint16_t& port, int maxLinks) = 0;
  virtual std::unique_ptr<Socket> Connect(const std::string& address, std::uint16_t port) = 0;
};

std::shared_ptr<Transport> MakeUdpTransport();

/// The time that a datagram takes to a game server and back, without joining it. It blocks, so call it on a worker.
std::optional<std::chrono::milliseconds> ProbeUdpServer(const std::string& address, std::uint16_t port,
                                                        std::chrono::milliseconds patience);

}  // namespace df
