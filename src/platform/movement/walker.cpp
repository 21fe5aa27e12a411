/*
 * Keeps a momentum that each frame gathers pushes, input, jumps and gravity, goes through the
 * Mover, and is replaced by what the Mover leaves of it, so speed lost to a wall stays lost.
 * Steering and jumping come before the move, and the grounded state is read on both sides of it to
 * tell a landing from standing.
 */
#include "platform/movement/walker.h"

#include "platform/scene/frame_loop.h"

namespace df {
namespace {

/// A jump counts this long before landing, and this long after leaving an edge.
constexpr double kJumpGrace = 0.12;
constexpr float kFastestFall = 50;
constexpr float kLongestFrame = 0.1f;

}  // namespace

REGISTER_COMPONENT(Walker);

void Walker::Describe(Type<Walker>& type) {
  type.Field("view", &Walker::view);
  type.Field("speed", &Walker::speed);
  type.Field("acceleration", &Walker::acceleration);
  type.Field("airAcceleration", &Walker::airAcceleration);
  type.Field("jumpSpeed", &Walker::jumpSpeed);
  type.Field("gravity", &Walker::gravity);
}

void Walker::OnWake() { mover = Get<Mover>(); }
void Walker::OnEnable() { FrameLoop::On(Phase::update).Add(this, &Walker::Walk); }
void Walker::OnDisable() { FrameLoop::On(Phase::update).Remove(this); }

void Walker::Jump() { jumpAskedAt = Clock::Now(); }

void Walker::SetPaused(bool on) {
  paused = on;
  if (paused) momentum = {};
}

Vec3 Walker::InputVelocity() const {
  // Levelled, so looking up or down does not slow the walk.
  const Vec3 right = Normalized(ProjectOnPlane((view ? *view : GetObject()).Right(), kUp));
  return ClampLength(right * input.x + Cross(right, kUp) * input.y, 1) * speed;
}

void Walker::Walk() {
  if (paused || !mover || !mover->Running()) return;
  const float seconds = std::min(Clock::Delta(), kLongestFrame);
  if (const auto body = Get<Rigidbody>()) momentum += body->TakePush();
  Steer(seconds);
  TryJump();

  // Half of the frame's gravity before the move and half after, so a jump is as high at any frame rate.
  const bool wasGrounded = mover->IsGrounded();
  const float pull = gravity * seconds / 2;
  // Gravity is left out while standing. A jump at 5 with gravity 16 and a frame of 0.02 s moves at
  // 4.84 and ends at 4.68.
  if (!wasGrounded || momentum.y > 0) momentum.y = std::max(momentum.y - pull, -kFastestFall);
  // Taken before the move, which zeroes the vertical speed on landing.
  const float fall = -momentum.y;
  momentum = mover->Move(momentum, seconds, momentum.y <= 0);
  if (!mover->IsGrounded()) {
    momentum.y -= pull;
    return;
  }
  groundedAt = Clock::Now();
  if (!wasGrounded) landed(fall);
}

void Walker::Steer(float seconds) {
  Vec3 wanted = InputVelocity();
  const Vec3 level(momentum.x, 0, momentum.z);
  if (const std::optional<Vec3> slope = mover->SteepGround()) {
    const Vec3 downhill = Normalized(ProjectOnPlane(*slope, kUp));
    // On too steep ground the input can neither climb nor brake: its part along the slope is
    // replaced by the downhill speed already there.
    wanted = ProjectOnPlane(wanted, downhill) + downhill * std::max(0.f, Dot(level, downhill));
  }
  momentum += MoveTowards(level, wanted, (mover->IsGrounded() ? acceleration : airAcceleration) * seconds) - level;
}

void Walker::TryJump() {
  if (Clock::Now() - jumpAskedAt > kJumpGrace || Clock::Now() - groundedAt > kJumpGrace) return;
  // Both times are spent, or the same request would jump again on the next frame within the grace.
  jumpAskedAt = groundedAt = -1;
  // Set rather than added, so a jump just after leaving an edge loses nothing to the fall.
  momentum.y = jumpSpeed;
  jumped();
}

}  // namespace df
