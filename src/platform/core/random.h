#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace df {

/// A stream of random numbers that one seed repeats on every machine.
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : state(seed) {}

  std::uint64_t Bits();

  /// In [min, max); `min` when the range is empty.
  int Int(int min, int max);

  /// In [min, max].
  float Float(float min, float max);

  Vec2 InUnitCircle();
  Vec3 InUnitSphere();
  Quat Rotation();

 private:
  std::uint64_t state;
};

/// The current peer's source. It starts from an unpredictable seed; assign to it to repeat a run.
RandomSource& PeerRandom();

inline int RandomInt(int min, int max) { return PeerRandom().Int(min, max); }
inline float RandomFloat(float min, float max) { return PeerRandom().Float(min, max); }

/// One element of a list that is not empty.
template <class List>
decltype(auto) RandomElement(List& list) {
  return list.at(RandomInt(0, static_cast<int>(list.size())));
}

/// A random UUID from the system's entropy, whatever the peer's seed.
std::string NewUuid();

}  // namespace df
