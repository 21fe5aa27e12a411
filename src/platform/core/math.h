#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Metres and degrees. Y is up, +Z forward and north, +X right and east.

namespace df {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using IVec2 = glm::ivec2;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180;
inline constexpr float kRadToDeg = 180 / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kDown{0, -1, 0};
inline const Vec3 kForward{0, 0, 1};

constexpr float Clamp01(float value) { return value < 0 ? 0 : value > 1 ? 1 : value; }

/// The value `t` of the way from `a` to `b`; `t` is clamped to [0, 1].
template <class T>
T Lerp(const T& a, const T& b, float t) {
  return a + (b - a) * Clamp01(t);
}

/// Where `value` lies between `a` and `b`, in [0, 1]; 0 when they are equal.
float InverseLerp(float a, float b, float value);

/// Halves go to the even neighbour.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

/// Wraps into [0, length).
float Repeat(float value, float length);

/// The shortest turn from one angle to another, in (-180, 180].
float DeltaAngle(float from, float to);

float MoveTowards(float from, float to, float maxStep);
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep);

/// One step of a critically damped spring that arrives in about `smoothTime` seconds.
float SmoothDamp(float from, float to, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(Vec3 from, Vec3 to, Vec3& velocity, float smoothTime, float deltaTime);

inline float Length(Vec2 v) { return glm::length(v); }
inline float Length(Vec3 v) { return glm::length(v); }
inline float SquaredLength(Vec3 v) { return glm::dot(v, v); }
inline float Distance(Vec2 a, Vec2 b) { return glm::distance(a, b); }
inline float Distance(Vec3 a, Vec3 b) { return glm::distance(a, b); }
inline float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
inline Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }

/// Unit length, or zero for a vector too short to have a direction.
Vec2 Normalized(Vec2 v);
Vec3 Normalized(Vec3 v);
Vec3 ClampLength(Vec3 v, float maxLength);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

/// The angle between two directions or rotations, in [0, 180].
float Angle(Vec3 a, Vec3 b);
float Angle(Quat a, Quat b);

bool IsFinite(Vec2 v);
bool IsFinite(Vec3 v);
bool IsFinite(Quat q);

/// Rolls about Z, then pitches about X (positive is downward), then yaws about Y.
Quat FromEuler(Vec3 degrees);
inline Quat FromEuler(float pitch, float yaw, float roll) { return FromEuler(Vec3(pitch, yaw, roll)); }

/// The inverse of FromEuler; each angle is in [0, 360).
Vec3 ToEuler(Quat rotation);

Quat AngleAxis(float degrees, Vec3 axis);

/// The rotation whose +Z is `forward` and whose +Y leans toward `up`; identity for a zero direction.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

/// The shortest rotation that turns one direction into another.
Quat RotationBetween(Vec3 from, Vec3 to);

/// Along the shorter arc; `t` is clamped to [0, 1].
Quat Slerp(Quat from, Quat to, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
inline Quat Inverse(Quat rotation) { return glm::conjugate(rotation); }

/// Scales, then rotates, then moves.
Mat4 Compose(Vec3 position, Quat rotation, Vec3 scale);

/// An axis-aligned box. A new one is empty and grows to hold what is added.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};

  static Bounds Around(Vec3 center, Vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }

  bool Empty() const { return min.x > max.x; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool Contains(Vec3 point) const;
  bool Overlaps(const Bounds& other) const;
  Vec3 ClosestPoint(Vec3 point) const { return glm::clamp(point, min, max); }
  Bounds Transformed(const Mat4& matrix) const;
  void Add(Vec3 point);
  void Add(const Bounds& other);
};

}  // namespace df
