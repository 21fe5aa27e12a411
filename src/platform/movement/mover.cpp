/*
 * Turns a velocity into a new place for a capsule by gathering the solids nearby once and then
 * taking short strides among them. Each stride advances the feet, pushes the capsule out of what
 * it entered, then finds the ground and sets the feet to its height; it is undone if the body ends
 * up wedged. The strides share the feet, the velocity and the grounded state, so each builds on
 * the one before. The object itself is moved once, at the end.
 */
#include "platform/movement/mover.h"

#include "platform/scene/frame_loop.h"

namespace df {
namespace {

/// A move is cut into strides no longer than this, so nothing is ever skipped.
constexpr float kLongestStride = 0.1f;
constexpr float kLongestFrame = 0.1f;
constexpr int kMostStrides = 100;
constexpr int kMostPushes = 6;

/// Deeper in than this after every push, the body does not fit.
constexpr float kWedged = 0.02f;

}  // namespace

REGISTER_COMPONENT(Mover);

void Mover::Describe(Type<Mover>& type) {
  type.Field("radius", &Mover::radius);
  type.Field("height", &Mover::height);
  type.Field("stepHeight", &Mover::stepHeight);
  type.Field("slopeLimit", &Mover::slopeLimit);
}

void Mover::OnWake() {
  if (const auto body = Get<Rigidbody>()) body->SetSteered(true);
}

void Mover::OnEnable() { FrameLoop::On(Phase::update).Add(this, &Mover::MoveAbsolutely); }

void Mover::OnDisable() {
  FrameLoop::On(Phase::update).Remove(this);
  absoluteVelocity.reset();
}

void Mover::MoveAbsolutely() {
  // Move clears absoluteVelocity, so it is copied first and put back after; a call of Move from
  // elsewhere ends it for good.
  const std::optional<Vec3> velocity = absoluteVelocity;
  if (velocity) Move(*velocity, Clock::Delta(), false);
  absoluteVelocity = velocity;
}

Vec3 Mover::Move(Vec3 velocity, float seconds, bool cling) {
  absoluteVelocity.reset();
  if (!Running() || !IsFinite(velocity)) return {};
  seconds = std::min(seconds, kLongestFrame);
  const float travel = std::min(Length(velocity) * seconds, kLongestStride * kMostStrides);
  Vec3 feet = Position();

  // Nearest and Probe look only at this list, so it must be filled before the first stride and
  // reach as far as the whole move can.
  surroundings.clear();
  const Vec3 reach(2 * radius + stepHeight + travel);
  Physics::VisitNear({feet - reach, feet + reach + kUp * height},
                     QueryFilter::Solids(Physics::CollidingLayers(GetObject().Layer()), &GetObject()),
                     [this](const Primitive& piece) { surroundings.push_back(piece); });

  // At least one, so that a body at rest is still pushed out and finds its footing. A travel of
  // 0.25 takes 3 strides.
  const int strides = std::max(1, CeilToInt(travel / kLongestStride));
  for (int i = 0; i < strides; ++i) Stride(feet, velocity, seconds / static_cast<float>(strides), cling);
  GetObject().SetPosition(feet);
  if (const auto body = Get<Rigidbody>()) body->SetVelocity(velocity);
  return velocity;
}

void Mover::Stride(Vec3& feet, Vec3& velocity, float seconds, bool cling) {
  const Vec3 before = feet;
  feet += velocity * seconds;
  PushOut(feet, velocity);

  // Only a body that was grounded after the last stride looks below its feet; one in the air would
  // otherwise be pulled down to ground that it has not reached.
  const std::optional<Footing> footing = FindFooting(feet, cling && grounded ? stepHeight : 0);
  const bool walkable = footing && Walkable(footing->normal);
  // Too steep ground may lift the feet but does not draw them down.
  const bool supported = footing && (walkable || footing->height >= feet.y);
  const float lift = supported ? footing->height - feet.y : 0;
  const float gap = Nearest(feet + kUp * lift).gap;
  // A body that is already stuck may still work its way out: at a gap of -0.05, a stride is undone
  // if it began at -0.04, but not if it began at -0.06.
  if (gap < -kWedged && gap < Nearest(before).gap - kWedged / 4) {
    feet = before;
    velocity = {};
    return;
  }
  feet.y += lift;
  // A rising body does not count as grounded, or the first stride of a jump would lose its upward
  // speed below.
  grounded = walkable && velocity.y <= 0;
  steepNormal = supported && !walkable ? std::optional(footing->normal) : std::nullopt;
  if (walkable) stepped += lift;
  if (grounded) velocity.y = 0;
  if (steepNormal && Dot(velocity, *steepNormal) < 0) velocity = ProjectOnPlane(velocity, *steepNormal);
}

Separation Mover::Nearest(Vec3 feet) const {
  // With the default sizes the capsule spans 0.45 to 1.8 above the feet. Anything lower does not
  // block it and is left to FindFooting.
  const Primitive body = Primitive::Capsule(feet + kUp * (stepHeight + radius), feet + kUp * (height - radius), radius);
  const Bounds bounds = body.GetBounds();
  Separation nearest;
  for (const Primitive& piece : surroundings) {
    if (!piece.GetBounds().Overlaps(bounds)) continue;
    const Separation separation = piece.FromCapsule(body);
    if (separation.gap < nearest.gap) nearest = separation;
  }
  return nearest;
}

void Mover::PushOut(Vec3& feet, Vec3& velocity) const {
  // Each push leaves the deepest contact, which may press the body into another, as in a corner,
  // so it looks again.
  for (int i = 0; i < kMostPushes; ++i) {
    const Separation nearest = Nearest(feet);
    if (nearest.gap > -1e-4f) return;

    // On the ground everything is a wall: nothing lifts the body or presses it down.
    const Vec3 level = Normalized(Vec3(nearest.normal.x, 0, nearest.normal.z));
    const bool asWall = grounded && Dot(level, nearest.normal) > 0.3f;
    const Vec3 away = asWall ? level : nearest.normal;
    // The gap is negative, so this moves along `away`. Dividing makes up for the slant: 0.03 deep
    // with a dot product of 0.6 takes a move of 0.05. The limit of 0.3 above keeps that from
    // growing large.
    feet -= away * (nearest.gap / Dot(away, nearest.normal));
    if (Dot(velocity, away) < 0) velocity = ProjectOnPlane(velocity, away);
  }
}

// The highest ground under the sole that can be stood on, or else the highest of any kind.
std::optional<Mover::Footing> Mover::FindFooting(Vec3 feet, float depth) const {
  const float sole = radius * 0.5f;
  // Pairs compare walkability first, so walkable ground at 0.1 beats a steep face at 0.4.
  const auto rank = [this](const Footing& footing) { return std::pair(Walkable(footing.normal), footing.height); };
  std::optional<Footing> best;
  for (const Vec3& offset :
       {Vec3(), Vec3(sole, 0, sole), Vec3(-sole, 0, sole), Vec3(sole, 0, -sole), Vec3(-sole, 0, -sole)}) {
    const std::optional<Footing> footing = Probe(feet, offset, depth);
    if (footing && (!best || rank(*footing) > rank(*best))) best = footing;
  }
  return best;
}

// The middle probe starts at the waist, which lifts out a body that was put down a little too low.
std::optional<Mover::Footing> Mover::Probe(Vec3 feet, Vec3 offset, float depth) const {
  const float above = offset == Vec3() ? height / 2 : stepHeight;
  std::optional<Touch> first;
  for (const Primitive& piece : surroundings) {
    // Each ray is only as long as the nearest hit so far, so a later hit is a nearer one. The
    // extra radius lets the outer probes reach ground that falls away downhill.
    if (const auto touch =
            piece.Raycast(feet + offset + kUp * above, kDown, first ? first->distance : above + depth + radius)) {
      first = touch;
    }
  }
  if (!first || first->normal.y < 0.1f) return {};
  // Follows the touched plane back to the middle, so that a slope gives much the same height from
  // each probe. A hit at height 1 with offset x 0.15 and normal (0.6, 0.8, 0) gives 1 + 0.09 / 0.8
  // = 1.1125.
  const float underMiddle = first->point.y + Dot(offset, first->normal) / first->normal.y;
  return underMiddle >= feet.y - depth - 1e-3f ? std::optional(Footing{underMiddle, first->normal}) : std::nullopt;
}

}  // namespace df
