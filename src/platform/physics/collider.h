#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/physics/primitive.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

struct btDbvtNode;

namespace df {

class Collider;
class ConvexCollider;
class Rigidbody;

/// The colliders that a trigger search last found around a collider, with their bounds, for the next search to look
/// among while the collider stays within `area` and nothing else comes into it, moves in it or leaves it. Under the
/// same rule it keeps the shapes of those of one piece, ready for the tests (by the same place in `shapes`), apart
/// from the bounds that are walked over every step.
struct TriggerSurroundings {
  Bounds area;
  std::uint64_t changes = 0;
  LayerMask solids;
  LayerMask triggers;
  std::vector<std::pair<Collider*, Bounds>> colliders;
  std::vector<std::optional<PreparedShape>> shapes;
};

/// A shape on an object, which follows its pose and scale and lies on its layer. It costs nothing while it rests, and
/// when it moves, nothing until a query or a trigger asks about its layer.
///
/// Data: "isTrigger", and for a trigger "notices", the layers that it reports in place of those that
/// `data/physics.json` gives its own layer.
class Collider : public Component {
 public:
  using Visitor = std::function<void(const Primitive&)>;

  static void Describe(Type<Collider>& type);

  /// A trigger blocks nothing but rays, and tells `TriggerListener`s what is inside it.
  bool IsTrigger() const { return isTrigger; }
  void SetTrigger(bool on);

  /// The body on this object or its nearest ancestor with one.
  Ref<Rigidbody> AttachedBody() const;

  /// These also answer while the collider is switched off.
  virtual Bounds WorldBounds() const = 0;
  Vec3 ClosestPoint(Vec3 point) const;

  /// Visits at least the pieces that meet `area`, or the line between two points.
  virtual void VisitNear(const Bounds& area, const Visitor& visit) const = 0;
  virtual void VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const;

  /// Whether the visits can give pieces of this kind.
  virtual bool Holds(Primitive::Kind kind) const = 0;

  /// The collider as one of a single piece, where it is one: cheaper to ask than a cast.
  virtual const ConvexCollider* AsConvex() const { return nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ShapeChanged();

 private:
  friend class ColliderIndex;
  friend class PhysicsWorld;
  friend class TriggerTracker;

  void OnLayerChanged() override;
  void OnAncestryChanged() override;
  void OnPoseChanged() override;

  /// The bounds from `knownBounds` where they are known, and otherwise found; those of a collider of one piece are
  /// then kept until it moves or changes. Finding them brings the poses of the object and its ancestors up to date, so
  /// only the main thread may ask, or threads that each ask only for colliders under tops of their own (`top`).
  const Bounds& KnowBounds();

  bool isTrigger = false;
  std::optional<LayerMask> notices;

  std::uint64_t serial = 0;     // gives pairs an order that repeats
  const Object* top = nullptr;  // the object's topmost ancestor (or itself), found whenever it is filed
  btDbvtNode* leaf = nullptr;
  int shelf = -1;
  int staleSlot = -1;
  bool markedMove = false;  // while stale: moved only by its object's marked moves (`ColliderIndex::MarkMovesOf`)
  int unsettledSlot = -1;
  // A collider of one piece keeps its bounds until it moves or changes; another only while the triggers settle, as
  // nothing moves then.
  bool boundsKnown = false;
  Bounds knownBounds;
  std::vector<Collider*> touching;
  std::unique_ptr<TriggerSurroundings> surroundings;
  std::vector<Ref<Collider>> ignored;
};

/// A collider of one piece, around "center". Only these can be triggers.
class ConvexCollider : public Collider {
 public:
  static void Describe(Type<ConvexCollider>& type);

  Vec3 Center() const { return center; }
  void SetCenter(Vec3 localPoint);

  virtual Primitive Shape() const = 0;
  Bounds WorldBounds() const override { return Shape().GetBounds(); }
  void VisitNear(const Bounds&, const Visitor& visit) const override { visit(Shape()); }
  bool Holds(Primitive::Kind kind) const override { return Shape().kind == kind; }
  const ConvexCollider* AsConvex() const final { return this; }

 private:
  Vec3 center;
};

class BoxCollider final : public ConvexCollider {
 public:
  static void Describe(Type<BoxCollider>& type);

  Vec3 Size() const { return size; }
  void SetSize(Vec3 newSize);
  Primitive Shape() const override;

 private:
  Vec3 size{1};
};

class SphereCollider final : public ConvexCollider {
 public:
  static void Describe(Type<SphereCollider>& type);

  float Radius() const { return radius; }
  void SetRadius(float newRadius);
  Primitive Shape() const override;

 private:
  float radius = 0.5f;
};

/// "height" is from tip to tip, along "axis".
class CapsuleCollider final : public ConvexCollider {
 public:
  enum class Axis { x, y, z };

  static void Describe(Type<CapsuleCollider>& type);

  float Radius() const { return radius; }
  float Height() const { return height; }
  Primitive Shape() const override;

 private:
  float radius = 0.5f;
  float height = 2;
  Axis axis = Axis::y;
};

}  // namespace df
