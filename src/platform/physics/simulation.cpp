#include "platform/physics/simulation.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btPoolAllocator.h>
#include <LinearMath/btQuickprof.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <typeinfo>

#include "platform/core/workers.h"
#include "platform/physics/listeners.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr auto kStep = static_cast<float>(FrameLoop::kFixedStep);
constexpr float kFriction = 0.8f;
constexpr float kFastestSpin = 40;
constexpr float kThinnest = 0.005f;

/// A rod would spin wildly about its length, so no axis has less than this share of the greatest inertia.
constexpr float kLeastInertia = 0.3f;

/// A body that stays this close to one place for this many steps goes to sleep, unless it turns so far that a corner
/// sweeps farther than `kRestingSweep`: a body that tips over an edge turns about a centre that hardly moves.
constexpr float kRestingRange = 0.02f;
constexpr float kRestingSweep = 0.05f;
constexpr int kRestingSteps = 30;

/// The share of its spin that a body keeps in a step on the ground, so that round things stop rolling.
constexpr float kSpinKept = 0.93f;

/// How far around its path a body looks for things to hit.
constexpr float kLookAround = 0.3f;

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
btTransform ToBullet(Vec3 position, Quat q) { return btTransform({q.x, q.y, q.z, q.w}, ToBullet(position)); }
Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

Vec3 HalfSize(const Primitive& shape) {
  const Vec3 half =
      shape.kind == Primitive::Kind::box ? shape.b : Vec3(shape.radius) + kUp * (Distance(shape.a, shape.b) / 2);
  return glm::max(half, kThinnest);
}

float Volume(const Primitive& shape) { return HalfSize(shape).x * HalfSize(shape).y * HalfSize(shape).z; }

btTransform PlaceOf(const Primitive& shape) {
  if (shape.kind == Primitive::Kind::box) return ToBullet(shape.a, shape.rotation);
  return ToBullet(shape.Center(), shape.a == shape.b ? Quat() : RotationBetween(kUp, shape.b - shape.a));
}

std::unique_ptr<btCollisionShape> MakeShape(const Primitive& shape) {
  const Vec3 half = HalfSize(shape);
  if (shape.kind == Primitive::Kind::box) return std::make_unique<btBoxShape>(ToBullet(half));
  if (shape.a == shape.b) return std::make_unique<btSphereShape>(half.x);
  return std::make_unique<btCapsuleShape>(half.x, 2 * (half.y - half.x));
}

/// A shape a little thinner, with a ball at each corner or end. The solver finds one contact a step between a flat side
/// and a triangle, on which a body rocks; on the balls it stands at once.
std::vector<Primitive> WithFeet(Primitive shape) {
  if (shape.kind == Primitive::Kind::capsule) {
    if (shape.a == shape.b) return {shape};
    return {Primitive::Capsule(shape.a, shape.b, shape.radius * 0.85f), Primitive::Sphere(shape.a, shape.radius),
            Primitive::Sphere(shape.b, shape.radius)};
  }
  const Vec3 half = HalfSize(shape);
  const float radius = std::min({half.x, half.y, half.z, 0.04f});
  std::vector<Primitive> pieces{Primitive::Box(shape.a, shape.rotation, half - radius / 2)};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 side = Vec3(corner & 1, corner >> 1 & 1, corner >> 2) * 2.f - 1.f;
    pieces.push_back(Primitive::Sphere(shape.a + shape.rotation * (side * (half - radius)), radius));
  }
  return pieces;
}

std::optional<Primitive> ShapeOnBody(const Collider& collider) {
  if (const auto* convex = dynamic_cast<const ConvexCollider*>(&collider)) return convex->Shape();
  if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) return mesh->BoundingBox();
  return {};
}

/// How far beyond the first piece of a body that asks for a mesh's triangles in a step they are gathered, for the
/// body's other pieces to find them there: the first is its core, and the balls at its corners stand out of it by
/// little more than the solver's margins.
constexpr float kPatchReach = 0.1f;

/// Whether a patch was gathered where its mesh's object still stands. A collider's patches are let go of whenever it
/// changes its shape or leaves.
bool Stands(const MeshCollider::Patch& patch, const MeshCollider& mesh) {
  const Object& object = mesh.GetObject();
  return patch.mesh && object.Position() == patch.position && object.Rotation() == patch.rotation &&
         object.Scale() == patch.scale;
}

/// Shows the solver a mesh or a terrain as triangles, measured from where its object stood.
class SurfaceShape final : public btConcaveShape {
 public:
  explicit SurfaceShape(Collider& collider)
      : collider(collider), mesh(dynamic_cast<const MeshCollider*>(&collider)), origin(collider.Position()) {
    m_shapeType = TERRAIN_SHAPE_PROXYTYPE;  // Bullet takes its custom type for a distance field
    m_collisionMargin = kThinnest;
  }

