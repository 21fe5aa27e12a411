#pragma once

#include <memory>

#include "platform/physics/collider.h"

namespace df {

/// Triangles with a search tree, which any number of colliders can share.
class CollisionMesh {
 public:
  /// The mesh of the node "Collision" of "models/<name>.glb", or of the whole model if it has no such node.
  static std::shared_ptr<const CollisionMesh> OfModel(const std::string& name);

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

/// The surface of a "model" (see `CollisionMesh::OfModel`). It is hollow, and rays see only its front faces. On a
/// simulated body it counts as its bounding box.
class MeshCollider final : public Collider {
 public:
  static void Describe(Type<MeshCollider>& type);

  void SetMesh(std::shared_ptr<const CollisionMesh> newMesh);
  Primitive BoundingBox() const;

  Bounds WorldBounds() const override;
  void VisitNear(const Bounds& area, const Visitor& visit) const override;
  void VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const override;

 private:
  const CollisionMesh* Mesh() const;

  std::string model;
  mutable std::shared_ptr<const CollisionMesh> mesh;
};

}  // namespace df
