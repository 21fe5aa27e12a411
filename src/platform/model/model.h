#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/model/asset.h"
#include "platform/model/clip.h"
#include "platform/model/mesh.h"

namespace df {

/// What a file "models/<name>.glb" holds, turned into game space (X negated, winding flipped). It may be only a
/// skeleton and clips.
struct Model {
  static constexpr std::string_view kFolder = "models/";
  static constexpr std::string_view kExtension = ".glb";
  static constexpr int kMaxJoints = 64;

  /// A coarser form of a node's mesh, drawn from `distance` on, which the quality level and the LOD bias scale. The
  /// file holds it as a node of its own, named after the other with "_LOD" and its number, with the distance in its
  /// extras.
  struct Level {
    std::shared_ptr<const Mesh> mesh;
    float distance = 0;
  };

  struct Node {
    std::string name;
    int parent = -1;  ///< always before its children; -1 at the top
    Vec3 position;
    Quat rotation;
    Vec3 scale{1};
    std::shared_ptr<const Mesh> mesh;
    int skin = -1;
    std::vector<Level> levels;  ///< from near to far
    bool isLevel = false;       ///< of another node, and never drawn by itself

    /// A node named "Collision" or "Collision_<Tag>" is for physics and never drawn.
    bool IsCollision() const;
    std::string CollisionTag() const;
    bool IsDrawn() const { return mesh && !IsCollision() && !isLevel; }
    /// Its own mesh, or the coarsest of its levels that begins at or before `distance`.
    const std::shared_ptr<const Mesh>& MeshAt(float distance) const;
  };

  struct Skin {
    std::vector<int> joints;         ///< nodes
    std::vector<Mat4> inverseBinds;  ///< from the mesh's space to each joint's
    /// How far any vertex of its meshes lies from the joints that move it, at rest. However the bones turn, the
    /// meshes stay within this of a box around the joints.
    float reach = 0;
  };

  std::vector<Node> nodes;
  std::vector<Skin> skins;
  std::vector<Clip> clips;

  /// Everything that is drawn, at rest, as one mesh in the model's space. Never null; it may be empty.
  std::shared_ptr<const Mesh> whole;

  /// The shared copy of the model with that name, such as "trees/spruce". Any thread may ask. A missing or damaged
  /// file raises a `DataError` that names it.
  static std::shared_ptr<const Model> Load(const std::string& name);

  /// Reads the bytes of a binary glTF file; `source` names it in errors.
  static Model Decode(std::string_view bytes, std::string_view source);

  /// The index of the first node with that name, or -1.
  int FindNode(std::string_view name) const;
  const Clip* FindClip(std::string_view name) const;

  /// From a node's space to the model's, at rest.
  Mat4 RestMatrix(int node) const;
};

using ModelRef = AssetRef<Model>;

}  // namespace df