  /// The patches of triangles gathered in a step serve the next steps too, for a body that settles hardly moves from
  /// one to the next: a patch that no piece asked for in a step, or gathered before the mesh moved, is let go.
  void BeginStep() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < patchesLive; ++i) {
      Kept& patch = patches[i];
      if (std::exchange(patch.asked, false) && collider && mesh && Stands(patch, *mesh))
        std::swap(patches[kept++], patch);
    }
    patchesLive = kept;
  }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& min, const btVector3& max) const override {
    int index = 0;
    const auto emit = [&](Vec3 a, Vec3 b, Vec3 c) {
      btVector3 corners[]{ToBullet(a - origin), ToBullet(b - origin), ToBullet(c - origin)};
      callback->processTriangle(corners, 0, index++);
    };
    const Collider::Visitor visit = [&emit](const Primitive& piece) {
      if (piece.kind == Primitive::Kind::triangle) return emit(piece.a, piece.b, piece.c);
      for (float angle = 0; angle < 360; angle += 60) {  // six walls around a trunk
        const Vec3 left = AngleAxis(angle, kUp) * kForward * (piece.radius * 1.16f), right = AngleAxis(60, kUp) * left;
        emit(piece.a + left, piece.a + right, piece.b + right);
        emit(piece.a + left, piece.b + right, piece.b + left);
      }
    };
    const Bounds area{FromBullet(min) + origin, FromBullet(max) + origin};
    if (!collider) return;
    if (!mesh) return collider->VisitNear(area, visit);
    mesh->VisitNear(PatchAround(area), area, visit);
  }

  // Asked of every object in every step: found again only once the collider has moved.
  void getAabb(const btTransform&, btVector3& min, btVector3& max) const override {
    if (!collider) {
      min = max = ToBullet(origin);
      return;
    }
    const Object& object = collider->GetObject();
    if (!bounds || object.Position() != position || object.Rotation() != rotation || object.Scale() != scale) {
      bounds = collider->WorldBounds();
      position = object.Position();
      rotation = object.Rotation();
      scale = object.Scale();
    }
    min = ToBullet(bounds->min);
    max = ToBullet(bounds->max);
  }

  void setLocalScaling(const btVector3&) override {}
  const btVector3& getLocalScaling() const override { return scaling; }
  void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
  const char* getName() const override { return "Surface"; }

  Ref<Collider> collider;
  const MeshCollider* mesh;
  Vec3 origin;
  btVector3 scaling{1, 1, 1};

 private:
  struct Kept : MeshCollider::Patch {
    bool asked = false;  // in this step
  };

  /// Each piece of a body asks for its own box, all of them close together: one search of the mesh serves them. The
  /// pairs of a step may be worked side by side, so a patch, once gathered, stays where it is and as it is until the
  /// next step. Whichever patch serves, it gives the same triangles in the same order.
  const Kept& PatchAround(const Bounds& area) const {
    const std::scoped_lock lock(patchesLock);
    Kept* patch = nullptr;
    for (std::size_t i = 0; i < patchesLive && !patch; ++i) {
      if (patches[i].mesh && patches[i].area.Contains(area.min) && patches[i].area.Contains(area.max))
        patch = &patches[i];
    }
    if (!patch) {
      if (patchesLive == patches.size()) patches.emplace_back();
      patch = &patches[patchesLive++];
      mesh->Gather({area.min - Vec3(kPatchReach), area.max + Vec3(kPatchReach)}, *patch);
    }
    patch->asked = true;
    return *patch;
  }

  mutable std::mutex patchesLock;
  mutable std::deque<Kept> patches;
  mutable std::size_t patchesLive = 0;  // the first ones; the rest only keep their memory
  mutable std::optional<Bounds> bounds;
  mutable Vec3 position;
  mutable Quat rotation;
  mutable Vec3 scale;
};

/// The colliders behind one of the solver's objects, in the order of its child shapes.
using Parts = std::vector<Ref<Collider>>;

const Parts& PartsOf(const btCollisionObject& object) { return *static_cast<const Parts*>(object.getUserPointer()); }

const Ref<Collider>& PartAt(const btCollisionObject& object, int child) {
  const Parts& parts = PartsOf(object);
  return parts[parts.size() == 1 ? 0 : std::clamp<int>(child, 0, static_cast<int>(parts.size()) - 1)];
}

/// A collider that is not simulated, for as long as a body is near it.
struct StandIn {
  Parts parts;
  std::unique_ptr<btCollisionShape> shape;
  SurfaceShape* surface = nullptr;
  btCollisionObject object;
  bool needed = true;
  std::uint64_t summoned = 0;  // its place in the order in which they came
};

/// What the work on one pair did to the solver's list of manifolds, in order: each made or let go of.
using ManifoldChanges = std::vector<std::pair<btPersistentManifold*, bool>>;

/// Those of the pair that this thread works on while the pairs are spread; none otherwise.
thread_local ManifoldChanges* pairChanges = nullptr;

