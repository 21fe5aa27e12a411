/*
 * Keeps the physics world informed about colliders and turns their local sizes into world shapes.
 * Enabling files a collider with the current `PhysicsWorld`, and changes of pose, layer, ancestry
 * or shape are passed on to it. The shapes are not stored here: each `Shape` call works from the
 * object's present pose, and `KnowBounds` saves the bounds that follow from it.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace df {

REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);

void Collider::Describe(Type<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger);
  type.Field("notices", &Collider::notices);
}

void Collider::SetTrigger(bool on) {
  // `std::exchange` returns the old value, so setting the same value again costs the world no
  // work. The other setters do likewise.
  if (std::exchange(isTrigger, on) != on) ShapeChanged();
}

Ref<Rigidbody> Collider::AttachedBody() const { return GetObject().GetInParents<Rigidbody>(); }

Vec3 Collider::ClosestPoint(Vec3 point) const {
  std::optional<Vec3> closest;
  // Asking with the collider's own bounds makes the visit reach all of its pieces.
  VisitNear(WorldBounds(), [&](const Primitive& piece) {
    const Vec3 candidate = piece.ClosestPoint(point);
    if (!closest || Distance(candidate, point) < Distance(*closest, point)) closest = candidate;
  });
  // A collider without pieces gives back the point itself.
  return closest.value_or(point);
}

void Collider::VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const {
  // The box around the line may take in pieces that the line misses, which the visitor has to
  // expect.
  VisitNear({glm::min(from, to), glm::max(from, to)}, visit);
}

void Collider::OnEnable() {
  WatchPose();
  PhysicsWorld::Current().Add(*this);
}

void Collider::OnDisable() { PhysicsWorld::Current().Remove(*this); }
void Collider::OnLayerChanged() { PhysicsWorld::Current().Refile(*this); }
// New ancestors can bring another attached body, so this counts as a change of shape.
void Collider::OnAncestryChanged() { ShapeChanged(); }
void Collider::OnPoseChanged() { PhysicsWorld::Current().Moved(*this); }

const Bounds& Collider::KnowBounds() {
  if (boundsKnown) return knownBounds;
  knownBounds = WorldBounds();
  // A collider of several pieces leaves the flag false, so its bounds are measured again at the
  // next call.
  boundsKnown = AsConvex() != nullptr;
  return knownBounds;
}

void Collider::ShapeChanged() {
  // While it is switched off the world does not hold it, and `OnEnable` will add it with the shape
  // it has then.
  if (Running()) PhysicsWorld::Current().Reshape(*this);
}

void ConvexCollider::Describe(Type<ConvexCollider>& type) {
  type.Base<Collider>();
  type.Field("center", &ConvexCollider::center);
}

void ConvexCollider::SetCenter(Vec3 localPoint) {
  if (std::exchange(center, localPoint) != localPoint) ShapeChanged();
}

void BoxCollider::Describe(Type<BoxCollider>& type) {
  type.Base<ConvexCollider>();
  type.Field("size", &BoxCollider::size);
}

void BoxCollider::SetSize(Vec3 newSize) {
  if (std::exchange(size, newSize) != newSize) ShapeChanged();
}

// Each shape looks at its object's pose once, with the same arithmetic as `Object::ToWorld`.
Primitive BoxCollider::Shape() const {
  const Object::Pose& pose = GetObject().WorldPose();
  // The box takes half extents, and a mirrored scale must not make them negative: size 1 at scale
  // -2 gives 1. The centre keeps the sign, so it does move to the mirrored side.
  return Primitive::Box(pose.position + pose.rotation * (pose.scale * Center()), pose.rotation,
                        glm::abs(size * pose.scale) / 2.f);
}

void SphereCollider::Describe(Type<SphereCollider>& type) {
  type.Base<ConvexCollider>();
  type.Field("radius", &SphereCollider::radius);
}

void SphereCollider::SetRadius(float newRadius) {
  if (std::exchange(radius, newRadius) != newRadius) ShapeChanged();
}

Primitive SphereCollider::Shape() const {
  const Object::Pose& pose = GetObject().WorldPose();
  const Vec3 scale = glm::abs(pose.scale);
  // A sphere cannot be stretched, so the greatest scale counts: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  return Primitive::Sphere(pose.position + pose.rotation * (pose.scale * Center()),
                           radius * std::max({scale.x, scale.y, scale.z}));
}

void CapsuleCollider::Describe(Type<CapsuleCollider>& type) {
  type.Base<ConvexCollider>();
  type.Field("radius", &CapsuleCollider::radius);
  type.Field("height", &CapsuleCollider::height);
  type.Field("axis", &CapsuleCollider::axis);
}

Primitive CapsuleCollider::Shape() const {
  const int along = static_cast<int>(axis);
  const Object::Pose& pose = GetObject().WorldPose();
  const Vec3 scale = glm::abs(pose.scale), middle = pose.position + pose.rotation * (pose.scale * Center());
  // The remainders pick the two axes across the capsule: for y (1) they are z (2) and x (0).
  const float worldRadius = radius * std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
  Vec3 half;
  // The capsule is given by the centres of its caps, so the radius comes off half the height.
  // Radius 0.5 and height 2 along y at scale (1, 3, 2) give a world radius of 1 and a half length
  // of 2 * 3 / 2 - 1 = 2, which is 6 from tip to tip. A height below the diameter stops at 0 and
  // leaves a sphere.
  half[along] = std::max(0.f, height * scale[along] / 2 - worldRadius);
  half = pose.rotation * half;
  return Primitive::Capsule(middle - half, middle + half, worldRadius);
}

}  // namespace df
