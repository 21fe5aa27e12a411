#pragma once

#include <memory>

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

  const Bounds& GetBounds() const { return bounds; }

  /// The arguments are in the mesh's own space; the triangles are handed out placed by `toWorld`.
  void VisitNear(const Bounds& area, const Mat4& toWorld, const Collider::Visitor& visit) const;
  void VisitAlong(Vec3 from, Vec3 to, const Mat4& toWorld, const Collider::Visitor& visit) const;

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
  static void Describe(Type<MeshCollider>& type);

  void SetModel(ModelRef newModel, std::string newNode = {});
  void SetMesh(std::shared_ptr<const CollisionMesh> newMesh);
  Primitive BoundingBox() const;

  Bounds WorldBounds() const override;
  void VisitNear(const Bounds& area, const Visitor& visit) const override;
  void VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const override;
  bool Holds(Primitive::Kind kind) const override { return kind == Primitive::Kind::triangle; }

 private:
  const CollisionMesh* GetMesh() const;

  ModelRef model;
  std::string node;
  mutable std::shared_ptr<const CollisionMesh> mesh;
};

}  // namespace df