/// Applies the layer rules collider by collider, where the solver would know only whole bodies.
///
/// Its pairs are worked on the workers side by side, with the same outcome to the bit as one after the other. The
/// pairs meet only in the list of manifolds, whose order is the order in which the solver meets them, and in the pools
/// that manifolds and pair algorithms come from, which serve one thread at a time. So while they are spread, what a
/// pair makes comes from the heap, a manifold made or let go of is written down for its pair and left out of the list
/// (one let go of is not freed yet), and a pool's memory let go of is kept aside; once all are done the changes are
/// made to the list pair by pair, as they would have been made in turn, and the memory goes back where it came from.
class RuledDispatcher final : public btCollisionDispatcher {
 public:
  RuledDispatcher(btCollisionConfiguration& configuration, const PhysicsWorld& world)
      : btCollisionDispatcher(&configuration), world(world) {}

  bool Collide(const Ref<Collider>& a, const Ref<Collider>& b) const { return a && b && world.Collide(*a, *b); }

  bool needsCollision(const btCollisionObject* first, const btCollisionObject* second) override {
    if (!btCollisionDispatcher::needsCollision(first, second)) return false;
    return std::ranges::any_of(PartsOf(*first), [&](const auto& a) {
      return std::ranges::any_of(PartsOf(*second), [&](const auto& b) { return Collide(a, b); });
    });
  }

  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* self) override {
    if (!DispatchSpread(*pairs, info, self)) btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, self);
    contacts.clear();
    for (int i = 0; i < getNumManifolds(); ++i) Sift(*getManifoldByIndexInternal(i));
  }

  btPersistentManifold* getNewManifold(const btCollisionObject* first, const btCollisionObject* second) override {
    if (!pairChanges) return btCollisionDispatcher::getNewManifold(first, second);
    // Made as Bullet makes one, but from the heap.
    const btScalar breaking =
        (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) != 0
            ? btMin(first->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    second->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    const btScalar processing = btMin(first->getContactProcessingThreshold(), second->getContactProcessingThreshold());
    auto* manifold = new (btAlignedAlloc(sizeof(btPersistentManifold), 16))
        btPersistentManifold(first, second, 0, breaking, processing);
    pairChanges->emplace_back(manifold, true);
    return manifold;
  }

  void releaseManifold(btPersistentManifold* manifold) override {
    if (!pairChanges) return btCollisionDispatcher::releaseManifold(manifold);
    clearManifold(manifold);
    pairChanges->emplace_back(manifold, false);
  }

  void* allocateCollisionAlgorithm(int size) override {
    if (!pairChanges) return btCollisionDispatcher::allocateCollisionAlgorithm(size);
    return btAlignedAlloc(static_cast<std::size_t>(size), 16);
  }

  void freeCollisionAlgorithm(void* memory) override {
    if (!pairChanges) return btCollisionDispatcher::freeCollisionAlgorithm(memory);
    if (!m_collisionAlgorithmPoolAllocator->validPtr(memory)) return btAlignedFree(memory);
    const std::scoped_lock lock(poolLock);
    poolReturns.push_back(memory);
  }

  /// How many pairs each piece of the work takes on the workers; 0 works them all on this thread.
  int pairsPerPiece = 1;

  std::vector<Collision> contacts;

 private:
  /// Fewer pairs than this are worked on this thread.
  static constexpr std::size_t kLeastSpread = 8;
  static constexpr int kHelpers = 3;

  /// Works the pairs as Bullet's own dispatch does, walking the pair cache in its order, unless they are set up in a
  /// way that it does not mimic, and tells whether it did.
  bool DispatchSpread(btOverlappingPairCache& cache, const btDispatcherInfo& info, const btDispatcher* self) {
    if (pairsPerPiece <= 0 || self != this || getNearCallback() != &btCollisionDispatcher::defaultNearCallback ||
        info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || info.m_deterministicOverlappingPairs ||
        typeid(cache) != typeid(btHashedOverlappingPairCache) || gContactAddedCallback || gContactDestroyedCallback ||
        gContactProcessedCallback || gContactStartedCallback || gContactEndedCallback ||
        gCompoundChildShapePairCallback)
      return false;
    // The pairs that need no collision, mostly those of two sleepers, are passed over here; the test reads nothing
    // that working a pair changes.
    btBroadphasePairArray& all = cache.getOverlappingPairArray();
    due.clear();
    for (int i = 0; i < all.size(); ++i) {
      btBroadphasePair& pair = all[i];
      if (needsCollision(ObjectOf(*pair.m_pProxy0), ObjectOf(*pair.m_pProxy1))) due.push_back(&pair);
    }
    if (due.size() < kLeastSpread) {
      for (btBroadphasePair* pair : due) Work(*pair, info);
      return true;
    }
    if (changes.size() < due.size()) changes.resize(due.size());
    for (std::size_t i = 0; i < due.size(); ++i) changes[i].clear();
    const auto each = static_cast<std::size_t>(pairsPerPiece);
    try {
      Workers::Spread::Now(
          static_cast<int>((due.size() + each - 1) / each),
          [&](int piece) {
            const std::size_t first = static_cast<std::size_t>(piece) * each;
            for (std::size_t i = first; i < std::min(due.size(), first + each); ++i) {
              // Left as it was even if the work throws: this thread goes on to other work.
              const struct Own {
                explicit Own(ManifoldChanges& changes) { pairChanges = &changes; }
                Own(const Own&) = delete;
                Own& operator=(const Own&) = delete;
                ~Own() { pairChanges = nullptr; }
              } own(changes[i]);
              Work(*due[i], info);
            }
          },
          kHelpers);
    } catch (...) {
      Replay();
      throw;
    }
    Replay();
    return true;
  }

  static btCollisionObject* ObjectOf(const btBroadphaseProxy& proxy) {
    return static_cast<btCollisionObject*>(proxy.m_clientObject);
  }

  /// What Bullet's near callback does for a pair that needs a collision, found discretely.
  void Work(btBroadphasePair& pair, const btDispatcherInfo& info) {
    const btCollisionObject &first = *ObjectOf(*pair.m_pProxy0), &second = *ObjectOf(*pair.m_pProxy1);
    const btCollisionObjectWrapper firstWrap(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1,
                                             -1);
    const btCollisionObjectWrapper secondWrap(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(),
                                              -1, -1);
    if (!pair.m_algorithm)
      pair.m_algorithm = findAlgorithm(&firstWrap, &secondWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&firstWrap, &secondWrap);
    pair.m_algorithm->processCollision(&firstWrap, &secondWrap, info, &result);
  }

  /// Makes the pairs' changes to the list of manifolds in the pairs' order, as Bullet makes them: one made goes at the
  /// end, and the last takes the place of one let go of.
  void Replay() {
    for (std::size_t i = 0; i < due.size(); ++i) {
      for (const auto& [manifold, made] : changes[i]) {
        if (made) {
          manifold->m_index1a = m_manifoldsPtr.size();
          m_manifoldsPtr.push_back(manifold);
          continue;
        }
        const int at = manifold->m_index1a;
        m_manifoldsPtr.swap(at, m_manifoldsPtr.size() - 1);
        m_manifoldsPtr[at]->m_index1a = at;
        m_manifoldsPtr.pop_back();
        manifold->~btPersistentManifold();
        if (m_persistentManifoldPoolAllocator->validPtr(manifold)) {
          m_persistentManifoldPoolAllocator->freeMemory(manifold);
        } else {
          btAlignedFree(manifold);
        }
      }
      changes[i].clear();
    }
    for (void* memory : poolReturns) m_collisionAlgorithmPoolAllocator->freeMemory(memory);
    poolReturns.clear();
  }

  /// A corner that has gone through a surface must not be held there by its back.
  static bool FromBehind(const btCollisionObject& first, const btCollisionObject& second,
                         const btManifoldPoint& point) {
    const auto side = [&point](const btCollisionObject& body) {
      return point.m_normalWorldOnB.dot(body.getWorldTransform().getOrigin() - point.getPositionWorldOnB());
    };
    return (second.getCollisionShape()->isConcave() && side(first) < 0) ||
           (first.getCollisionShape()->isConcave() && side(second) > 0);
  }

  void Sift(btPersistentManifold& manifold) {
    const btCollisionObject &first = *manifold.getBody0(), &second = *manifold.getBody1();
    for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
      const btManifoldPoint& point = manifold.getContactPoint(i);
      const Ref<Collider>&own = PartAt(first, point.m_index0), &other = PartAt(second, point.m_index1);
      if (!Collide(own, other) || FromBehind(first, second, point)) {
        manifold.removeContactPoint(i);
        continue;
      }
      contacts.push_back(
          {other, own, FromBullet(point.getPositionWorldOnB()), FromBullet(point.m_normalWorldOnB),
           FromBullet(second.getInterpolationLinearVelocity() - first.getInterpolationLinearVelocity())});
    }
  }

  const PhysicsWorld& world;
  std::vector<btBroadphasePair*> due;    // within a step, in the cache's order
  std::vector<ManifoldChanges> changes;  // of each of those
  std::mutex poolLock;
  std::vector<void*> poolReturns;
};

