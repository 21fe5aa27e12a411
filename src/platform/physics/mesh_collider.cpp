/*
 * Searches the triangles of models through Bullet's quantized trees and hands them out placed in
 * the world. A `MeshCollider` fetches its `CollisionMesh` when first asked for it, turns each area
 * or line into the mesh's own space, and lets the tree pick the triangles. For repeated visits,
 * `Gather` stores the placed triangles of one wide search in a patch, and the visit with a patch
 * filters those, or searches the mesh again when the patch no longer fits.
 */
#include "platform/physics/mesh_collider.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/scene/object_builder.h"

namespace df {
namespace {

PeerLocal<std::map<std::pair<std::string, std::string>, std::weak_ptr<const CollisionMesh>>> loaded;

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }

// Parts that share the wanted name are all joined. Only a search without a name falls back on the
// whole model; a name that matches no mesh gives an empty one, which `OfModel` refuses.
Mesh GatherNodes(const Model& model, const std::string& node) {
  Mesh gathered;
  for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) {
    const Model::Node& part = model.nodes[i];
    if (part.mesh && (node.empty() ? part.IsCollision() : part.name == node))
      gathered.Append(*part.mesh, model.RestMatrix(i));
  }
  return gathered.indices.empty() && node.empty() ? *model.whole : gathered;
}

/// Hands out the triangles of a mesh placed in the world, their corners turned about where the placing mirrors them.
struct Placer {
  // Mirroring reverses the winding, which would turn front faces into back faces for rays. A scale
  // of (-1, 1, 1) has the determinant -1, so the last two corners change places.
  Primitive operator()(int triangle) const {
    const auto corner = [&](int i) { return Vec3(toWorld * Vec4(vertices[indices[triangle * 3 + i]], 1)); };
    return Primitive::Triangle(corner(0), corner(mirrored ? 2 : 1), corner(mirrored ? 1 : 2));
  }

  // Held by reference, so a placer may not outlive the mesh or the matrix. `mirrored` is worked
  // out from `toWorld` and has to stay declared after it.
  const std::vector<Vec3>& vertices;
  const std::vector<std::uint32_t>& indices;
  const Mat4& toWorld;
  bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
};

struct TriangleVisit final : btNodeOverlapCallback {
  TriangleVisit(const Placer& place, const Collider::Visitor& visit) : place(place), visit(visit) {}

  // The first argument is the part of the source mesh, which the constructor of `CollisionMesh`
  // builds with one part only.
  void processNode(int, int triangle) override { visit(place(triangle)); }

  const Placer& place;
  const Collider::Visitor& visit;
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

// Derives from Bullet's tree to reach its protected nodes, which have to be quantized ones.
struct CollisionMesh::Tree : btOptimizedBvh {
  /// Box of the tree's own search of an area.
  Box Measure(const Bounds& area) const {
    Box box;
    // The lower corner is rounded down and the upper one up, so the box never covers less than the
    // part of the area inside the tree's bounds.
    quantizeWithClamp(box.min.data(), ToBullet(area.min), 0);
    quantizeWithClamp(box.max.data(), ToBullet(area.max), 1);
    return box;
  }

