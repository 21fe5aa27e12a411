/*
 * Does the geometry behind a figure: it composes frames, cuts polygons into triangles and moves
 * faces into a pose. A pose holds each node within its parent, while rest frames and faces are in
 * the model's space, so RestPose, Locate and Posed convert between the two. The figure itself is
 * left unchanged, and posed faces are copies.
 */
#include "bake/models/figure.h"

#include <numeric>

namespace df::Modelling {

// The inner frame acts first: inner position (1, 0, 0) in an unturned frame at (5, 0, 0) with
// scale 2 lands at (7, 0, 0).
Frame Frame::operator*(const Frame& inner) const {
  return {*this * inner.position, rotation * inner.rotation, scale * inner.scale};
}

// Divides by the scale, which must not be zero.
Frame Frame::Inverted() const { return {Inverse(rotation) * -position / scale, Inverse(rotation), 1 / scale}; }

Vec3 Face::Normal() const {
  Vec3 sum(0);
  const Vec3 origin = corners[0].position;
  for (std::size_t i = 2; i < corners.size(); ++i) {
    sum += Cross(corners[i - 1].position - origin, corners[i].position - origin);
  }
  // The sum is twice the polygon's area along its normal, so concave corners cancel out. A face
  // without area has no direction and counts as facing up.
  return Length(sum) > 1e-12f ? glm::normalize(sum) : kUp;
}

Vec3 Face::Center() const {
  Vec3 sum(0);
  for (const Corner& corner : corners) sum += corner.position;
  return sum / static_cast<float>(corners.size());
}

// Clips ears, as an outline may be concave.
std::vector<std::array<int, 3>> Face::Triangles() const {
  const Vec3 normal = Normal();
  const auto turnsLeft = [&](int a, int b, int c) {
    const Vec3 origin = corners[a].position;
    return Dot(Cross(corners[b].position - origin, corners[c].position - origin), normal) >= 0;
  };
  std::vector<int> left(corners.size());
  std::iota(left.begin(), left.end(), 0);
  std::vector<std::array<int, 3>> triangles;
  for (std::size_t at = 0, misses = 0; left.size() >= 3; at %= left.size()) {
    const std::size_t middle = (at + 1) % left.size();
    const int a = left[at], b = left[middle], c = left[(at + 2) % left.size()];
    const auto inside = [&](int p) {
      return p != a && p != b && p != c && turnsLeft(a, b, p) && turnsLeft(b, c, p) && turnsLeft(c, a, p);
    };
    // An ear turns left and holds no other corner. When more than a full round finds none, as can
    // happen in an outline that crosses itself, a corner is cut anyway, so the loop ends and n
    // corners still give the n - 2 triangles that TriangleCount counts.
    if ((turnsLeft(a, b, c) && std::ranges::none_of(left, inside)) || misses > left.size()) {
      triangles.push_back({a, b, c});
      left.erase(left.begin() + middle);
      misses = 0;
    } else {
      ++at;
      ++misses;
    }
  }
  return triangles;
}

int Figure::FindNode(std::string_view name) const {
  const auto found = std::ranges::find(nodes, name, &Node::name);
  return found == nodes.end() ? -1 : found - nodes.begin();
}

int Figure::NodeNamed(std::string_view name) const {
  const int node = FindNode(name);
  if (node < 0) throw DataError(fmt::format("there is no bone or node \"{}\"", name));
  return node;
}

bool Figure::HasSkeleton() const { return std::ranges::count(nodes, NodeKind::joint, &Node::kind) > 0; }

int Figure::TriangleCount() const {
  int count = 0;
  for (const Face& face : faces) count += Drawn(face) ? face.corners.size() - 2 : 0;
  return count;
}

Pose Figure::RestPose() const {
  Pose pose;
  for (const Node& node : nodes)
    pose.push_back(node.parent < 0 ? Frame() : nodes[node.parent].rest.Inverted() * node.rest);
  return pose;
}

Frame Figure::Locate(const Pose& pose, int node) const {
  // The pose's entry for node 0 is ignored, as that node is the model itself.
  return node <= 0 ? Frame() : Locate(pose, nodes[node].parent) * pose[node];
}

std::vector<Face> Figure::Posed(const Pose& pose) const {
  // Undoes a node's rest, then applies its posed frame, so the rest pose moves nothing.
  std::vector<Frame> moves;
  for (int node = 0; node < std::ssize(nodes); ++node)
    moves.push_back(Locate(pose, node) * nodes[node].rest.Inverted());
  std::vector<Face> posed;
  for (const Face& face : faces) {
    if (!Drawn(face)) continue;
    for (Corner& corner : posed.emplace_back(face).corners) {
      Vec3 skinned(0);
      for (const auto& [node, weight] : corner.influences) skinned += weight * (moves[node] * corner.position);
      // The first weight decides: without it, the corner follows its face's node rigidly.
      corner.position = corner.influences[0].weight > 0 ? skinned : moves[face.node] * corner.position;
    }
  }
  return posed;
}

std::string OtherSide(std::string name) {
  if (name.ends_with("_L") || name.ends_with("_R")) name.back() = name.back() == 'L' ? 'R' : 'L';
  return name;
}

Bounds BoundsOf(const std::vector<Face>& faces) {
  Bounds bounds;
  for (const Face& face : faces) {
    for (const Corner& corner : face.corners) bounds.Add(corner.position);
  }
  return bounds;
}

}  // namespace df::Modelling
