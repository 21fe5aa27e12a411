#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/math.h"

/// The modelling language of docs/content.md, and the files and pictures made from it.
namespace df::Modelling {

/// Where something is and how it is turned.
struct Frame {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float scale = 1;

  Frame operator*(const Frame& inner) const;
  Vec3 operator*(Vec3 point) const { return position + rotation * (point * scale); }
  Frame Inverted() const;
  Mat4 Matrix() const { return Compose(position, rotation, Vec3(scale)); }
};

/// For each node, its frame within its parent.
using Pose = std::vector<Frame>;

enum class NodeKind { plain, joint, collision };

struct Node {
  std::string name;
  int parent = -1;
  /// In the model's space.
  Frame rest;
  NodeKind kind = NodeKind::plain;
};

/// Three joints that bend to bring `tip`, which is `end` or a socket on it, to a target.
struct Limb {
  int upper, lower, end, tip;
  /// The way that the middle joint points when the limb bends from rest.
  Vec3 bend;
};

struct Influence {
  int node = 0;
  float weight = 0;
};

struct Corner {
  Vec3 position{0};
  float light = 1;
  std::array<Influence, 4> influences;
};

enum class Finish { opaque, emissive, glass };

/// A flat polygon in the model's space.
struct Face {
  std::vector<Corner> corners;
  /// Linear, with alpha.
  Vec4 color{1};
  Finish finish = Finish::opaque;
  bool takesAmbient = true;
  int node = 0;

  Vec3 Normal() const;
  Vec3 Center() const;
  Vec4 ColorAt(int corner) const { return {Vec3(color) * corners[corner].light, color.a}; }
  std::vector<std::array<int, 3>> Triangles() const;
};

struct Clip {
  std::string name;
  float length = 1;
  /// Evenly spaced, from the start to the very end.
  std::vector<Pose> samples;
  /// Whether it loops, and its events.
  Json extras;
};

/// A coarser form of the faces of node 0, which the game draws from `distance` on.
struct DetailLevel {
  float distance = 0;
  std::vector<Face> faces;
};

/// A built model. Node 0 is the model itself, and a parent comes before its children.
struct Figure {
  std::vector<Node> nodes{Node{}};
  std::vector<Limb> limbs;
  std::vector<Face> faces;
  std::vector<Clip> clips;
  /// From near to far.
  std::vector<DetailLevel> levels;

  /// -1 when there is none.
  int FindNode(std::string_view name) const;
  int NodeNamed(std::string_view name) const;
  bool Drawn(const Face& face) const { return nodes[face.node].kind != NodeKind::collision; }
  bool HasSkeleton() const;
  int TriangleCount() const;

  Pose RestPose() const;
  /// The frame of a node in the model's space.
  Frame Locate(const Pose& pose, int node) const;
  /// The faces that are drawn, moved into a pose.
  std::vector<Face> Posed(const Pose& pose) const;
};

/// Swaps the endings "_L" and "_R".
std::string OtherSide(std::string name);

inline Vec3 Mirrored(Vec3 point) { return {-point.x, point.y, point.z}; }
inline Quat Mirrored(Quat turn) { return {turn.w, turn.x, -turn.y, -turn.z}; }

Bounds BoundsOf(const std::vector<Face>& faces);

}  // namespace df::Modelling
