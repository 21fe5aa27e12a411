#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"

namespace df {
namespace {

PeerLocal<Event<const Primitive&, LayerMask>> querying;

ColliderIndex& Index() { return PhysicsWorld::Current().index; }
ColliderIndex::Selection Select(const QueryFilter& filter) {
  return {filter.layers, filter.triggers ? filter.layers : LayerMask()};
}

std::vector<Collider*> Admitted(std::vector<Collider*> colliders, const QueryFilter& filter) {
  if (filter.except)
    std::erase_if(colliders, [&](Collider* found) { return found->GetObject().IsWithin(*filter.except); });
  return colliders;
}

/// A ray, or with a radius a moving sphere.
struct Cast {
  Cast(Vec3 origin, float radius, Vec3 direction, float reach)
      : origin(origin), direction(Normalized(direction)), radius(radius), reach(std::min(reach, Physics::kFar)) {}

  bool Valid() const {
    return IsFinite(origin) && IsFinite(direction) && direction != Vec3(0) && reach >= 0 && radius >= 0;
  }
  Vec3 End() const { return origin + direction * reach; }
  Bounds Sweep() const { return Primitive::Capsule(origin, End(), radius).GetBounds(); }

  std::vector<Collider*> Candidates(const QueryFilter& filter) const {
    if (!Valid()) return {};
    Physics::Querying()(Primitive::Capsule(origin, End(), radius), filter.layers);
    return Admitted(radius > 0 ? Index().Near(Sweep(), Select(filter)) : Index().Along(origin, End(), Select(filter)),
                    filter);
  }

  std::optional<Touch> Against(const Collider& collider) const {
    std::optional<Touch> nearest;
    const auto test = [this, &nearest](const Primitive& piece) {
      const float limit = nearest ? nearest->distance : reach;
      const auto touch =
          radius > 0 ? piece.SphereCast(origin, radius, direction, limit) : piece.Raycast(origin, direction, limit);
      if (touch) nearest = touch;
    };
    radius > 0 ? collider.VisitNear(Sweep(), test) : collider.VisitAlong(origin, End(), test);
    return nearest;
  }

  Vec3 origin;
  Vec3 direction;
  float radius;
  float reach;
};

RayHit HitOn(Collider& collider, const Touch& touch) {
  return {collider, collider.AttachedBody(), touch.point, touch.normal, touch.distance};
}

}  // namespace

QueryFilter QueryFilter::Solids(LayerMask layers, const Object* except) {
  QueryFilter filter(layers);
  filter.triggers = false;
  filter.except = except;
  return filter;
}

std::optional<RayHit> Physics::Raycast(Vec3 origin, Vec3 direction, float reach, QueryFilter filter) {
  return SphereCast(origin, 0, direction, reach, filter);
}

std::optional<RayHit> Physics::Linecast(Vec3 from, Vec3 to, QueryFilter filter) {
  return Raycast(from, to - from, Distance(from, to), filter);
}

std::optional<RayHit> Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, float reach, QueryFilter filter) {
  Cast cast(origin, radius, direction, reach);
  Collider* nearest = nullptr;
  Touch first;
  for (Collider* collider : cast.Candidates(filter)) {
    if (const auto touch = cast.Against(*collider)) {
      nearest = collider;
      first = *touch;
      cast.reach = touch->distance;
    }
  }
  return nearest ? std::optional(HitOn(*nearest, first)) : std::nullopt;
}

std::vector<RayHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float reach, QueryFilter filter) {
  const Cast cast(origin, 0, direction, reach);
  std::vector<RayHit> hits;
  for (Collider* collider : cast.Candidates(filter)) {
    if (const auto touch = cast.Against(*collider)) hits.push_back(HitOn(*collider, *touch));
  }
  std::ranges::stable_sort(hits, {}, &RayHit::distance);
  return hits;
}

std::vector<Ref<Collider>> Physics::Overlap(const Primitive& shape, QueryFilter filter) {
  Querying()(shape, filter.layers);
  std::vector<Ref<Collider>> found;
  for (Collider* collider : Admitted(Index().Near(shape.GetBounds(), Select(filter)), filter)) {
    if (PhysicsWorld::Overlaps(shape, *collider)) found.emplace_back(collider);
  }
  return found;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vec3 center, float radius, QueryFilter filter) {
  return Overlap(Primitive::Sphere(center, radius), filter);
}

void Physics::VisitNear(const Bounds& area, QueryFilter filter, const Collider::Visitor& visit) {
  for (const Collider* collider : Admitted(Index().Near(area, Select(filter)), filter))
    collider->VisitNear(area, visit);
}

Event<const Primitive&, LayerMask>& Physics::Querying() { return *querying; }

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Current().Ignore(a, b, ignore); }

LayerMask Physics::CollidingLayers(int layer) { return PhysicsWorld::Current().rules.collisions.at(layer); }

}  // namespace df
