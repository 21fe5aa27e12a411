#include "platform/physics/mesh_collider.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/scene/object_builder.h"

namespace df {
namespace {

PeerLocal<std::map<std::pair<std::string, std::string>, std::weak_ptr<const CollisionMesh>>> loaded;

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }

Mesh Gather(const Model& model, const std::string& node) {
  Mesh gathered;
  for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) {
    const Model::Node& part = model.nodes[i];
    if (part.mesh && (node.empty() ? part.IsCollision() : part.name == node))
      gathered.Append(*part.mesh, model.RestMatrix(i));
  }
  return gathered.indices.empty() && node.empty() ? *model.whole : gathered;
}

struct TriangleVisit final : btNodeOverlapCallback {
  TriangleVisit(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices, const Mat4& toWorld,
                const Collider::Visitor& visit)
      : vertices(vertices), indices(indices), toWorld(toWorld), visit(visit) {}

  void processNode(int, int triangle) override {
    const auto corner = [&](int i) { return Vec3(toWorld * Vec4(vertices[indices[triangle * 3 + i]], 1)); };
    visit(Primitive::Triangle(corner(0), corner(mirrored ? 2 : 1), corner(mirrored ? 1 : 2)));
  }

  const std::vector<Vec3>& vertices;
  const std::vector<std::uint32_t>& indices;
  const Mat4& toWorld;
  const Collider::Visitor& visit;
  bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
};

void ReadCollisionKey(Object& object, const DataReader& value) {
  const auto model = value.As<ModelRef>();
  for (const Model::Node& node : model->nodes) {
    if (!node.mesh || !node.IsCollision()) continue;
    Object& part = Object::Create(node.name, &object);
    part.SetLayer(object.Layer());
    part.SetTag(node.CollisionTag());
    part.Add<MeshCollider>().SetModel(model, node.name);
  }
}

[[maybe_unused]] const bool kKeyRegistered = ObjectBuilder::RegisterKey("collision", ReadCollisionKey);

}  // namespace

REGISTER_COMPONENT(MeshCollider);

struct CollisionMesh::Tree : btOptimizedBvh {};

std::shared_ptr<const CollisionMesh> CollisionMesh::OfModel(const std::string& name, const std::string& node) {
  std::weak_ptr<const CollisionMesh>& known = (*loaded)[{name, node}];
  if (auto shared = known.lock()) return shared;
  Mesh mesh = Gather(*Model::Load(name), node);
  if (mesh.indices.empty())
    throw DataError(fmt::format("The model {} has nothing to collide with in \"{}\"", name, node));
  std::vector<Vec3> vertices;
  for (const Mesh::Vertex& vertex : mesh.vertices) vertices.push_back(vertex.position);
  auto made = std::make_shared<const CollisionMesh>(std::move(vertices), std::move(mesh.indices));
  known = made;
  return made;
}

CollisionMesh::CollisionMesh(std::vector<Vec3> corners, std::vector<std::uint32_t> triangles)
    : vertices(std::move(corners)), indices(std::move(triangles)) {
  if (indices.empty()) return;
  for (const Vec3& vertex : vertices) bounds.Add(vertex);
  btTriangleIndexVertexArray source(static_cast<int>(indices.size() / 3), reinterpret_cast<int*>(indices.data()),
                                    3 * sizeof(int), static_cast<int>(vertices.size()), &vertices[0].x, sizeof(Vec3));
  tree = std::make_unique<Tree>();
  tree->build(&source, true, ToBullet(bounds.min), ToBullet(bounds.max));
}

CollisionMesh::~CollisionMesh() = default;

void CollisionMesh::VisitNear(const Bounds& area, const Mat4& toWorld, const Collider::Visitor& visit) const {
  TriangleVisit each(vertices, indices, toWorld, visit);
  if (tree && area.Overlaps(bounds)) tree->reportAabbOverlappingNodex(&each, ToBullet(area.min), ToBullet(area.max));
}

void CollisionMesh::VisitAlong(Vec3 from, Vec3 to, const Mat4& toWorld, const Collider::Visitor& visit) const {
  TriangleVisit each(vertices, indices, toWorld, visit);
  if (tree && from != to) tree->reportRayOverlappingNodex(&each, ToBullet(from), ToBullet(to));
}

void MeshCollider::Describe(Type<MeshCollider>& type) {
  type.Base<Collider>();
  type.Field("model", &MeshCollider::model);
  type.Field("node", &MeshCollider::node);
}

void MeshCollider::SetModel(ModelRef newModel, std::string newNode) {
  model = std::move(newModel);
  node = std::move(newNode);
  SetMesh(nullptr);
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> newMesh) {
  mesh = std::move(newMesh);
  ShapeChanged();
}

const CollisionMesh* MeshCollider::GetMesh() const {
  if (!mesh && model) mesh = CollisionMesh::OfModel(model.Name(), node);
  return mesh.get();
}

Primitive MeshCollider::BoundingBox() const {
  const Bounds local = GetMesh() ? mesh->GetBounds() : Bounds::Around({}, {});
  return Primitive::Box(GetObject().ToWorld(local.Center()), Rotation(),
                        glm::abs(local.Size() * GetObject().Scale()) / 2.f);
}

Bounds MeshCollider::WorldBounds() const { return BoundingBox().GetBounds(); }

void MeshCollider::VisitNear(const Bounds& area, const Visitor& visit) const {
  constexpr float kRounding = 2e-3f;
  const Object& object = GetObject();
  const Vec3 half = area.Size() / 2.f + kRounding;
  const Vec3 reach = Primitive::Box({}, Inverse(Rotation()), half).GetBounds().Size() / glm::abs(object.Scale());
  if (GetMesh()) mesh->VisitNear(Bounds::Around(object.ToLocal(area.Center()), reach), object.WorldMatrix(), visit);
}

void MeshCollider::VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const {
  const Object& object = GetObject();
  if (GetMesh()) mesh->VisitAlong(object.ToLocal(from), object.ToLocal(to), object.WorldMatrix(), visit);
}

}  // namespace df
