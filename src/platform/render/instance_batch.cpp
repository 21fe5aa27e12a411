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

void InstanceBatch::CullAhead(const View& view) {
  culled.instances.clear();
  culled.runs.clear();
  const float ownReach = view.ReachOf(GetObject().Layer(), cullDistance);
  for (const Cell& cell : cells) {
    const float reach = std::min(ownReach, kinds[cell.kind].back().distance * view.detail);
    if (view.DistanceTo(cell.bounds) < reach && view.frustum.Touches(cell.bounds)) Cull(cell, reach, view);
  }
  culledFor = &view;
}

void InstanceBatch::Submit(DrawList& list) {
  if (std::exchange(culledFor, nullptr) != &list.GetView()) CullAhead(list.GetView());
  std::size_t begin = 0;
  for (const Culled::Run& run : culled.runs) {
    std::vector<MeshInstance>& drawn = list.InstancesOf(run.level->mesh);
    drawn.insert(drawn.end(), culled.instances.begin() + static_cast<std::ptrdiff_t>(begin),
                 culled.instances.begin() + static_cast<std::ptrdiff_t>(run.end));
    begin = run.end;
  }
  culledFor = nullptr;
}

void InstanceBatch::Cull(const Cell& cell, float reach, const View& view) {
  float from = 0;
  for (const MeshLevel& level : kinds[cell.kind]) {
    const float to = std::min(reach, level.distance * view.detail);
    const std::size_t first = culled.instances.size();
    for (const Placed& placed : cell.placed) {
      const float squared = SquaredLength(placed.center - view.eye);
      if (squared < from * from || squared >= to * to || !view.frustum.Touches(placed.center, placed.radius)) continue;
      MeshInstance& instance = culled.instances.emplace_back(placed.instance);
      instance.snow = collectsSnow ? 1 : 0;
      const float size = (1 - std::sqrt(squared) / reach) / kShrinkingShare;
      if (size < 1) instance.Scale(size);
    }
    if (culled.instances.size() > first) culled.runs.push_back({&level, culled.instances.size()});
    from = to;
  }
}

}  // namespace df
