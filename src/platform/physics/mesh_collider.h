#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/model/model.h"
#include "platform/physics/collider.h"

namespace df {

/// Triangles with a search tree, which any number of colliders can share.
class CollisionMesh {
 public:
  /// The mesh of one node of a model, in the model's space. Without a node: all its collision nodes, or all that is
  /// drawn if it has none.
  static std::shared_ptr<const CollisionMesh> OfModel(const std::string& name, const std::string& node = {});

  CollisionMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  ~CollisionMesh();

  /// An area of the mesh's own space as its tree measures it, in steps of its grid.
  struct Box {
    std::array<std::uint16_t, 3> min;
    std::array<std::uint16_t, 3> max;

    bool Meets(const Box& other) const;
    bool Holds(const Box& other) const;
  };

  const Bounds& GetBounds() const { return bounds; }

  /// The arguments are in the mesh's own space; the triangles are handed out placed by `toWorld`.
  void VisitNear(const Bounds& area, const Mat4& toWorld, const Collider::Visitor& visit) const;
  void VisitAlong(Vec3 from, Vec3 to, const Mat4& toWorld, const Collider::Visitor& visit) const;

  /// The area that `VisitNear` searches for `area`; empty when it searches nothing.
  std::optional<Box> Measure(const Bounds& area) const;

  /// Adds the triangles that a search of `box` meets, with their own boxes, in the order that `VisitNear` gives them.
  /// A search of any box within it meets those of them whose boxes meet its own, in the same order.
  void Gather(const Box& box, const Mat4& toWorld, std::vector<std::pair<Box, Primitive>>& found) const;

 private:
  struct Tree;

  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  Bounds bounds;
  std::unique_ptr<Tree> tree;
};

/// The surface of a "model", or of its "node" (see `CollisionMesh::OfModel`). It is hollow, and rays see only its front
/// faces. On a simulated body it counts as its bounding box.
///
/// In scenes and templates the key `"collision": "<model>"` gives an object a child with one of these for each of the
/// model's collision nodes, tagged as the node says.
class MeshCollider final : public Collider {
 public:
  /// The triangles around an area, gathered with one search of the mesh's tree for the several visits within it that
  /// the solver makes in a step (one for each piece of a body).
  struct Patch {
    const CollisionMesh* mesh = nullptr;
    Bounds area;
    Vec3 position;  // the object's pose when it was gathered
    Quat rotation;
    Vec3 scale;
    CollisionMesh::Box box{};
    std::vector<std::pair<CollisionMesh::Box, Primitive>> pieces;
  };

  static void Describe(Type<MeshCollider>& type);

  void SetModel(ModelRef newModel, std::string newNode = {});
  void SetMesh(std::shared_ptr<const CollisionMesh> newMesh);
  Primitive BoundingBox() const;

  Bounds WorldBounds() const override;
  void VisitNear(const Bounds& area, const Visitor& visit) const override;
  void VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const override;
  bool Holds(Primitive::Kind kind) const override { return kind == Primitive::Kind::triangle; }

  /// Fills `patch` with the triangles that a visit of `area` would give.
  void Gather(const Bounds& area, Patch& patch) const;

  /// Visits what `VisitNear(area, visit)` visits, in the same order: from the patch while it was gathered here, where
  /// the object still stands, around `area`; otherwise from the mesh.
  void VisitNear(const Patch& patch, const Bounds& area, const Visitor& visit) const;

 private:
  const CollisionMesh* GetMesh() const;
  Bounds LocalArea(const Bounds& area) const;

  ModelRef model;
  std::string node;
  mutable std::shared_ptr<const CollisionMesh> mesh;
};

}  // namespace df
