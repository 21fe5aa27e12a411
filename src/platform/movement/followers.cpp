/*
 * Late-update followers that read where another object or the Mover stands after the frame's walk.
 * SmoothPosition shifts its object only by changes in its lag, so the resting height set in the
 * scene is kept.
 */
#include "platform/movement/followers.h"

namespace df {
namespace {

constexpr float kLongestLag = 0.6f;

float ShareLeft(float sharpness) { return std::exp(-sharpness * Clock::Delta()); }

}  // namespace

REGISTER_COMPONENT(SmoothPosition);
REGISTER_COMPONENT(TurnToHeading);
REGISTER_COMPONENT(FollowPosition);

void SmoothPosition::OnEnable() {
  mover = GetObject().GetInParents<Mover>();
  // Starts from the current total, so height gained while this was off is not eased in as one
  // jump.
  if (mover) stepped = mover->Stepped();
}

void SmoothPosition::OnDisable() { SetLag(0); }

void SmoothPosition::LateUpdate() {
  if (!mover) return;
  const auto step = static_cast<float>(mover->Stepped() - std::exchange(stepped, mover->Stepped()));
  // With no lag, a step up of 0.3 and a share left of 0.8 give a lag of 0.24: the object drops by
  // 0.24 as its parent rises by 0.3, so it is seen to rise by 0.06.
  SetLag(std::clamp(lag + step, -kLongestLag, kLongestLag) * ShareLeft(sharpness));
}

void SmoothPosition::SetLag(float newLag) {
  if (std::abs(newLag) < 1e-4f) newLag = 0;
  GetObject().SetLocalPosition(GetObject().LocalPosition() + kUp * (std::exchange(lag, newLag) - newLag));
}

void TurnToHeading::LateUpdate() {
  // Built from the target's right, which pitching does not change, so the heading holds even when
  // the target looks straight up or down.
  if (target) GetObject().SetRotation(LookRotation(Cross(target->Right(), kUp)));
}

void FollowPosition::Describe(Type<FollowPosition>& type) {
  type.Field("target", &FollowPosition::target);
  type.Field("verticalOffset", &FollowPosition::verticalOffset);
  type.Field("lerpSpeed", &FollowPosition::lerpSpeed);
}

void FollowPosition::LateUpdate() {
  if (!target) return;
  // Read before the move, as a target below this object is carried along with it and has to be put
  // back here.
  const Vec3 place = target->Position();
  const float share = std::clamp(Clock::Delta() * lerpSpeed, 0.f, 1.f);
  GetObject().SetPosition(glm::mix(GetObject().Position(), place + kUp * verticalOffset, share));
  if (target->IsWithin(GetObject())) target->SetPosition(place);
}

}  // namespace df
