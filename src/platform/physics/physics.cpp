/*
 * Answers ray, moving-sphere and overlap questions about the current peer's colliders. A cast or
 * overlap raises `Querying`, takes candidates from the index by layers and bounds, drops those
 * that the filter refuses, and then tests the remaining pieces exactly. Single-hit casts all end
 * in `SphereCast`, where radius zero means a ray. `NearbyColliders` keeps the candidates around
 * one ray and searches them again until the world, the filter, the area or the index's change
 * count says that they no longer serve. Its const half reads that kept state without renewing it,
 * so `Kept` has to be asked before `RaycastKept`.
 */
#include "platform/physics/physics.h"

#include <bit>
#include <cstdint>

#include "platform/physics/physics_world.h"

namespace df {
namespace {

PeerLocal<Event<const Primitive&, LayerMask>> querying;

ColliderIndex& Index() { return PhysicsWorld::Current().index; }
// The index takes one mask for layers and another for triggers, so a filter without triggers
// passes a default mask as the second.
ColliderIndex::Selection Select(const QueryFilter& filter) {
  return {filter.layers, filter.triggers ? filter.layers : LayerMask()};
}

// Takes the list by value and thins it in place, which leaves the survivors in the index's order.
std::vector<Collider*> Admitted(std::vector<Collider*> colliders, const QueryFilter& filter) {
  if (filter.except)
    std::erase_if(colliders, [&](Collider* found) { return found->GetObject().IsWithin(*filter.except); });
  if (filter.pieces) std::erase_if(colliders, [&](Collider* found) { return !found->Holds(*filter.pieces); });
  return colliders;
}

/// Whether two numbers are the same to the bit, so that a line asked again gives what it gave before.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
// The test is stricter than `==` for zeros, as 0 and -0 differ in their sign bit, and looser for
// NaN, which matches itself when the bits agree.
bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

/// How far around a kept ray the colliders are gathered.
constexpr float kNearbyMargin = 1.5f;

RayHit HitOn(Collider& collider, const Touch& touch) {
  return {collider, collider.AttachedBody(), touch.point, touch.normal, touch.distance};
}

/// A ray, or with a radius a moving sphere.
struct Cast {
  // Scaling the direction to unit length makes `reach` and touch distances lengths in the world,
  // whatever length the caller's direction had. An infinite reach becomes `kFar`, while a NaN
  // comes through `std::min` unchanged and is then refused by `Valid`, since it fails `reach >=
  // 0`.
  Cast(Vec3 origin, float radius, Vec3 direction, float reach)
      : origin(origin), direction(Normalized(direction)), radius(radius), reach(std::min(reach, Physics::kFar)) {}

  bool Valid() const {
    return IsFinite(origin) && IsFinite(direction) && direction != Vec3(0) && reach >= 0 && radius >= 0;
  }
  Vec3 End() const { return origin + direction * reach; }
  // Follows the present `reach`, so the bounds shrink once a hit has shortened the cast.
  Bounds Sweep() const { return Primitive::Capsule(origin, End(), radius).GetBounds(); }

  // An invalid cast returns before the event is raised. For a valid one the event must come before
  // the index is read, because its listeners may still move bodies into the path.
  std::vector<Collider*> Candidates(const QueryFilter& filter) const {
    if (!Valid()) return {};
    Physics::Querying()(Primitive::Capsule(origin, End(), radius), filter.layers);
    return Admitted(radius > 0 ? Index().Near(Sweep(), Select(filter)) : Index().Along(origin, End(), Select(filter)),
                    filter);
  }

  /// The nearest hit among `colliders`, which must hold every collider that the cast may meet.
  std::optional<RayHit> Nearest(std::span<Collider* const> colliders) {
    // Each hit shortens `reach`, so later colliders are tested only up to the best distance so
    // far. With a reach of 10 and a first hit at 6, a collider at 8 gives no touch and one at 4
    // takes over. This changes the cast itself, which should not be used afterwards as if it still
    // had its full length.
    Collider* nearest = nullptr;
    Touch first;
    for (Collider* collider : colliders) {
      if (const auto touch = Against(*collider)) {
        nearest = collider;
        first = *touch;
        reach = touch->distance;
      }
    }
    return nearest ? std::optional(HitOn(*nearest, first)) : std::nullopt;
  }

