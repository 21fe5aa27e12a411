#include "platform/physics/tree_layout.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

namespace df {
namespace {

/// Groups of this many leaves or fewer are joined pair by pair, as Bullet does by default.
constexpr int kJoinFrom = 128;

constexpr float kNever = std::numeric_limits<float>::infinity();

/// What it costs to join two volumes: the volume of the box around both and the sum of its edges, as Bullet reckons.
float JoinCost(const btDbvtVolume& a, const btDbvtVolume& b) {
  btDbvtVolume both;
  Merge(a, b, both);
  const btVector3 edges = both.Lengths();
  return edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
}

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
  /// lost their partner are searched again.
  void JoinUp(btDbvtNode** nodes, int count) {
    if (count < 2) return;
    const int size = count;
    costs.assign(static_cast<std::size_t>(size * size), kNever);
    names.resize(size);
    std::iota(names.begin(), names.end(), 0);
    partners.assign(size, {});
    const auto cost = [&](int a, int b) -> float& { return costs[names[a] * size + names[b]]; };
    for (int a = 0; a < size; ++a) {
      for (int b = a + 1; b < size; ++b) cost(a, b) = cost(b, a) = JoinCost(nodes[a]->volume, nodes[b]->volume);
    }
    const auto search = [&](int a) {
      Partner best;
      for (int b = a + 1; b < count; ++b) {
        if (cost(a, b) < best.cost) best = {cost(a, b), b};
      }
      partners[a] = best;
    };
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
      names[second] = names[last];
      partners[second] = partners[last];
      --count;
      for (int b = 0; b < count; ++b) {
        if (b != first) cost(first, b) = cost(b, first) = JoinCost(node->volume, nodes[b]->volume);
      }
      for (int a = 0; a + 1 < count; ++a) {
        Partner& best = partners[a];
        if (a == first || a == second || best.at == first || best.at == second || best.at == last) {
          search(a);
          continue;
        }
        for (const int b : {first, second}) {
          if (b <= a || b >= count) continue;
          const float each = cost(a, b);
          if (each < best.cost || (each == best.cost && b < best.at)) best = {each, b};
        }
      }
    }
  }

  btDbvt& tree;
  std::vector<btDbvtNode*> leaves;
  std::vector<btDbvtNode*> branches;
  std::vector<float> costs;  // between the nodes of a group, by the places they had when it began
  std::vector<int> names;    // each node's place when its group began, or that of the first of its parts
  std::vector<Partner> partners;
};

}  // namespace

void LayOutTopDown(btDbvt& tree) {
  if (!tree.m_root || tree.m_root->isleaf()) return;
  Layout(tree).Run();
}

}  // namespace df
