/*
 * Answers questions about a loaded model by name, distance or node, searching its lists in order
 * so that the first match wins.
 */
#include "platform/model/model.h"

namespace df {
namespace {

constexpr std::string_view kCollision = "Collision";
constexpr std::string_view kTaggedCollision = "Collision_";

}  // namespace

bool Model::Node::IsCollision() const { return name == kCollision || name.starts_with(kTaggedCollision); }

std::string Model::Node::CollisionTag() const {
  return name.starts_with(kTaggedCollision) ? name.substr(kTaggedCollision.size()) : std::string();
}

const std::shared_ptr<const Mesh>& Model::Node::MeshAt(float distance) const {
  // Needs levels sorted by distance. With levels at 20 and 50, a distance of 30 stops at the
  // second and steps back to the first, 20 also gives the first, and 10 gives the node's own mesh.
  const auto beyond = std::ranges::find_if(levels, [&](const Level& level) { return level.distance > distance; });
  return beyond == levels.begin() ? mesh : std::prev(beyond)->mesh;
}

std::shared_ptr<const Model> Model::Load(const std::string& name) { return ModelRef(name).Share(); }

int Model::FindNode(std::string_view name) const {
  const auto found = std::ranges::find(nodes, name, &Node::name);
  return found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin());
}

const Clip* Model::FindClip(std::string_view name) const {
  const auto found = std::ranges::find(clips, name, &Clip::name);
  return found == clips.end() ? nullptr : &*found;
}

Mat4 Model::RestMatrix(int node) const {
  if (node < 0) return Mat4(1);
  const Node& own = nodes.at(node);
  // Parents multiply from the left up to -1, whose identity ends the recursion.
  return RestMatrix(own.parent) * Compose(own.position, own.rotation, own.scale);
}

}  // namespace df
