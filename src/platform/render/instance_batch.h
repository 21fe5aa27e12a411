#pragma once

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/mesh_renderer.h"

namespace df {

/// Draws thousands of trees or props that have no objects of their own, with one draw call for each mesh in sight.
/// They are culled cell by cell, get coarser with distance, and shrink away just before the distance at which they
/// would be cut off: that of their last level, of the object's layer, or `cullDistance`.
class InstanceBatch final : public Renderer {
 public:
  /// The levels of one kind of thing, from near to far.
  using Kind = std::vector<MeshLevel>;

  /// Placed in the object's space.
  struct Instance {
    int kind = 0;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1};
    ColorBytes tint;
  };

  static void Describe(Type<InstanceBatch>& type) { type.Base<Renderer>(); }

  void SetKinds(std::vector<Kind> newKinds);
  void SetInstances(std::vector<Instance> newInstances);
  const std::vector<Instance>& Instances() const { return instances; }

 private:
  /// The instances of one kind in one square of ground. Their balls are kept apart from what is drawn, as each view
  /// reads every ball and copies only the instances it sees.
  struct Cell {
    int kind = 0;
    Bounds bounds;
    std::vector<Vec4> balls;  // centre and radius
    std::vector<MeshInstance> placed;
  };

  Bounds ComputeBounds() override;
  void Submit(DrawList& list) override;
  void SubmitCell(const Cell& cell, float reach, DrawList& list) const;

  std::vector<Kind> kinds;
  std::vector<Instance> instances;
  std::vector<Cell> cells;
};

}  // namespace df