  /// The tree's own walk over its nodes, which meets the leaves in the order of the nodes.
  template <class Leaf>
  void Walk(const Box& box, Leaf leaf) const {
    for (int at = 0; at < m_curNodeIndex;) {
      const btQuantizedBvhNode& node = m_quantizedContiguousNodes[at];
      const bool meets = testQuantizedAabbAgainstQuantizedAabb(box.min.data(), box.max.data(), node.m_quantizedAabbMin,
                                                               node.m_quantizedAabbMax);
      if (node.isLeafNode() && meets) leaf(node);
      // Nodes lie depth first, so one step enters a branch that meets the box, and the escape
      // index jumps over all that is below one that does not: missed at 4 with an index of 7, the
      // walk goes on at 11. A leaf stores its triangle in place of that index and is always left
      // by one step.
      at += meets || node.isLeafNode() ? 1 : node.getEscapeIndex();
    }
  }
};

bool CollisionMesh::Box::Meets(const Box& other) const {
  return testQuantizedAabbAgainstQuantizedAabb(min.data(), max.data(), other.min.data(), other.max.data());
}

// Edges count as inside, so a box holds itself.
bool CollisionMesh::Box::Holds(const Box& other) const {
  for (int axis = 0; axis < 3; ++axis) {
    if (other.min[axis] < min[axis] || other.max[axis] > max[axis]) return false;
  }
  return true;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::OfModel(const std::string& name, const std::string& node) {
  // The weak pointer lets a mesh go with its last user, and the next call builds it anew. After a
  // throw the entry stays behind empty, so a later call tries again.
  std::weak_ptr<const CollisionMesh>& known = (*loaded)[{name, node}];
  if (auto shared = known.lock()) return shared;
  Mesh mesh = GatherNodes(*Model::Load(name), node);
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
  // Without triangles there is no tree, and every search finds nothing.
  if (indices.empty()) return;
  for (const Vec3& vertex : vertices) bounds.Add(vertex);
  btTriangleIndexVertexArray source(static_cast<int>(indices.size() / 3), reinterpret_cast<int*>(indices.data()),
                                    3 * sizeof(int), static_cast<int>(vertices.size()), &vertices[0].x, sizeof(Vec3));
  tree = std::make_unique<Tree>();
  // The `true` asks for quantized nodes, which `Measure` and `Walk` read. The source points into
  // `vertices` and `indices` and is needed only while building.
  tree->build(&source, true, ToBullet(bounds.min), ToBullet(bounds.max));
}

// Defined here, where `Tree` is complete, as the `unique_ptr` has to delete it.
CollisionMesh::~CollisionMesh() = default;

void CollisionMesh::VisitNear(const Bounds& area, const Mat4& toWorld, const Collider::Visitor& visit) const {
  const Placer place{vertices, indices, toWorld};
  TriangleVisit each(place, visit);
  // The tree clamps an area to its bounds, so one wholly outside would be pulled to the edge and
  // meet triangles there if it were not turned away first.
  if (tree && area.Overlaps(bounds)) tree->reportAabbOverlappingNodex(&each, ToBullet(area.min), ToBullet(area.max));
}

void CollisionMesh::VisitAlong(Vec3 from, Vec3 to, const Mat4& toWorld, const Collider::Visitor& visit) const {
  const Placer place{vertices, indices, toWorld};
  TriangleVisit each(place, visit);
  // A line of no length has no direction for the tree to follow.
  if (tree && from != to) tree->reportRayOverlappingNodex(&each, ToBullet(from), ToBullet(to));
}

std::optional<CollisionMesh::Box> CollisionMesh::Measure(const Bounds& area) const {
  // The same test as in `VisitNear`, so that a box is given just when that would search.
  if (!tree || !area.Overlaps(bounds)) return {};
  return tree->Measure(area);
}

// A leaf lies within every branch above it, so a search of a smaller box meets no leaf that this one misses.
void CollisionMesh::Gather(const Box& box, const Mat4& toWorld, std::vector<std::pair<Box, Primitive>>& found) const {
  if (!tree) return;
  const Placer place{vertices, indices, toWorld};
  tree->Walk(box, [&](const btQuantizedBvhNode& leaf) {
    // The leaf's own box is kept so that a later, smaller search can be answered without the tree.
    Box own;
    std::copy_n(leaf.m_quantizedAabbMin, 3, own.min.begin());
    std::copy_n(leaf.m_quantizedAabbMax, 3, own.max.begin());
    found.emplace_back(own, place(leaf.getTriangleIndex()));
  });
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

// A mesh set here goes before the model, which `GetMesh` turns to only while there is none. Null
// thus goes back to the model.
void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> newMesh) {
  mesh = std::move(newMesh);
  ShapeChanged();
}

// Writes `mesh` on first use although it is const, and throws if the model has nothing to collide
// with. Null when neither a mesh nor a model is set.
const CollisionMesh* MeshCollider::GetMesh() const {
  if (!mesh && model) mesh = CollisionMesh::OfModel(model.Name(), node);
  return mesh.get();
}

Primitive MeshCollider::BoundingBox() const {
  const Bounds local = GetMesh() ? mesh->GetBounds() : Bounds::Around({}, {});
  // A negative scale mirrors but may not give a negative extent: a size of 4 at a scale of -0.5
  // gives a half extent of 1.
  return Primitive::Box(GetObject().ToWorld(local.Center()), Rotation(),
                        glm::abs(local.Size() * GetObject().Scale()) / 2.f);
}

Bounds MeshCollider::WorldBounds() const { return BoundingBox().GetBounds(); }

Bounds MeshCollider::LocalArea(const Bounds& area) const {
  constexpr float kRounding = 2e-3f;
  const Object& object = GetObject();
  const Vec3 half = area.Size() / 2.f + kRounding;
  // The turned area is boxed again along the mesh's axes, so it can only grow: 2 wide and turned
  // by 45 degrees, it becomes about 2.83 wide, or 1.42 at a scale of 2. No axis may have a scale
  // of 0.
  const Vec3 reach = Primitive::Box({}, Inverse(Rotation()), half).GetBounds().Size() / glm::abs(object.Scale());
  return Bounds::Around(object.ToLocal(area.Center()), reach);
}

void MeshCollider::VisitNear(const Bounds& area, const Visitor& visit) const {
  if (GetMesh()) mesh->VisitNear(LocalArea(area), GetObject().WorldMatrix(), visit);
}

void MeshCollider::Gather(const Bounds& area, Patch& patch) const {
  const Object& object = GetObject();
  // Cleared first, so that a search that finds no box leaves a patch that fits no mesh, and later
  // visits go to the mesh itself.
  patch.mesh = nullptr;
  patch.pieces.clear();
  const std::optional<CollisionMesh::Box> box = GetMesh() ? mesh->Measure(LocalArea(area)) : std::nullopt;
  if (!box) return;
  patch.mesh = mesh.get();
  patch.area = area;
  patch.position = object.Position();
  patch.rotation = object.Rotation();
  patch.scale = object.Scale();
  patch.box = *box;
  mesh->Gather(*box, object.WorldMatrix(), patch.pieces);
}

void MeshCollider::VisitNear(const Patch& patch, const Bounds& area, const Visitor& visit) const {
  const Object& object = GetObject();
  if (!GetMesh()) return;
  const std::optional<CollisionMesh::Box> box = mesh->Measure(LocalArea(area));
  if (!box) return;
  // The pieces are already placed in the world, so any change of pose, however small, spoils them.
  // Boxes are compared in grid steps because those decide which leaves the tree meets.
  if (patch.mesh != mesh.get() || patch.position != object.Position() || patch.rotation != object.Rotation() ||
      patch.scale != object.Scale() || !patch.box.Holds(*box)) {
    return mesh->VisitNear(LocalArea(area), object.WorldMatrix(), visit);
  }
  for (const auto& [own, triangle] : patch.pieces) {
    // The tree's own test on its leaves, in the order they were gathered. On one axis, a patch of
    // 10 to 51 holds a search of 20 to 31, which takes a piece at 30 to 33 and passes over one at
    // 32 to 35.
    if (own.Meets(*box)) visit(triangle);
  }
}

void MeshCollider::VisitAlong(Vec3 from, Vec3 to, const Visitor& visit) const {
  const Object& object = GetObject();
  // Turning the two ends is enough, as a straight line stays straight in the mesh's space.
  if (GetMesh()) mesh->VisitAlong(object.ToLocal(from), object.ToLocal(to), object.WorldMatrix(), visit);
}

}  // namespace df
