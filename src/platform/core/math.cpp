/*
 * Implements scalar, vector, rotation and box helpers that keep no state between calls; a spring's
 * velocity lives with the caller. The direction code rests on Normalized, which turns a vector too
 * short to have a direction into exact zero, so that the rotation builders can test for it. Angles
 * are degrees at the interface and radians only around the trigonometric calls.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace df {
namespace {

constexpr float kShortestDirection = 1e-5f;

// Evaluates the exact solution of a critically damped spring instead of adding up small steps, so
// a long deltaTime stays stable. The caller must pass the same velocity back on the next step.
template <class T>
T Spring(T from, T to, T& velocity, float smoothTime, float deltaTime) {
  const float omega = 2 / std::max(smoothTime, 1e-4f);
  const float decay = std::exp(-omega * deltaTime);
  const T offset = from - to;
  const T push = (velocity + offset * omega) * deltaTime;
  const T result = to + (offset + push) * decay;
  velocity = (velocity - push * omega) * decay;
  // A negative dot product means that the step went past the target, which a high velocity toward
  // it can cause. The spring then stops there instead of swinging back.
  if (glm::dot(offset, result - to) >= 0) return result;
  velocity = T(0);
  return to;
}

// Drops the up axis within about 26 degrees of vertical, where the cross product would shrink
// toward zero. Straight up and straight down both give +X.
Vec3 AnyPerpendicular(Vec3 direction) {
  return Normalized(Cross(std::abs(direction.y) < 0.9f ? kUp : -kForward * glm::sign(direction.y), direction));
}

}  // namespace

float InverseLerp(float a, float b, float value) { return a == b ? 0 : Clamp01((value - a) / (b - a)); }

int RoundToInt(float value) { return static_cast<int>(std::lrint(value)); }
int FloorToInt(float value) { return RoundToInt(std::floor(value)); }
int CeilToInt(float value) { return RoundToInt(std::ceil(value)); }

float Repeat(float value, float length) {
  const float wrapped = value - std::floor(value / length) * length;
  // With length 360, a value of -1e-9 rounds to exactly 360, which is out of range and so becomes
  // 0. A zero length gives NaN, which fails both tests and also ends as 0.
  return wrapped >= 0 && wrapped < length ? wrapped : 0;
}

float DeltaAngle(float from, float to) {
  // From 10 to 350 the wrapped turn is 340, which becomes -20.
  const float turn = Repeat(to - from, 360);
  return turn > 180 ? turn - 360 : turn;
}

float MoveTowards(float from, float to, float maxStep) {
  return std::abs(to - from) <= maxStep ? to : from + glm::sign(to - from) * maxStep;
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  const float distance = Distance(from, to);
  // The zero test matters when maxStep is negative, as the division would otherwise be by zero.
  return distance <= maxStep || distance == 0 ? to : from + (to - from) * (maxStep / distance);
}

float SmoothDamp(float from, float to, float& velocity, float smoothTime, float deltaTime) {
  return Spring(from, to, velocity, smoothTime, deltaTime);
}

Vec3 SmoothDamp(Vec3 from, Vec3 to, Vec3& velocity, float smoothTime, float deltaTime) {
  return Spring(from, to, velocity, smoothTime, deltaTime);
}

Vec2 Normalized(Vec2 v) { return Length(v) > kShortestDirection ? v / Length(v) : Vec2(0); }
Vec3 Normalized(Vec3 v) { return Length(v) > kShortestDirection ? v / Length(v) : Vec3(0); }
Vec3 ClampLength(Vec3 v, float maxLength) { return Length(v) > maxLength ? Normalized(v) * maxLength : v; }

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  normal = Normalized(normal);
  return v - normal * Dot(v, normal);
}

// Both arguments scale with the two lengths, so the vectors need not be unit, and atan2 stays
// accurate near 0 and 180 degrees where acos does not.
float Angle(Vec3 a, Vec3 b) { return std::atan2(Length(Cross(a, b)), Dot(a, b)) * kRadToDeg; }

float Angle(Quat a, Quat b) {
  const Quat turn = Inverse(a) * b;
  // A quaternion and its negative are the same rotation; the absolute value picks the shorter turn
  // of the two.
  return 2 * std::atan2(Length(Vec3(turn.x, turn.y, turn.z)), std::abs(turn.w)) * kRadToDeg;
}

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool IsFinite(Vec3 v) { return IsFinite(Vec2(v)) && std::isfinite(v.z); }
bool IsFinite(Quat q) { return IsFinite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

Quat FromEuler(Vec3 degrees) {
  const Vec3 radians = degrees * kDegToRad;
  return glm::angleAxis(radians.y, kUp) * glm::angleAxis(radians.x, kRight) * glm::angleAxis(radians.z, kForward);
}

// Reads the angles off the rotated axes. Pitch comes out within 90 degrees of level, so the angles
// may differ from those given to FromEuler though the rotation is the same: (100, 0, 0) returns as
// (80, 180, 180).
Vec3 ToEuler(Quat rotation) {
  const glm::mat3 axes = glm::mat3_cast(rotation);
  const Vec3& forward = axes[2];
  const float level = std::hypot(forward.x, forward.z);
  Vec3 radians(std::atan2(-forward.y, level), 0, 0);
  if (level > 1e-4f) {
    radians.y = std::atan2(forward.x, forward.z);
    radians.z = std::atan2(axes[0].y, axes[1].y);
  } else {  // straight up or down, where roll and yaw are the same turn
    radians.y = std::atan2(-axes[0].z, axes[0].x);
  }
  // Without the cut to 0, rounding noise just below zero would wrap to almost 360.
  const auto tidy = [](float angle) { return std::abs(angle) < 1e-6f ? 0 : Repeat(angle * kRadToDeg, 360); };
  return {tidy(radians.x), tidy(radians.y), tidy(radians.z)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  axis = Normalized(axis);
  return axis == Vec3(0) ? Quat() : glm::angleAxis(degrees * kDegToRad, axis);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  forward = Normalized(forward);
  if (forward == Vec3(0)) return {};
  Vec3 right = Normalized(Cross(up, forward));
  // Forward is parallel to up, or up is zero, so any sideways axis has to do.
  if (right == Vec3(0)) right = AnyPerpendicular(forward);
  return glm::normalize(glm::quat_cast(glm::mat3(right, Cross(forward, right), forward)));
}

Quat RotationBetween(Vec3 from, Vec3 to) {
  from = Normalized(from);
  to = Normalized(to);
  const float cosine = Dot(from, to);
  // For opposite directions both the cosine term and the cross product below vanish, leaving no
  // axis to normalize.
  if (cosine < -0.999999f) return AngleAxis(180, AnyPerpendicular(from));
  // This sum points at half the angle once normalized: at 90 degrees it is 1 and a unit axis,
  // which become 0.707 each.
  return glm::normalize(Quat(1 + cosine, Cross(from, to)));
}

Quat Slerp(Quat from, Quat to, float t) { return glm::normalize(glm::slerp(from, to, Clamp01(t))); }

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  return angle <= maxDegrees ? to : Slerp(from, to, maxDegrees / angle);
}

Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale) {
  const glm::mat3 axes = glm::mat3_cast(rotation);
  return {Vec4(axes[0] * scale.x, 0), Vec4(axes[1] * scale.y, 0), Vec4(axes[2] * scale.z, 0), Vec4(position, 1)};
}

bool Bounds::Contains(Vec3 point) const { return Overlaps({point, point}); }

bool Bounds::Overlaps(const Bounds& other) const {
  return glm::all(glm::lessThanEqual(min, other.max)) && glm::all(glm::lessThanEqual(other.min, max));
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
  if (Empty()) return {};
  // Absolute axes add up the furthest reach of the corners without visiting all eight. A size of
  // (4, 1, 2) turned 90 degrees about Y becomes (2, 1, 4).
  const glm::mat3 reach(glm::abs(Vec3(matrix[0])), glm::abs(Vec3(matrix[1])), glm::abs(Vec3(matrix[2])));
  return Around(Vec3(matrix * Vec4(Center(), 1)), reach * Size());
}

void Bounds::Add(Vec3 point) { Add(Bounds{point, point}); }

// An empty box has min above max, so the first addition sets both corners, and adding an empty box
// changes nothing.
void Bounds::Add(const Bounds& other) {
  min = glm::min(min, other.min);
  max = glm::max(max, other.max);
}

}  // namespace df
