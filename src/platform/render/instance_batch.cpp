#include "platform/render/instance_batch.h"

namespace df {
namespace {

constexpr float kCellSize = 64;
constexpr float kShrinkingShare = 0.08f;  // of the reach

}  // namespace

REGISTER_COMPONENT(InstanceBatch);

void InstanceBatch::SetKinds(std::vector<Kind> newKinds) {
  kinds = std::move(newKinds);
  BoundsChanged();
}

void InstanceBatch::SetInstances(std::vector<Instance> newInstances) {
  instances = std::move(newInstances);
  BoundsChanged();
}

Bounds InstanceBatch::ComputeBounds() {
  const Mat4 toWorld = GetObject().WorldMatrix();
  std::map<std::array<int, 3>, Cell> sorted;
  for (const Instance& instance : instances) {
    const Kind& kind = kinds.at(instance.kind);
    if (kind.empty()) continue;
    const Mat4 matrix = toWorld * Compose(instance.position, instance.rotation, instance.scale);
    const Bounds box = kind.front().mesh->bounds.Transformed(matrix);
    Cell& cell = sorted[{instance.kind, FloorToInt(matrix[3].x / kCellSize), FloorToInt(matrix[3].z / kCellSize)}];
    cell.kind = instance.kind;
    cell.bounds.Add(box);
    cell.placed.push_back({box.Center(), Length(box.Size()) / 2, {MeshInstance::RowsOf(matrix), instance.tint}});
  }

  Bounds all;
  cells.clear();
  for (auto& [key, cell] : sorted) {
    all.Add(cell.bounds);
    cells.push_back(std::move(cell));
  }
  return all;
}

void InstanceBatch::Submit(DrawList& list) {
  const View& view = list.GetView();
  const float ownReach = view.ReachOf(GetObject().Layer(), cullDistance);
  for (const Cell& cell : cells) {
    const float reach = std::min(ownReach, kinds[cell.kind].back().distance * view.detail);
    if (view.DistanceTo(cell.bounds) < reach && view.frustum.Touches(cell.bounds)) SubmitCell(cell, reach, list);
  }
}

void InstanceBatch::SubmitCell(const Cell& cell, float reach, DrawList& list) const {
  const View& view = list.GetView();
  float from = 0;
  for (const MeshLevel& level : kinds[cell.kind]) {
    const float to = std::min(reach, level.distance * view.detail);
    std::vector<MeshInstance>* drawn = nullptr;
    for (const Placed& placed : cell.placed) {
      const float squared = SquaredLength(placed.center - view.eye);
      if (squared < from * from || squared >= to * to || !view.frustum.Touches(placed.center, placed.radius)) continue;
      if (!drawn) drawn = &list.InstancesOf(level.mesh);
      MeshInstance& instance = drawn->emplace_back(placed.instance);
      instance.snow = collectsSnow ? 1 : 0;
      const float size = (1 - std::sqrt(squared) / reach) / kShrinkingShare;
      if (size < 1) instance.Scale(size);
    }
    from = to;
  }
}

}  // namespace df
