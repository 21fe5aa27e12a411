#pragma once

#include <memory>

#include "platform/core/data_asset.h"
#include "platform/physics/height_field_collider.h"
#include "platform/render/instance_batch.h"
#include "platform/terrain/terrain_data.h"

namespace df {

/// The kinds of trees and details that terrains' instances refer to by their place in these lists.
struct Vegetation final : DataAsset {
  struct Level {
    static void Describe(Type<Level>& type);

    ModelRef model;
    float distance = 0;  ///< how far away it is still used
  };

  struct Prototype {
    static void Describe(Type<Prototype>& type);

    std::string name;
    std::vector<Level> levels;
    float trunkRadius = 0;  ///< at a scale of 1; with 0, nothing collides with it
    float trunkHeight = 0;
  };

  static void Describe(Type<Vegetation>& type);

  std::vector<Prototype> trees;
  std::vector<Prototype> details;
  int treeLayer = 0;
};

/// A square of land from a baked "file", with its object at its lowest south-west corner. When it wakes it gives its
/// object a `HeightFieldCollider` for the ground and the trunks, and a tagged child for each surface of its roads. If
/// the peer has a window its meshes follow from a worker.
///
/// An "impostor" is the same land for the far distance: coarse, and with nothing to collide with.
class Terrain final : public Component {
 public:
  static void Describe(Type<Terrain>& type);

  /// All that it will show is there.
  bool Ready() const { return ready; }

  Vec3 Size() const { return size; }
  const std::vector<TreeInstance>& Trees() const { return trees; }
  Vec3 WorldPositionOf(const TreeInstance& tree) const { return Position() + tree.position * size; }

  /// Replaces the trees and their trunks. One of an unknown prototype keeps its place in the list and shows nothing.
  void SetTrees(std::vector<TreeInstance> newTrees);

  /// Shows or hides the ground, the trees and everything else below the object. What collides stays.
  void SetDrawn(bool drawn);

  /// Reads the file again, after a new bake.
  void Reload();

 private:
  struct Visuals;
  struct Road;

  void OnWake() override { Reload(); }
  static std::vector<Road> BuildRoads(const TerrainData& data);
  void AddRoads(const std::vector<Road>& roads);
  void Show(const Visuals& visuals);
  Object& AddPart(std::string name, int layer);
  std::vector<InstanceBatch::Instance> Place(const std::vector<TreeInstance>& instances, std::size_t kinds) const;

  std::string file;
  const Vegetation* vegetation = nullptr;
  bool impostor = false;

  Vec3 size;
  std::vector<TreeInstance> trees;
  std::vector<Ref<Object>> parts;
  Ref<HeightFieldCollider> collider;
  Ref<InstanceBatch> treeBatch;
  bool ready = false;
};

}  // namespace df