void CollectParts(const Object& object, Parts& parts) {
  for (const Ref<Collider>& collider : object.GetAll<Collider>()) {
    if (collider->Running() && !collider->IsTrigger() && ShapeOnBody(*collider)) parts.push_back(collider);
  }
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (!object.Child(i).Peek<Rigidbody>()) CollectParts(object.Child(i), parts);
  }
}

int DepthOf(const Object& object) { return object.Parent() ? DepthOf(*object.Parent()) + 1 : 0; }

void Report(const Collision& collision) {
  const Collision mirrored{collision.own, collision.collider, collision.point, -collision.normal,
                           -collision.relativeVelocity};
  for (const Collision* side : {&collision, &mirrored}) {
    if (!side->own) continue;
    ForEachListener<CollisionListener>(*side->own, [side](CollisionListener& listener) {
      if (side->collider && side->own) listener.OnCollisionEnter(*side);
    });
  }
}

/// Where a child shape of a body lies, seen from the body's centre.
struct Corner {
  Vec3 point;
  Vec3 direction;
  float distance = 0;
};

}  // namespace

struct Simulation::Body {
  explicit Body(Rigidbody& owner) : owner(owner), depth(DepthOf(owner.GetObject())) {
    CollectParts(owner.GetObject(), parts);
    Assemble();
    btVector3 inertia{1, 1, 1};
    if (!parts.empty()) compound.calculateLocalInertia(owner.mass, inertia);
    inertia.setMax(ToBullet(Vec3(inertia[inertia.maxAxis()] * kLeastInertia)));
    rigid = std::make_unique<btRigidBody>(owner.mass, nullptr, &compound, inertia);
    rigid->setUserPointer(&children);
    rigid->setFlags(BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(ToBullet(owner.useGravity ? kDown * Physics::kGravity : Vec3()));
    rigid->setDamping(owner.drag, owner.angularDrag);
    rigid->setAngularFactor(owner.freezeRotation ? 0 : 1);
    rigid->setFriction(kFriction);
    Teleport();
  }

  /// The compound's origin is the centre of mass.
  void Assemble() {
    std::vector<Primitive> pieces;
    for (const Ref<Collider>& part : parts) pieces.push_back(*ShapeOnBody(*part));
    float volume = 0;
    for (const Primitive& piece : pieces) volume += Volume(piece);
    for (const Primitive& piece : pieces) {
      offset += Inverse(owner.Rotation()) * (piece.Center() - owner.Position()) * (Volume(piece) / volume);
      core = std::min({core, HalfSize(piece).x, HalfSize(piece).y, HalfSize(piece).z});
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (const Primitive& child : WithFeet(pieces[i])) {
        compound.addChildShape(ObjectPlace().inverseTimes(PlaceOf(child)), shapes.emplace_back(MakeShape(child)).get());
        children.push_back(parts[i]);
      }
    }
    corners.resize(children.size());
  }

  btTransform ObjectPlace() const { return ToBullet(owner.Position() + owner.Rotation() * offset, owner.Rotation()); }
  Vec3 Center() const { return FromBullet(rigid->getCenterOfMassPosition()); }

  void Teleport() {
    rigid->setCenterOfMassTransform(ObjectPlace());
    NotePose();
    owner.disturbed = true;
  }

  void NotePose() {
    position = owner.Position();
    rotation = owner.Rotation();
    owner.centerOfMass = Center();
  }

  void ReadOwner() {
    if (owner.Position() != position || owner.Rotation() != rotation) Teleport();
    before = Center();
    if (!std::exchange(owner.disturbed, false)) return;
    rigid->activate(true);
    stillSteps = 0;
    NoteStillness();
    rigid->setLinearVelocity(ToBullet(owner.velocity));
    rigid->setAngularVelocity(ToBullet(owner.angularVelocity));
    rigid->applyTorqueImpulse(ToBullet(std::exchange(owner.twist, {})));
    rigid->setAngularVelocity(ToBullet(ClampLength(FromBullet(rigid->getAngularVelocity()), kFastestSpin)));
    rigid->setInterpolationLinearVelocity(rigid->getLinearVelocity());
  }

  /// Goes by where the body is and how far it has turned, as its speed may tremble for ever.
  void NoteStillness() {
    const Quat facing = FromBullet(rigid->getOrientation());
    if (Distance(Center(), restingPlace) > kRestingRange ||
        CornerTravel(Inverse(restingFacing) * facing) > kRestingSweep) {
      restingPlace = Center();
      restingFacing = facing;
      stillSteps = 0;
    }
    const float threshold = ++stillSteps > kRestingSteps ? BT_LARGE_FLOAT : 0;
    rigid->setSleepingThresholds(threshold, threshold);
    rigid->setDeactivationTime(threshold);
  }

  void WriteOwner() {
    if (owner.sleeping && rigid->isActive()) stillSteps = 0;
    NoteStillness();
    const bool wasSleeping = std::exchange(owner.sleeping, !rigid->isActive());
    owner.velocity = FromBullet(rigid->getLinearVelocity());
    owner.angularVelocity = FromBullet(rigid->getAngularVelocity());
    if (wasSleeping && owner.sleeping) return;
    const Quat turned = FromBullet(rigid->getOrientation());
    owner.GetObject().SetPose(Center() - turned * offset, turned);
  }

  /// How far the farthest corner of the body moves in a turn about its centre.
  float CornerTravel(Quat turn) const {
    btVector3 min, max;
    compound.getAabb(btTransform::getIdentity(), min, max);
    const Vec3 half = glm::max(glm::abs(FromBullet(min)), glm::abs(FromBullet(max)));
    float farthest = 0;
    for (const float x : {-half.x, half.x}) {
      for (const float y : {-half.y, half.y}) {
        for (const float z : {-half.z, half.z}) {
          const Vec3 corner(x, y, z);
          farthest = std::max(farthest, Distance(turn * corner, corner));
        }
      }
    }
    return farthest;
  }

  Bounds Extent() const {
    btVector3 min, max;
    rigid->getAabb(min, max);
    return {FromBullet(min) - kLookAround, FromBullet(max) + kLookAround};
  }

  /// How far the body reaches from its centre in a direction.
  float Reach(Vec3 direction) const {
    btVector3 min, max;
    compound.getAabb(btTransform::getIdentity(), min, max);
    const Vec3 local = Inverse(FromBullet(rigid->getOrientation())) * direction;
    return Dot(glm::mix(FromBullet(min), FromBullet(max), glm::greaterThan(local, Vec3(0))), local);
  }

  Rigidbody& owner;
  int depth;
  Parts parts;
  Parts children;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  btCompoundShape compound{false};
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btGeneric6DofSpring2Constraint> joint;
  std::vector<Collider*> nearby;  // within a step
  std::vector<Corner> corners;    // one for each child shape, within a step
  /// The triangles of the meshes near it, kept from step to step for lifting its corners out of them.
  std::vector<std::pair<const MeshCollider*, MeshCollider::Patch>> patches;
  Vec3 offset;        // of the centre of mass, in the object's axes
  float core = 0.5f;  // the half thickness of its thinnest part
  Vec3 position;      // the object's pose as the simulation left it
  Quat rotation;
  Vec3 before;
  Vec3 restingPlace;
  Quat restingFacing;
  int stillSteps = 0;
};

class Simulation::Solver {
 public:
  explicit Solver(PhysicsWorld& world) : world(world) {
    dynamics.getSolverInfo().m_numIterations = 16;
    // Bullet's timings are never read, and it keeps them without locks, which the pairs worked side by side would need.
    btSetCustomEnterProfileZoneFunc([](const char*) {});
    btSetCustomLeaveProfileZoneFunc([] {});
  }

