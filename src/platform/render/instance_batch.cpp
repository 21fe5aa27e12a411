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
  struct Sorted {
    std::array<int, 3> key;  // the kind, then the square
    Mat4 matrix;
    const Instance* instance;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(instances.size());
  for (const Instance& instance : instances) {
    if (kinds.at(instance.kind).empty()) continue;
    const Mat4 matrix = toWorld * Compose(instance.position, instance.rotation, instance.scale);
    sorted.push_back(
        {{instance.kind, FloorToInt(matrix[3].x / kCellSize), FloorToInt(matrix[3].z / kCellSize)}, matrix, &instance});
  }
  // A forest is thousands of instances: sorting them once is far quicker than filing each in a tree of cells.
  std::ranges::stable_sort(sorted, {}, &Sorted::key);

  Bounds all;
  cells.clear();
  for (auto from = sorted.begin(); from != sorted.end();) {
    const auto to = std::find_if(from, sorted.end(), [&](const Sorted& one) { return one.key != from->key; });
    Cell& cell = cells.emplace_back(Cell{.kind = from->instance->kind});
    cell.balls.reserve(to - from);
    cell.placed.reserve(to - from);
    for (; from != to; ++from) {
      const Bounds box = kinds[cell.kind].front().mesh->bounds.Transformed(from->matrix);
      cell.bounds.Add(box);
      cell.balls.emplace_back(box.Center(), Length(box.Size()) / 2);
      cell.placed.push_back({MeshInstance::RowsOf(from->matrix), from->instance->tint});
    }
    all.Add(cell.bounds);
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
  const Kind& levels = kinds[cell.kind];
  // Each level takes the copies from where the one before ends up to its own distance, in the order they were placed.
  // The level of each copy in sight is found in one pass over the balls; then each level takes its own.
  thread_local std::vector<std::pair<int, float>> chosen;  // the level and the squared distance of each copy
  thread_local std::vector<float> ends;
  thread_local std::vector<std::size_t> counts;
  chosen.assign(cell.balls.size(), {-1, 0.f});
  ends.assign(levels.size(), 0.f);
  counts.assign(levels.size(), 0);
  float from = 0;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    from = ends[level] = std::max(from, std::min(reach, levels[level].distance * view.detail));
  }
  for (std::size_t i = 0; i < cell.balls.size(); ++i) {
    const Vec4& ball = cell.balls[i];
    const float squared = SquaredLength(Vec3(ball) - view.eye);
    const auto level = std::ranges::find_if(ends, [&](float end) { return squared < end * end; }) - ends.begin();
    if (level == std::ssize(ends) || !view.frustum.Touches(Vec3(ball), ball.w)) continue;
    chosen[i] = {static_cast<int>(level), squared};
    ++counts[level];
  }
  for (std::size_t level = 0; level < levels.size(); ++level) {
    if (counts[level] == 0) continue;
    std::vector<MeshInstance>& drawn = list.InstancesOf(levels[level].mesh);
    if (drawn.capacity() < drawn.size() + counts[level]) {
      drawn.reserve(std::max(drawn.size() + counts[level], drawn.capacity() * 2));
    }
    for (std::size_t i = 0; i < cell.placed.size(); ++i) {
      if (chosen[i].first != static_cast<int>(level)) continue;
      MeshInstance& instance = drawn.emplace_back(cell.placed[i]);
      instance.snow = collectsSnow ? 1 : 0;
      const float size = (1 - std::sqrt(chosen[i].second) / reach) / kShrinkingShare;
      if (size < 1) instance.Scale(size);
    }
  }
}

}  // namespace df
