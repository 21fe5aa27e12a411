#include "platform/physics/tree_layout.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

namespace df {
namespace {

/// Groups of this many leaves or fewer are joined pair by pair, as Bullet does by default.
constexpr int kJoinFrom = 128;

constexpr float kNever = std::numeric_limits<float>::infinity();

class Layout {
 public:
  explicit Layout(btDbvt& tree) : tree(tree) {}

  void Run() {
    Gather();
    tree.m_root = Split(leaves.data(), static_cast<int>(leaves.size()));
    tree.m_root->parent = nullptr;
  }

 private:
  struct Partner {
    float cost = kNever;
    int at = -1;
  };

  /// The leaves in the order of the tree, first child first, and the branches to be used again.
  void Gather() {
    std::vector<btDbvtNode*> pending{tree.m_root};
    while (!pending.empty()) {
      btDbvtNode* node = pending.back();
      pending.pop_back();
      if (node->isleaf()) {
        leaves.push_back(node);
        continue;
      }
      branches.push_back(node);
      pending.push_back(node->childs[1]);
      pending.push_back(node->childs[0]);
    }
  }

  btDbvtNode* Branch(btDbvtNode* first, btDbvtNode* second) {
    btDbvtNode* node = branches.back();
    branches.pop_back();
    node->childs[0] = first;
    node->childs[1] = second;
    first->parent = second->parent = node;
    return node;
  }

  /// Halves a group about the middle of its box, across the axis that parts it most evenly, keeping the order within
  /// each half that Bullet's exchanges leave.
  btDbvtNode* Split(btDbvtNode** nodes, int count) {
    if (count <= kJoinFrom) {
      JoinUp(nodes, count);
      return nodes[0];
    }
    btDbvtVolume volume = nodes[0]->volume;
    for (int i = 1; i < count; ++i) Merge(volume, nodes[i]->volume, volume);
    const btVector3 middle = volume.Center();
    int sides[3][2]{};
    for (int i = 0; i < count; ++i) {
      const btVector3 offset = nodes[i]->volume.Center() - middle;
      for (int axis = 0; axis < 3; ++axis) ++sides[axis][offset[axis] > 0 ? 1 : 0];
    }
    int across = -1, evenness = count;
    for (int axis = 0; axis < 3; ++axis) {
      if (sides[axis][0] == 0 || sides[axis][1] == 0) continue;
      const int uneven = std::abs(sides[axis][0] - sides[axis][1]);
      if (uneven < evenness) {
        across = axis;
        evenness = uneven;
      }
    }
    int parting = count / 2 + 1;
    if (across >= 0) {
      const auto below = [&](const btDbvtNode* node) { return node->volume.Center()[across] - middle[across] <= 0; };
      int begin = 0, end = count;
      for (;;) {
        while (begin != end && below(nodes[begin])) ++begin;
        if (begin == end) break;
        while (begin != end && !below(nodes[end - 1])) --end;
        if (begin == end) break;
        std::swap(nodes[begin++], nodes[--end]);
      }
      parting = begin;
    }
    btDbvtNode* first = Split(nodes, parting);
    btDbvtNode* second = Split(nodes + parting, count - parting);
    btDbvtNode* node = Branch(first, second);
    node->volume = volume;
    return node;
  }

  /// Joins the cheapest pair of the group, the first such pair in order if several cost the same, until one node is
  /// left at the front. Each node keeps its cheapest partner among those after it, so after a join only the rows that
  /// lost their partner are searched again; the costs are kept by place and worked out a row at a time from the
  /// volumes laid side by side.
  void JoinUp(btDbvtNode** nodes, int count) {
    if (count < 2) return;
    const int size = count;
    for (int axis = 0; axis < 3; ++axis) {
      lows[axis].resize(size);
      highs[axis].resize(size);
    }
    for (int a = 0; a < size; ++a) Place(a, nodes[a]->volume);
    costs.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    partners.assign(size, {});
    const auto row = [&](int a) { return costs.data() + static_cast<std::ptrdiff_t>(a) * size; };
    const auto search = [&](int a) {
      Partner best;
      const float* costOf = row(a);
      for (int b = a + 1; b < count; ++b) {
        if (costOf[b] < best.cost) best = {costOf[b], b};
      }
      partners[a] = best;
    };
    for (int a = 0; a < size; ++a) Costs(a, count, row(a));
    for (int a = 0; a < size; ++a) search(a);
    while (count > 1) {
      int first = -1;
      float least = kNever;
      for (int a = 0; a + 1 < count; ++a) {
        if (partners[a].cost < least) least = partners[first = a].cost;
      }
      if (first < 0) partners[first = 0] = {kNever, 1};  // nothing finite to go by: Bullet itself would fail here
      const int second = partners[first].at, last = count - 1;
      btDbvtNode* node = Branch(nodes[first], nodes[second]);
      Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
      nodes[first] = node;
      nodes[second] = nodes[last];
      --count;
      if (second != last) {
        Place(second, nodes[second]->volume);
        std::copy_n(row(last), count, row(second));
        for (int a = 0; a < count; ++a) row(a)[second] = row(a)[last];
        partners[second] = partners[last];
      }
      Place(first, node->volume);
      Costs(first, count, row(first));
      for (int b = 0; b < count; ++b) row(b)[first] = row(first)[b];
      for (int a = 0; a + 1 < count; ++a) {
        Partner& best = partners[a];
        if (a == first || a == second || best.at == first || best.at == second || (best.at == last && second < a)) {
          search(a);
          continue;
        }
        // The last node costs the same where it has moved to, and nothing before that place cost as little.
        if (best.at == last) best.at = second;
        for (const int b : {first, second}) {
          if (b <= a || b >= count) continue;
          const float each = row(a)[b];
          if (each < best.cost || (each == best.cost && b < best.at)) best = {each, b};
        }
      }
    }
  }

  void Place(int at, const btDbvtVolume& volume) {
    for (int axis = 0; axis < 3; ++axis) {
      lows[axis][at] = volume.Mins()[axis];
      highs[axis][at] = volume.Maxs()[axis];
    }
  }

  /// What it would cost to join the node at `at` with each of the first `count`: the volume of the box around both
  /// and the sum of its edges, as Bullet reckons it.
  void Costs(int at, int count, float* out) const {
    const float lowX = lows[0][at], lowY = lows[1][at], lowZ = lows[2][at];
    const float highX = highs[0][at], highY = highs[1][at], highZ = highs[2][at];
    const float *lowsX = lows[0].data(), *lowsY = lows[1].data(), *lowsZ = lows[2].data();
    const float *highsX = highs[0].data(), *highsY = highs[1].data(), *highsZ = highs[2].data();
    for (int b = 0; b < count; ++b) {
      const float x = std::max(highX, highsX[b]) - std::min(lowX, lowsX[b]);
      const float y = std::max(highY, highsY[b]) - std::min(lowY, lowsY[b]);
      const float z = std::max(highZ, highsZ[b]) - std::min(lowZ, lowsZ[b]);
      out[b] = x * y * z + x + y + z;
    }
  }

  btDbvt& tree;
  std::vector<btDbvtNode*> leaves;
  std::vector<btDbvtNode*> branches;
  std::array<std::vector<float>, 3> lows, highs;  // of the volumes of a group, by place
  std::vector<float> costs;                       // between the nodes of a group, by place
  std::vector<Partner> partners;
};

}  // namespace

void LayOutTopDown(btDbvt& tree) {
  if (!tree.m_root || tree.m_root->isleaf()) return;
  Layout(tree).Run();
}

}  // namespace df
