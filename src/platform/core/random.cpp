/*
 * Produces repeatable numbers from a 64-bit counter, and unpredictable seeds and UUIDs from the
 * system's entropy. The drawing methods all go through Bits, so changing how many draws one makes
 * shifts everything that a seed yields afterwards.
 */
#include "platform/core/random.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

#include "platform/core/peer.h"

namespace df {
namespace {

std::uint64_t Entropy() {
  std::random_device device;
  return std::uint64_t{device()} << 32 | device();
}

// PeerLocal default-constructs its value, so this supplies the seed.
struct UnseededSource : RandomSource {
  UnseededSource() : RandomSource(Entropy()) {}
};

PeerLocal<UnseededSource> peerSource;

/// Draws from the cube until the point lies in the ball.
template <class Vector>
Vector InUnitBall(RandomSource& source) {
  Vector point;
  do {
    for (int axis = 0; axis < Vector::length(); ++axis) point[axis] = source.Float(-1, 1);
  } while (glm::dot(point, point) > 1);
  return point;
}

}  // namespace

// A counter run through a 64-bit mixing function.
std::uint64_t RandomSource::Bits() {
  std::uint64_t bits = state += 0x9e3779b97f4a7c15;
  bits = (bits ^ bits >> 30) * 0xbf58476d1ce4e5b9;
  bits = (bits ^ bits >> 27) * 0x94d049bb133111eb;
  return bits ^ bits >> 31;
}

int RandomSource::Int(int min, int max) {
  if (max <= min) return min;
  // The span is taken in 64 bits, as max - min can overflow an int. Int(-3, 4) has a span of 7 and
  // gives -3 to 3.
  return static_cast<int>(min + static_cast<std::int64_t>(Bits() % (std::int64_t{max} - min)));
}

float RandomSource::Float(float min, float max) {
  // Dividing 24 bits by their largest value lets both ends come up.
  const double unit = static_cast<double>(Bits() >> 40) / ((1 << 24) - 1);
  return static_cast<float>(min + (double{max} - min) * unit);
}

Vec2 RandomSource::InUnitCircle() { return InUnitBall<Vec2>(*this); }
Vec3 RandomSource::InUnitSphere() { return InUnitBall<Vec3>(*this); }

Quat RandomSource::Rotation() {
  // Normalizing a point from the four-dimensional ball favours no rotation, which random Euler
  // angles would not achieve.
  const Vec4 point = InUnitBall<Vec4>(*this);
  return glm::normalize(Quat(point.w, point.x, point.y, point.z));
}

RandomSource& PeerRandom() { return *peerSource; }

std::string NewUuid() {
  const std::uint64_t high = Entropy(), low = Entropy();
  // The fixed 4 marks a random UUID, and 0x8000 over 14 random bits keeps the fourth group within
  // 8000 to bfff.
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", high >> 32, high >> 16 & 0xffff, high & 0xfff,
                     0x8000 | low >> 50, low & 0xffffffffffff);
}

}  // namespace df
