#include "platform/render/instance_batch.h"

#include <numeric>
#include <unordered_map>

#include "platform/core/workers.h"

namespace df {
namespace {

constexpr float kCellSize = 64;
constexpr float kShrinkingShare = 0.08f;  // of the reach
constexpr int kPieceSize = 1024;          // instances to a piece of work for the workers
constexpr int kHelpers = 4;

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
  const int count = static_cast<int>(instances.size());
  std::vector<bool> drawn(count);
  for (int i = 0; i < count; ++i) drawn[i] = !kinds.at(instances[i].kind).empty();

  // A forest is thousands of instances. Their matrices and squares are worked out side by side; then each goes to
  // the cell of its kind and square, in the order of the list, and the cells are filled side by side too.
  using Key = std::array<int, 3>;  // the kind, then the square
  std::vector<Mat4> matrices(count);
  std::vector<Key> keys(count);
  Workers::Spread::Now(
      (count + kPieceSize - 1) / kPieceSize,
      [&](int piece) {
        for (int i = piece * kPieceSize; i < std::min(count, (piece + 1) * kPieceSize); ++i) {
          if (!drawn[i]) continue;
          const Instance& instance = instances[i];
          const Mat4& matrix = matrices[i] = toWorld * Compose(instance.position, instance.rotation, instance.scale);
          keys[i] = {instance.kind, FloorToInt(matrix[3].x / kCellSize), FloorToInt(matrix[3].z / kCellSize)};
        }
      },
      kHelpers);

  // The cells as they are first met, then in the order they sort in.
  const auto hash = [](const Key& key) {
    const auto bits = [](int value) { return static_cast<std::size_t>(static_cast<std::uint32_t>(value)); };
    return (bits(key[0]) * 73856093) ^ (bits(key[1]) * 19349663) ^ (bits(key[2]) * 83492791);
  };
  std::unordered_map<Key, int, decltype(hash)> groupOf(64, hash);
  std::vector<Key> groupKeys;
  std::vector<int> groups(count, -1);
  for (int i = 0, last = -1; i < count; ++i) {
    if (!drawn[i]) continue;
    if (last >= 0 && keys[i] == keys[last]) {
      groups[i] = groups[last];
    } else {
      const auto [found, isNew] = groupOf.try_emplace(keys[i], static_cast<int>(groupKeys.size()));
      if (isNew) groupKeys.push_back(keys[i]);
      groups[i] = found->second;
    }
    last = i;
  }
  std::vector<int> sortedGroups(groupKeys.size());
  std::iota(sortedGroups.begin(), sortedGroups.end(), 0);
  std::ranges::sort(sortedGroups, {}, [&](int group) { return groupKeys[group]; });
  std::vector<int> rank(groupKeys.size());
  cells.clear();
  cells.reserve(groupKeys.size());
  for (const int group : sortedGroups) {
    rank[group] = static_cast<int>(cells.size());
    cells.push_back(Cell{.kind = groupKeys[group][0]});
  }
  std::vector<int> ends(cells.size() + 1);
  for (int i = 0; i < count; ++i) {
    if (groups[i] >= 0) ++ends[rank[groups[i]] + 1];
  }
  std::partial_sum(ends.begin(), ends.end(), ends.begin());
  std::vector<int> order(ends.back());
  std::vector<int> filled(ends.begin(), ends.end() - 1);
  for (int i = 0; i < count; ++i) {
    if (groups[i] >= 0) order[filled[rank[groups[i]]]++] = i;
  }

  const int cellCount = static_cast<int>(cells.size());
  const int cellPieces = std::clamp(count / kPieceSize, 1, std::max(cellCount, 1));
  Workers::Spread::Now(
      cellPieces,
      [&](int piece) {
        for (int at = piece * cellCount / cellPieces; at < (piece + 1) * cellCount / cellPieces; ++at) {
          Cell& cell = cells[at];
          const Bounds& meshBounds = kinds[cell.kind].front().mesh->bounds;
          cell.balls.reserve(ends[at + 1] - ends[at]);
          cell.placed.reserve(ends[at + 1] - ends[at]);
          for (int slot = ends[at]; slot < ends[at + 1]; ++slot) {
            const Mat4& matrix = matrices[order[slot]];
            const Bounds box = meshBounds.Transformed(matrix);
            cell.bounds.Add(box);
            cell.balls.emplace_back(box.Center(), Length(box.Size()) / 2);
            cell.placed.push_back({MeshInstance::RowsOf(matrix), instances[order[slot]].tint});
          }
        }
      },
      kHelpers);
  Bounds all;
  for (const Cell& cell : cells) all.Add(cell.bounds);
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
