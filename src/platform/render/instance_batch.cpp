#include "platform/render/instance_batch.h"

#include "platform/core/workers.h"

namespace df {
namespace {

constexpr float kCellSize = 64;
constexpr float kShrinkingShare = 0.08f;  // of the reach
// Culling a few thousand instances on another thread is worth waking it for; at most three help, as the machine's
// graphics driver wants threads too.
constexpr std::size_t kPlacedPerShare = 2048;
constexpr std::size_t kMostShares = 4;
constexpr int kHelpers = 3;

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
  seen.clear();
  std::size_t count = 0;
  for (const Cell& cell : cells) {
    const float reach = std::min(ownReach, kinds[cell.kind].back().distance * view.detail);
    if (view.DistanceTo(cell.bounds) < reach && view.frustum.Touches(cell.bounds)) {
      seen.push_back({&cell, reach});
      count += cell.placed.size();
    }
  }

  // Shares of about as many instances each are culled side by side, and what they leave is added in the order of the
  // cells, as if one thread had gone through them.
  const auto shares = static_cast<int>(std::clamp<std::size_t>(count / kPlacedPerShare, 1, kMostShares));
  culled.resize(shares);
  std::vector<std::size_t> firsts{0};  // the first seen cell of each share, and the end
  for (std::size_t i = 0, sum = 0; i < seen.size(); ++i) {
    sum += seen[i].cell->placed.size();
    if (std::ssize(firsts) < shares && sum * shares >= count * firsts.size()) firsts.push_back(i + 1);
  }
  firsts.resize(shares, seen.size());
  firsts.push_back(seen.size());
  const auto cullShare = [&](int share) {
    culled[share].instances.clear();
    culled[share].runs.clear();
    for (std::size_t i = firsts[share]; i < firsts[share + 1]; ++i) Cull(seen[i], view, culled[share]);
  };
  if (shares == 1) {
    cullShare(0);
  } else {
    Workers::Spread::Now(shares, cullShare, kHelpers);
  }

  for (const Culled& share : culled) {
    std::size_t begin = 0;
    for (const Culled::Run& run : share.runs) {
      std::vector<MeshInstance>& drawn = list.InstancesOf(run.level->mesh);
      drawn.insert(drawn.end(), share.instances.begin() + static_cast<std::ptrdiff_t>(begin),
                   share.instances.begin() + static_cast<std::ptrdiff_t>(run.end));
      begin = run.end;
    }
  }
}

void InstanceBatch::Cull(const Seen& seen, const View& view, Culled& culled) const {
  const Cell& cell = *seen.cell;
  float from = 0;
  for (const MeshLevel& level : kinds[cell.kind]) {
    const float to = std::min(seen.reach, level.distance * view.detail);
    const std::size_t first = culled.instances.size();
    for (const Placed& placed : cell.placed) {
      const float squared = SquaredLength(placed.center - view.eye);
      if (squared < from * from || squared >= to * to || !view.frustum.Touches(placed.center, placed.radius)) continue;
      MeshInstance& instance = culled.instances.emplace_back(placed.instance);
      instance.snow = collectsSnow ? 1 : 0;
      const float size = (1 - std::sqrt(squared) / seen.reach) / kShrinkingShare;
      if (size < 1) instance.Scale(size);
    }
    if (culled.instances.size() > first) culled.runs.push_back({&level, culled.instances.size()});
    from = to;
  }
}

}  // namespace df