  // The nearest touch among one collider's pieces. The shrinking limit is local, so `reach` stays
  // as it was and the caller decides whether to shorten it.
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

/// The nearest hit among the kept colliders that the line passes by, as the index would have found them.
NearbyColliders::KeptHit FirstAmong(Cast& cast, std::span<Collider* const> colliders, std::span<const Bounds> bounds) {
  // A ray along an axis has bounds without thickness, so they are widened by a thousandth on every
  // side to keep rounding from dropping a collider that the ray just grazes. They are computed
  // once from the full reach; hits shorten only the exact tests.
  const Vec3 seam(1e-3f);
  const Bounds line = cast.Sweep();
  const Bounds reached{line.min - seam, line.max + seam};
  // `answers` is true from the start, as finding nothing among the kept colliders is an answer
  // too.
  NearbyColliders::KeptHit found{true};
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    if (!bounds[i].Overlaps(reached)) continue;
    if (const auto touch = cast.Against(*colliders[i])) {
      found.collider = colliders[i];
      found.touch = *touch;
      cast.reach = touch->distance;
    }
  }
  return found;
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

// Two equal points give a zero direction, which `Valid` refuses, so the result is empty.
std::optional<RayHit> Physics::Linecast(Vec3 from, Vec3 to, QueryFilter filter) {
  return Raycast(from, to - from, Distance(from, to), filter);
}

std::optional<RayHit> Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, float reach, QueryFilter filter) {
  Cast cast(origin, radius, direction, reach);
  // The candidates are gathered over the full reach before `Nearest` begins to shorten it.
  return cast.Nearest(cast.Candidates(filter));
}

std::vector<RayHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float reach, QueryFilter filter) {
  // The cast is const, so a near hit never cuts off the colliders behind it. The stable sort keeps
  // the index's order among equal distances.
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
  // The index compares bounds, so its finds can still miss the shape; the exact test settles each
  // one.
  for (Collider* collider : Admitted(Index().Near(shape.GetBounds(), Select(filter)), filter)) {
    if (PhysicsWorld::Overlaps(shape, *collider)) found.emplace_back(collider);
  }
  return found;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vec3 center, float radius, QueryFilter filter) {
  return Overlap(Primitive::Sphere(center, radius), filter);
}

// Unlike the casts and overlaps, this raises no `Querying` and takes the poses as they stand.
void Physics::VisitNear(const Bounds& area, QueryFilter filter, const Collider::Visitor& visit) {
  for (const Collider* collider : Admitted(Index().Near(area, Select(filter)), filter))
    collider->VisitNear(area, visit);
}

Event<const Primitive&, LayerMask>& Physics::Querying() { return *querying; }

std::optional<RayHit> NearbyColliders::Raycast(Vec3 origin, Vec3 direction, float reach, QueryFilter filter,
                                               const KeptHit* known) {
  const KeptHit found = Look(origin, direction, reach, filter, known);
  return found.collider ? std::optional(HitOn(*found.collider, found.touch)) : std::nullopt;
}

std::optional<Touch> NearbyColliders::RaycastTouch(Vec3 origin, Vec3 direction, float reach, QueryFilter filter,
                                                   const KeptHit* known) {
  const KeptHit found = Look(origin, direction, reach, filter, known);
  return found.collider ? std::optional(found.touch) : std::nullopt;
}

// Renews the kept colliders if they no longer serve, then answers from the last result, from
// `known` or by searching, in that order. An invalid ray returns early and leaves the kept state
// alone.
NearbyColliders::KeptHit NearbyColliders::Look(Vec3 origin, Vec3 direction, float reach, const QueryFilter& wanted,
                                               const KeptHit* known) {
  Cast cast(origin, 0, direction, reach);
  if (!cast.Valid()) return {};
  // Raised before the change check, so that what listeners move now is noticed in this same call.
  Physics::Querying()(Primitive::Capsule(origin, cast.End(), 0), wanted.layers);
  PhysicsWorld& current = PhysicsWorld::Current();
  const Bounds line = cast.Sweep();
  const bool same = world.Get() == &current && wanted.layers == filter.layers && wanted.triggers == filter.triggers &&
                    wanted.except == filter.except && wanted.pieces == filter.pieces;
  // For a ray from (0, 1, 0) one unit down, the area spans -1.5 to 1.5 in x and z and -1.5 to 2.5
  // in y. The same ray shifted by 1 in x still fits, while a shift of 2 gathers anew.
  const bool gather = !same || !area.Contains(line.min) || !area.Contains(line.max) ||
                      current.index.ChangedSince(changes, area, Select(wanted));
  if (gather) {
    area = line;
    area.min -= Vec3(kNearbyMargin);
    area.max += Vec3(kNearbyMargin);
    // These are plain pointers, valid only because a removal counts as a change and forces a new
    // gathering. `bounds` must be refilled along with them, as `FirstAmong` pairs the two by
    // position.
    colliders = Admitted(current.index.Near(area, Select(wanted)), wanted);
    bounds.clear();
    for (const Collider* collider : colliders) bounds.push_back(collider->WorldBounds());
    world = current;
    filter = wanted;
  }
  changes = current.index.Changes();  // all looked at by now
  if (!gather && last && SameBits(last->origin, origin) && SameBits(last->direction, direction) &&
      SameBits(last->reach, reach))
    return last->found;
  // After a gathering `known` is passed over, since it was found among the earlier colliders and
  // may point to one that is gone.
  const KeptHit found = known && known->answers && !gather ? *known : FirstAmong(cast, colliders, bounds);
  last = Asked{origin, direction, reach, found};
  return found;
}

// Makes the same checks as `Look` except for the area, which depends on the line and is left to
// `RaycastKept`.
bool NearbyColliders::Kept(const QueryFilter& wanted) const {
  const bool same = wanted.layers == filter.layers && wanted.triggers == filter.triggers &&
                    wanted.except == filter.except && wanted.pieces == filter.pieces;
  PhysicsWorld& current = PhysicsWorld::Current();
  return same && world.Get() == &current && current.index.QuietSince(changes, area, Select(wanted));
}

NearbyColliders::KeptHit NearbyColliders::RaycastKept(Vec3 origin, Vec3 direction, float reach) const {
  Cast cast(origin, 0, direction, reach);
  // An invalid line is answered with no hit, whereas a line that leaves the area gives `answers`
  // false, which makes `Look` search for itself.
  if (!cast.Valid()) return {true};
  const Bounds line = cast.Sweep();
  if (!area.Contains(line.min) || !area.Contains(line.max)) return {};
  return FirstAmong(cast, colliders, bounds);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Current().Ignore(a, b, ignore); }

// `at` throws `std::out_of_range` for a layer outside the table, negative ones included.
LayerMask Physics::CollidingLayers(int layer) { return PhysicsWorld::Current().rules.collisions.at(layer); }

}  // namespace df
