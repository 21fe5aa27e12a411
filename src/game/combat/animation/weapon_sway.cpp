/*
 * Each call moves the arms part of the way toward their rest position plus an offset opposite to
 * the input, so the same step brings them back once the input stops.
 */
#include "game/combat/animation/weapon_sway.h"

#include "game/combat/attachments/laser_control.h"
#include "game/combat/player_attack.h"

namespace df {
namespace {

constexpr float kAimedDivider = 10;
constexpr float kAtRest = 0.00001f;

}  // namespace

REGISTER_COMPONENT(WeaponSway);

void WeaponSway::Describe(Type<WeaponSway>& type) {
  type.Field("amount", &WeaponSway::amount);
  type.Field("maxAmount", &WeaponSway::maxAmount);
  type.Field("smoothAmount", &WeaponSway::smoothAmount);
  type.Field("drawDepth", &WeaponSway::drawDepth);
}

void WeaponSway::OnWake() {
  PA = GetObject().GetInParents<PlayerAttack>();
  initialPos = GetObject().LocalPosition();
}

void WeaponSway::Sway(float x, float y, float moveX, float moveY) {
  const Vec3 now = GetObject().LocalPosition();
  // Without input, work stops only once the arms are back at rest, which is why they still rise
  // after Lower().
  if (!PA || (Vec4(x, y, moveX, moveY) == Vec4() && Distance(now, initialPos) < kAtRest)) return;
  const float curAmount = PA->isZooming ? amount / kAimedDivider : amount;
  // Each input is clamped by itself, so the sideways offset, a sum of two, can reach twice
  // maxAmount: 0.04 by default.
  const auto trail = [&](float input) { return -std::clamp(curAmount * input, -maxAmount, maxAmount); };
  const Vec3 offset(trail(moveX) + trail(x), trail(y), trail(moveY));
  GetObject().SetLocalPosition(Lerp(now, initialPos + offset, Clock::Delta() * smoothAmount));
  if (LC) LC->SetSway(offset, smoothAmount);
}

}  // namespace df
