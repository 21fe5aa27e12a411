#pragma once

#include <map>
#include <vector>

#include "platform/net/wire.h"

namespace df {

/// Turns numbered speech packets that arrive unevenly into an even stream: it gathers a few before it begins, and then
/// gives one for each frame's time.
class JitterBuffer {
 public:
  void Add(std::uint32_t number, Bytes packet);

  /// The packets that are due after this much more time. An empty one was lost.
  std::vector<Bytes> Advance(float seconds);
  bool Idle() const { return !playing && waiting.empty(); }

 private:
  std::map<std::uint32_t, Bytes> waiting;
  std::uint32_t next = 0;
  float clock = 0;
  bool playing = false;
};

}  // namespace df
