#pragma once

#include <optional>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace df {

struct RayHit {
  Ref<Collider> collider;
  Ref<Rigidbody> body;  ///< the collider's attached body, if any
  Vec3 point;
  Vec3 normal;
  float distance = 0;

  /// The collider's object.
  Object& GetObject() const { return collider->GetObject(); }

  /// The body's object where there is a body, and otherwise the collider's.
  Object& BodyObject() const { return body ? body->GetObject() : GetObject(); }
};

/// Which colliders a query sees. A bare mask converts to this.
struct QueryFilter {
  QueryFilter(LayerMask layers) : layers(layers) {}

  /// No triggers, and nothing on or below `except`.
  static QueryFilter Solids(LayerMask layers, const Object* except = nullptr);

  LayerMask layers;
  bool triggers = true;
  const Object* except = nullptr;
  /// Where given, only colliders that hold pieces of this kind, so that a visit skips the others whole.
  std::optional<Primitive::Kind> pieces;
};

class PhysicsWorld;

/// Rays that stay in one place for a while, as a walker's to the ground under its feet. It keeps the colliders around
/// the last ray and looks among those while the next stays within their area and nothing on the filter's layers has
/// been added, moved or removed, so that the answers are those of `Physics::Raycast`. The same line asked again while
/// nothing has changed among them (a walker standing still) is answered as it was last time, without looking.
class NearbyColliders {
 public:
  /// What a ray found among the colliders kept, without the main thread.
  struct KeptHit {
    bool answers = false;  ///< the line lay within their area; otherwise the rest says nothing
    Collider* collider = nullptr;
    Touch touch;
  };

  /// `known`, where given, is the answer for this very line from `RaycastKept`. It is taken when the colliders kept
  /// still serve the line (nothing on the filter's layers added, moved or removed among them), in place of looking.
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float reach, QueryFilter filter,
                                const KeptHit* known = nullptr);

  /// The same, telling only where the line meets something, as naming the hit's body takes a walk up its object.
  std::optional<Touch> RaycastTouch(Vec3 origin, Vec3 direction, float reach, QueryFilter filter,
                                    const KeptHit* known = nullptr);

  /// Whether the colliders kept are there and as they were when last asked, for the filter. It only reads.
  bool Kept(const QueryFilter& wanted) const;

  /// The answer that `Raycast` gives while the colliders kept still serve. It reads only them and their pieces, so
  /// that a worker may ask it once `Kept` has said yes, while nothing on those layers changes.
  KeptHit RaycastKept(Vec3 origin, Vec3 direction, float reach) const;

 private:
  KeptHit Look(Vec3 origin, Vec3 direction, float reach, const QueryFilter& wanted, const KeptHit* known);

  Bounds area;
  std::uint64_t changes = 0;
  Ref<PhysicsWorld> world;
  QueryFilter filter{LayerMask()};
  std::vector<Collider*> colliders;
  std::vector<Bounds> bounds;  // of each collider
  /// The line last looked along, to the bit, and what was found on it.
  struct Asked {
    Vec3 origin;
    Vec3 direction;
    float reach = 0;
    KeptHit found;
  };
  std::optional<Asked> last;
};

/// Questions to the current peer's colliders. They see every pose and layer as it is at that moment. Casts ignore a
/// collider that they start inside, and hit nothing when the direction is zero or a number is not finite.
namespace Physics {

/// Objects on this layer are left out of `kDefaultLayers`.
inline constexpr int kIgnoreRaysLayer = 2;
inline constexpr LayerMask kDefaultLayers = ~LayerMask::Of({kIgnoreRaysLayer});
inline constexpr float kFar = 1e5f;
inline constexpr float kGravity = 9.81f;

std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float reach = kFar, QueryFilter filter = kDefaultLayers);
std::optional<RayHit> Linecast(Vec3 from, Vec3 to, QueryFilter filter = kDefaultLayers);
std::optional<RayHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float reach,
                                 QueryFilter filter = kDefaultLayers);

/// One hit for each collider, the nearest first.
std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float reach = kFar, QueryFilter filter = kDefaultLayers);

std::vector<Ref<Collider>> Overlap(const Primitive& shape, QueryFilter filter = LayerMask::All());
std::vector<Ref<Collider>> OverlapSphere(Vec3 center, float radius, QueryFilter filter = LayerMask::All());

/// Visits the pieces of the colliders around `area`. The visitor must not change the scene.
void VisitNear(const Bounds& area, QueryFilter filter, const Collider::Visitor& visit);

/// Raised with the shape that a cast or an overlap covers, before it looks, so that bodies which are only posed on
/// demand can catch up.
Event<const Primitive&, LayerMask>& Querying();

/// The two neither collide nor trigger each other, until this is undone or either is switched off.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

/// The layers that block a body on `layer`, from `data/physics.json`.
LayerMask CollidingLayers(int layer);

}  // namespace Physics
}  // namespace df
