#pragma once

#include <deque>
#include <map>
#include <memory>

#include "platform/core/random.h"
#include "platform/net/transport.h"

namespace df {

/// A transport between the peers of one process that carries the real bytes. Addresses mean nothing in it; servers
/// differ by port.
class MemoryNetwork final : public Transport {
 public:
  double delay = 0;  ///< seconds each way
  float loss = 0;    ///< the share of unreliable packets that vanish
  bool cut = false;  ///< everything vanishes

  void Advance(double seconds) { now += seconds; }

  std::unique_ptr<Socket> Listen(const std::string& address, std::uint16_t& port, int maxLinks) override;
  std::unique_ptr<Socket> Connect(const std::string& address, std::uint16_t port) override;

 private:
  class MemorySocket;

  std::map<std::uint16_t, MemorySocket*> listeners;
  RandomSource random{7};
  double now = 0;
  int lastLink = 0;
};

}  // namespace df
