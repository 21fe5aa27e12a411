/*
 * Builds, blends and takes apart rotations held as quaternions. The FromToRotation pair for
 * directions shares one unscaled half-angle formula and differs in how it treats opposite
 * directions. Integration and damping work on the four parts as plain numbers, which leaves unit
 * length, so they normalize afterwards.
 */
#include "game/records/quaternion_util.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/core/clock.h"

namespace df::QuaternionUtil {
namespace {

// The smallest float above zero, so `x < kEpsilon` holds just for zero and negative values.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

Quat NormalizedOrZero(Quat q) { return glm::length(q) > 1e-5f ? q / glm::length(q) : Quat(0, 0, 0, 0); }

// For an angle t, w is |v1||v2|(1 + cos t) and the vector part has length |v1||v2| sin t. Their
// ratio is tan(t / 2), so normalizing gives the half angle a quaternion needs. From +X to +Y this
// is w = 1, z = 1: a turn of 90 degrees.
Quat UnscaledTurn(Vec3 v1, Vec3 v2) {
  return {std::sqrt(SquaredLength(v1) * SquaredLength(v2)) + Dot(v1, v2), Cross(v1, v2)};
}

Vec3 VectorPart(Quat q) { return {q.x, q.y, q.z}; }

}  // namespace

// The velocity multiplies from the left, so it is in world axes, and it is in radians.
Quat AngVelToDeriv(Quat current, Vec3 angularVelocity) { return 0.5f * (Quat(0, angularVelocity) * current); }
Vec3 DerivToAngVel(Quat current, Quat derivative) { return 2.f * VectorPart(derivative * Inverse(current)); }

Quat IntegrateRotation(Quat rotation, Vec3 angularVelocity, float deltaTime) {
  if (deltaTime < kEpsilon) return rotation;
  return NormalizedOrZero(rotation + AngVelToDeriv(rotation, angularVelocity) * deltaTime);
}

Quat SmoothDamp(Quat rotation, Quat target, Quat& derivative, float smoothTime) {
  if (Clock::Delta() < kEpsilon) return rotation;
  // `q` and `-q` are the same rotation; the flip makes the parts move along the shorter way.
  if (glm::dot(rotation, target) <= 0) target = -target;
  for (int i = 0; i < 4; ++i)
    rotation[i] = df::SmoothDamp(rotation[i], target[i], derivative[i], smoothTime, Clock::Delta());
  rotation = NormalizedOrZero(rotation);
  // Takes out the part of the derivative along the rotation itself, which would change its length
  // and not its direction.
  derivative -= rotation * glm::dot(rotation, derivative);
  return rotation;
}

bool IsNaN(Quat q) { return std::isnan(q.x * q.y * q.z * q.w); }
// The length is taken in double, as the squares of parts near 1e-25 would become 0 in float. A
// zero quaternion must not come in.
Quat Normalize(Quat q) { return q / static_cast<float>(glm::length(glm::dquat(q))); }

Quat FromToRotation(Vec3 v1, Vec3 v2) {
  const Quat turn = UnscaledTurn(v1, v2);
  return glm::length(turn) < kEpsilon ? Quat() : Normalize(turn);
}

Quat FromToRotation(Vec3 v1, Vec3 v2, Vec3 defaultAxis) {
  constexpr float kNearlyNone = 1e-4f;
  const Quat turn = UnscaledTurn(v1, v2);
  // The limit is not scaled by length, so it suits unit vectors: below about 0.57 degrees from
  // parallel or opposite, the cross product is too short to give an axis. There `w` tells the
  // cases apart, near 2 for parallel and near 0 for opposite.
  if (SquaredLength(VectorPart(turn)) >= kNearlyNone) return Normalize(turn);
  const bool opposite = std::abs(turn.w) < kNearlyNone;
  return opposite && Length(defaultAxis) >= kEpsilon ? Quat(0, glm::normalize(defaultAxis)) : Quat();
}

Quat FromToRotation(Quat start, Quat end) { return Inverse(start) * end; }

Quat SpeedSlerp(Quat from, Quat to, float angularSpeed, float deltaTime, bool speedInRadians) {
  if (speedInRadians) angularSpeed *= kRadToDeg;
  // The dot product is the cosine of half the angle between them. Rounding can lift it above 1,
  // where `acos` gives NaN.
  const float closeness = std::min(std::abs(glm::dot(from, to)), 1.f);
  if (closeness > 0.999999f) return to;
  const float angle = 2 * std::acos(closeness) * kRadToDeg;
  // At 90 degrees apart, 45 degrees a second for 0.1 s covers 4.5 / 90 = 0.05 of the way; the cap
  // at 1 prevents overshooting.
  return glm::slerp(from, to, std::min(angularSpeed * deltaTime / angle, 1.f));
}

Quat AltForwardLookRotation(Vec3 dir, Vec3 forwardAxis, Vec3 upAxis) {
  // The inverse first turns the model's own axes onto the standard ones, then the look rotation
  // applies.
  return LookRotation(dir) * Inverse(LookRotation(forwardAxis, upAxis));
}

Vec3 GetAltForward(Quat rotation, Vec3 baseForward) { return rotation * baseForward; }

void GetAngleAxis(Quat q, Vec3& axis, float& angle) {
  if (q.w > 1) q = Normalize(q);
  angle = 2 * std::acos(q.w) * kRadToDeg;
  const float sine = std::sqrt(1 - q.w * q.w);
  // With almost no turn the axis is undefined and the division would blow up, so a fixed one
  // stands in.
  axis = sine < 0.001f ? kRight : Normalized(VectorPart(q) / sine);
}

void GetShortestAngleAxisBetween(Quat a, Quat b, Vec3& axis, float& angle) {
  GetAngleAxis(FromToRotation(a, b), axis, angle);
}

std::string Stringify(Quat q) { return fmt::format("{},{},{},{}", q.x, q.y, q.z, q.w); }
std::string ToDetailedString(Quat q) { return fmt::format("<{0}, {1}, {2}, {3}>", q.x, q.y, q.z, q.w); }

}  // namespace df::QuaternionUtil
