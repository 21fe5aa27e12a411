/*
 * Samples a clip's channels at a given time, blending positions and scales linearly and rotations
 * spherically.
 */
#include "platform/model/clip.h"

namespace df {
namespace {

Vec3 Between(Vec3 from, Vec3 to, float t) { return Lerp(from, to, t); }
Quat Between(Quat from, Quat to, float t) { return Slerp(from, to, t); }

}  // namespace

template <class T>
T Keyframes<T>::Sample(float time) const {
  // Counts the keys at or before `time`, so the two blended keys never share a time.
  const std::size_t next = std::ranges::upper_bound(times, time) - times.begin();
  if (next == 0) return values.front();
  if (next == times.size() || stepped) return values[next - 1];
  return Between(values[next - 1], values[next], InverseLerp(times[next - 1], times[next], time));
}

template struct Keyframes<Vec3>;
template struct Keyframes<Quat>;

}  // namespace df