  void SetPairsPerPiece(int pairs) { dispatcher.pairsPerPiece = pairs; }

  ~Solver() {
    while (!bodies.empty()) Remove(*bodies.back());
    while (!standIns.empty()) Dismiss(standIns.begin()->first);
  }

  void BodyChanged(Rigidbody& owner) {
    if (Body* body = Find(owner)) Remove(*body);
    if (owner.Simulated() && std::ranges::count(waiting, &owner) == 0) waiting.emplace_back(owner);
  }

  void ColliderChanged(Collider& collider) {
    // A stand-in may outlive the last body until the next step, and must not keep the old shape.
    Dismiss(&collider);
    if (bodies.empty()) return;
    for (const auto& body : bodies) {
      std::erase_if(body->patches, [&collider](const auto& entry) { return entry.first == &collider; });
    }
    if (const auto carrier = carriers.find(&collider); carrier != carriers.end()) BodyChanged(carrier->second->owner);
    if (const Ref<Rigidbody> owner = collider.AttachedBody()) BodyChanged(*owner);
    if (collider.IsTrigger()) return;
    const Bounds bounds = collider.WorldBounds();
    for (const auto& body : bodies) {
      if (body->owner.sleeping && body->Extent().Overlaps(bounds)) body->owner.disturbed = true;
    }
  }

