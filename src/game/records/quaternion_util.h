#pragma once

#include <string>

#include "platform/core/math.h"

/// Rotation maths beyond the platform's. Angles are in degrees.
namespace df::QuaternionUtil {

/// Between an angular velocity and the rotation's derivative in time.
Quat AngVelToDeriv(Quat current, Vec3 angularVelocity);
Vec3 DerivToAngVel(Quat current, Quat derivative);
Quat IntegrateRotation(Quat rotation, Vec3 angularVelocity, float deltaTime);

/// One frame of a spring toward `target`.
Quat SmoothDamp(Quat rotation, Quat target, Quat& derivative, float smoothTime);

bool IsNaN(Quat q);
Quat Normalize(Quat q);

/// The turn from one direction to another; between opposite ones, about `defaultAxis`.
Quat FromToRotation(Vec3 v1, Vec3 v2);
Quat FromToRotation(Vec3 v1, Vec3 v2, Vec3 defaultAxis);
Quat FromToRotation(Quat start, Quat end);

Quat SpeedSlerp(Quat from, Quat to, float angularSpeed, float deltaTime, bool speedInRadians = false);

/// For models whose forward axis is not +Z.
Quat AltForwardLookRotation(Vec3 dir, Vec3 forwardAxis, Vec3 upAxis);
Vec3 GetAltForward(Quat rotation, Vec3 baseForward);

void GetAngleAxis(Quat q, Vec3& axis, float& angle);
void GetShortestAngleAxisBetween(Quat a, Quat b, Vec3& axis, float& angle);

std::string Stringify(Quat q);
std::string ToDetailedString(Quat q);

}  // namespace df::QuaternionUtil
