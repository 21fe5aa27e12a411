#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/pending.h"

namespace df {

/// Measures the way to a game server and back: by an ICMP echo or, where that is not permitted or not answered, by a
/// datagram to its port. One that is dropped before its turn is never sent.
class Ping {
 public:
  Ping(std::string address, std::uint16_t port);

  /// Whole milliseconds; none without an answer.
  const Pending<std::optional<int>>& Time() const { return time; }

 private:
  std::shared_ptr<bool> wanted = std::make_shared<bool>();
  Pending<std::optional<int>> time;
};

}  // namespace df