  void Step() {
    AdmitWaiting();
    for (const auto& body : bodies) body->ReadOwner();
    const bool awake = std::ranges::any_of(bodies, [](const auto& body) { return body->rigid->isActive(); });
    GatherStandIns();
    if (!awake) return;
    for (auto& [collider, standIn] : standIns) {
      if (standIn.surface) standIn.surface->BeginStep();
    }
    dynamics.stepSimulation(kStep, 0);
    BrakeRolling();
    for (const auto& body : bodies) {
      StopTunnelling(*body);
      Unbury(*body);
    }
    for (const auto& body : bodies) body->WriteOwner();
    for (const auto& body : bodies) body->NotePose();
    ReportNewContacts();
  }

 private:
  Body* Find(const Rigidbody& owner) const {
    const auto found = std::ranges::find_if(bodies, [&owner](const auto& body) { return &body->owner == &owner; });
    return found == bodies.end() ? nullptr : found->get();
  }

  void Remove(Body& leaving) {
    for (const auto& body : bodies) {
      if (!body->joint || (body.get() != &leaving && &body->joint->getRigidBodyB() != leaving.rigid.get())) continue;
      dynamics.removeConstraint(body->joint.get());
      body->joint.reset();
    }
    dynamics.removeRigidBody(leaving.rigid.get());
    leaving.owner.sleeping = false;
    leaving.owner.centerOfMass.reset();
    std::erase_if(carriers, [&leaving](const auto& entry) { return entry.second == &leaving; });
    std::erase_if(bodies, [&leaving](const auto& body) { return body.get() == &leaving; });
  }

