#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/random.h"
#include "platform/net/wire_sample.h"

namespace df::hostile {

/// What a round found. A fault is a line for the operator; the round passes only without any.
struct Findings {
  void Fault(std::string line) {
    if (faults.size() < 50) faults.push_back(std::move(line));
    ++faultCount;
  }

  Json counts = Json::Members{};
  std::vector<std::string> faults;
  int faultCount = 0;
};

/// Values that an attacker would try: mostly plausible, often extreme, now and then one that was valid earlier.
class HostileSource : public WireSource {
 public:
  explicit HostileSource(std::uint64_t seed) : random(seed) {}

  std::int64_t Integer() override;
  double Real() override;
  bool Chance() override { return random.Int(0, 2) == 0; }
  std::string Text() override;
  int Count() override;
  const void* Basis(const std::type_info& kind) override;

  int Roll(int below) { return random.Int(0, below); }
  bool OneIn(int odds) { return random.Int(0, odds) == 0; }
  Bytes Garbage(int most);

  /// Numbers that mean something to the other side now or meant something once: object ids, hashes, ticks.
  std::vector<std::int64_t> known;

  /// The sender's own player object while a call to it is written: a building acts only for the one who sends.
  std::int64_t own = 0;

  /// Real values to start from, of one kind each.
  std::vector<std::pair<const std::type_info*, const void*>> bases;

  RandomSource random;
};

Findings RunGame(int messages, std::uint64_t seed);
Findings RunBackend(int requests, std::uint64_t seed);
Findings RunDownloads(int rounds, std::uint64_t seed);

}  // namespace df::hostile