  void AdmitWaiting() {
    if (waiting.empty()) return;
    for (const Ref<Rigidbody>& owner : std::exchange(waiting, {})) {
      if (!owner || !owner->Simulated()) continue;
      Body& body = *bodies.emplace_back(std::make_unique<Body>(*owner));
      dynamics.addRigidBody(body.rigid.get(), btBroadphaseProxy::DefaultFilter,
                            body.parts.empty() ? 0 : btBroadphaseProxy::AllFilter);
      for (const Ref<Collider>& part : body.parts) {
        carriers[part.Get()] = &body;
        Dismiss(part.Get());
      }
    }
    // A parent's pose is written before its children's.
    std::ranges::stable_sort(bodies, {}, [](const auto& body) { return body->depth; });
    for (const auto& body : bodies) Connect(*body);
  }

  void Connect(Body& body) {
    const Joint* joint = body.joint ? nullptr : body.owner.GetObject().Peek<Joint>();
    const Body* parent = joint && joint->Running() && joint->connectedBody ? Find(*joint->connectedBody) : nullptr;
    if (!parent) return;
    const Quat intoParent = Inverse(parent->owner.Rotation());
    const btTransform inParent =
        ToBullet(intoParent * (body.owner.Position() - parent->owner.Position()) - parent->offset,
                 joint->restRotation.value_or(intoParent * body.owner.Rotation()));

    // The solver measures the first body's turn from the second.
    body.joint = std::make_unique<btGeneric6DofSpring2Constraint>(*body.rigid, *parent->rigid,
                                                                  ToBullet(-body.offset, {}), inParent);
    body.joint->setAngularLowerLimit(ToBullet(joint->minAngles * kDegToRad));
    body.joint->setAngularUpperLimit(ToBullet(joint->maxAngles * kDegToRad));
    dynamics.addConstraint(body.joint.get(), true);
  }

  void GatherStandIns() {
    for (auto& [collider, standIn] : standIns) standIn.needed = false;
    for (const auto& body : bodies) {
      body->nearby = body->rigid->isActive() ? FindNearby(*body) : std::vector<Collider*>();
      for (Collider* collider : body->nearby) Summon(*collider);
    }
    // The order of the world's objects steers the solver, so they leave in the order in which they came: the map's
    // own order follows the colliders' addresses, which differ from run to run.
    std::vector<std::pair<std::uint64_t, const Collider*>> unneeded;
    for (const auto& [collider, standIn] : standIns) {
      if (!standIn.needed) unneeded.emplace_back(standIn.summoned, collider);
    }
    std::ranges::sort(unneeded);
    for (const auto& [summoned, collider] : unneeded) Dismiss(collider);
  }

  std::vector<Collider*> FindNearby(const Body& body) const {
    LayerMask layers;
    for (const Ref<Collider>& part : body.parts) layers = layers | world.rules.collisions[part->GetObject().Layer()];
    Bounds path = body.Extent();
    const Vec3 travel = body.owner.velocity * kStep;
    path.Add({path.min + travel, path.max + travel});
    std::vector<Collider*> found = world.index.Near(path, {layers, {}});
    std::erase_if(found, [&](const Collider* other) {
      return carriers.contains(other) ||
             std::ranges::none_of(body.parts, [&](auto& part) { return world.Collide(*part, *other); });
    });
    return found;
  }

  void Summon(Collider& collider) {
    const auto [entry, isNew] = standIns.try_emplace(&collider);
    StandIn& standIn = entry->second;
    standIn.needed = true;
    const auto* convex = dynamic_cast<const ConvexCollider*>(&collider);
    if (convex) standIn.object.setWorldTransform(PlaceOf(convex->Shape()));
    if (!isNew) return;
    standIn.summoned = ++summons;
    if (!convex) standIn.object.setWorldTransform(ToBullet(collider.Position(), {}));
    standIn.parts = {collider};
    if (convex) {
      standIn.shape = MakeShape(convex->Shape());
    } else {
      auto surface = std::make_unique<SurfaceShape>(collider);
      standIn.surface = surface.get();
      standIn.shape = std::move(surface);
    }
    standIn.object.setCollisionShape(standIn.shape.get());
    standIn.object.setUserPointer(&standIn.parts);
    standIn.object.setFriction(kFriction);
    standIn.object.setActivationState(ISLAND_SLEEPING);
    dynamics.addCollisionObject(&standIn.object);
  }

  void Dismiss(const Collider* collider) {
    const auto entry = standIns.find(collider);
    if (entry == standIns.end()) return;
    dynamics.removeCollisionObject(&entry->second.object);
    standIns.erase(entry);
  }

  /// Each body in touch with anything once, whatever the order: the bodies' spins are apart.
  void BrakeRolling() {
    rolling.clear();
    for (const Collision& contact : dispatcher.contacts) {
      for (const Collider* collider : {contact.own.Get(), contact.collider.Get()}) {
        if (const auto carrier = carriers.find(collider); carrier != carriers.end()) rolling.push_back(carrier->second);
      }
    }
    std::ranges::sort(rolling);
    const auto [end, last] = std::ranges::unique(rolling);
    rolling.erase(end, last);
    for (Body* body : rolling) body->rigid->setAngularVelocity(body->rigid->getAngularVelocity() * kSpinKept);
  }

  /// Takes a body that flew through something back to where it just touches, for the next step to resolve.
  static void StopTunnelling(Body& body) {
    constexpr float kBite = 0.01f;
    const Vec3 direction = Normalized(body.Center() - body.before);
    const float travel = Distance(body.Center(), body.before), radius = body.core / 2;
    if (direction == Vec3()) return;
    const float lead = std::max(0.f, body.Reach(direction) - radius);
    float allowed = travel;
    const Bounds sweep = Primitive::Capsule(body.before, body.before + direction * (travel + lead), radius).GetBounds();
    for (const Collider* collider : body.nearby) {
      collider->VisitNear(sweep, [&](const Primitive& piece) {
        // Whatever else happens, its middle stays in front of every surface.
        if (const auto touch = piece.Raycast(body.before, direction, travel + kThinnest)) {
          allowed = std::min(allowed, std::max(0.f, touch->distance - kThinnest));
        }
        if (travel < radius) return;
        if (const auto touch = piece.SphereCast(body.before, radius, direction, travel + lead)) {
          allowed = std::min(allowed, std::max(touch->distance - lead + kBite, touch->distance / 2));
        }
      });
    }
    if (allowed < travel) body.rigid->translate(ToBullet(direction * (allowed - travel)));
  }

  /// Lifts out the corners that a turn has driven through a surface.
  static void Unbury(Body& body) {
    // The rays from the centre to the corners are worked out again only once a lift has moved the body.
    bool placed = false;
    Vec3 center;
    const auto place = [&] {
      center = body.Center();
      for (std::size_t i = 0; i < body.corners.size(); ++i) {
        Corner& corner = body.corners[i];
        corner.point = FromBullet(body.rigid->getWorldTransform() *
                                  body.compound.getChildTransform(static_cast<int>(i)).getOrigin());
        corner.direction = Normalized(corner.point - center);
        corner.distance = Distance(corner.point, center);
      }
      placed = true;
    };
    const auto unbury = [&](const Primitive& piece) {
      if (piece.kind != Primitive::Kind::triangle) return;
      for (std::size_t i = 0; i < body.corners.size(); ++i) {
        if (!placed) place();
        const Corner& corner = body.corners[i];
        const auto touch = piece.Raycast(center, corner.direction, corner.distance);
        if (!touch) continue;
        body.rigid->translate(ToBullet(touch->normal * (Dot(touch->point - corner.point, touch->normal) + kThinnest)));
        placed = false;
      }
    };
    std::size_t kept = 0;
    for (const Collider* collider : body.nearby) {
      const Bounds extent = body.Extent();
      const auto* mesh = dynamic_cast<const MeshCollider*>(collider);
      if (!mesh) {
        collider->VisitNear(extent, unbury);
        continue;
      }
      // Whatever the patch holds, it gives the triangles that a search of the mesh would give, in the same order.
      std::size_t at = kept;
      while (at < body.patches.size() && body.patches[at].first != mesh) ++at;
      if (at == body.patches.size()) body.patches.emplace_back(mesh, MeshCollider::Patch());
      std::swap(body.patches[kept], body.patches[at]);
      MeshCollider::Patch& patch = body.patches[kept++].second;
      if (!Stands(patch, *mesh) || !patch.area.Contains(extent.min) || !patch.area.Contains(extent.max))
        mesh->Gather({extent.min - Vec3(kPatchReach), extent.max + Vec3(kPatchReach)}, patch);
      mesh->VisitNear(patch, extent, unbury);
    }
    body.patches.resize(kept);
  }

  void ReportNewContacts() {
    std::set<std::pair<const Collider*, const Collider*>> now;
    std::vector<Collision> fresh;
    for (const Collision& contact : dispatcher.contacts) {
      const std::pair<const Collider*, const Collider*> pair = std::minmax({contact.own.Get(), contact.collider.Get()});
      if (now.insert(pair).second && !touching.contains(pair)) fresh.push_back(contact);
    }
    touching = std::move(now);
    for (const Collision& collision : fresh) Report(collision);
  }

  PhysicsWorld& world;
  btDefaultCollisionConfiguration configuration;
  RuledDispatcher dispatcher{configuration, world};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver constraints;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &constraints, &configuration};

  std::vector<Ref<Rigidbody>> waiting;
  std::vector<std::unique_ptr<Body>> bodies;
  std::unordered_map<const Collider*, Body*> carriers;
  std::unordered_map<const Collider*, StandIn> standIns;
  std::set<std::pair<const Collider*, const Collider*>> touching;
  std::vector<Body*> rolling;  // within a step
  std::uint64_t summons = 0;
};

Simulation::Simulation(PhysicsWorld& world) : solver(std::make_unique<Solver>(world)) {}
Simulation::~Simulation() = default;

void Simulation::BodyChanged(Rigidbody& body) { solver->BodyChanged(body); }
void Simulation::ColliderChanged(Collider& collider) { solver->ColliderChanged(collider); }
void Simulation::Step() { solver->Step(); }
void Simulation::SetPairsPerPiece(int pairs) { solver->SetPairsPerPiece(pairs); }

}  // namespace df
