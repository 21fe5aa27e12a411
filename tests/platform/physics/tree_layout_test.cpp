#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/tree_layout.h"

namespace df {
namespace {

/// Whether two trees have the same branches with the same volumes and the same leaves in the same places, and whether
/// each node of the second knows its parent.
testing::AssertionResult SameTree(const btDbvtNode* a, const btDbvtNode* b, const btDbvtNode* parent) {
  if (a->isleaf() != b->isleaf()) return testing::AssertionFailure() << "a leaf against a branch";
  if (b->parent != parent) return testing::AssertionFailure() << "a node that does not know its parent";
  if (!(a->volume.Mins() == b->volume.Mins() && a->volume.Maxs() == b->volume.Maxs()))
    return testing::AssertionFailure() << "volumes differ";
  if (a->isleaf())
    return a->data == b->data ? testing::AssertionSuccess() : testing::AssertionFailure() << "leaves differ";
  for (int i = 0; i < 2; ++i) {
    if (auto same = SameTree(a->childs[i], b->childs[i], b); !same) return same;
  }
  return testing::AssertionSuccess();
}

// Bullet's own layout is the measure: trees grown alike and laid out each way must match node for node, whatever
// the boxes (ties of cost and of place are where an order of search would show), and go on matching as they change.
TEST(TreeLayoutTest, LaysATreeOutAsBulletDoes) {
  enum class Boxes { kScattered, kOnAGrid, kAllAlike, kFlat };
  const std::pair<Boxes, int> cases[]{{Boxes::kScattered, 2},   {Boxes::kScattered, 3},    {Boxes::kScattered, 128},
                                      {Boxes::kScattered, 129}, {Boxes::kScattered, 2500}, {Boxes::kOnAGrid, 700},
                                      {Boxes::kOnAGrid, 130},   {Boxes::kAllAlike, 300},   {Boxes::kFlat, 900}};
  std::mt19937 random(7);
  for (const auto& [kind, count] : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", " << count << " boxes");
    const auto draw = [&, kind = kind] {
      std::uniform_real_distribution<float> place(-300, 300), size(0.1f, 8);
      std::uniform_int_distribution<int> cell(-6, 6), cells(1, 2);
      btVector3 min, extent;
      switch (kind) {
        case Boxes::kScattered:
          min = {place(random), place(random) / 10, place(random)};
          extent = {size(random), size(random), size(random)};
          break;
        case Boxes::kOnAGrid:
          min = btVector3(cell(random), 0, cell(random)) * 4;
          extent = btVector3(cells(random), 1, cells(random)) * 4;
          break;
        case Boxes::kAllAlike:
          min = {1, 2, 3};
          extent = {1, 1, 1};
          break;
        case Boxes::kFlat:
          min = {place(random), 0, place(random)};
          extent = {size(random), 0, size(random)};
          break;
      }
      return btDbvtVolume::FromMM(min, min + extent);
    };
    btDbvt theirs, ours;
    std::vector<std::pair<btDbvtNode*, btDbvtNode*>> leaves;
    const auto add = [&] {
      const btDbvtVolume volume = draw();
      void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(leaves.size() + 1));
      leaves.emplace_back(theirs.insert(volume, data), ours.insert(volume, data));
    };
    for (int i = 0; i < count; ++i) add();
    for (int round = 0; round < 3; ++round) {
      theirs.optimizeTopDown();
      LayOutTopDown(ours);
      ASSERT_TRUE(SameTree(theirs.m_root, ours.m_root, nullptr)) << "round " << round;
      // Some move, some go and some come, as in play.
      for (int i = 0; i < count / 4; ++i) {
        const std::size_t at = random() % leaves.size();
        if (!leaves[at].first) continue;
        if (at % 3 == 0 && leaves.size() > 2) {
          theirs.remove(std::exchange(leaves[at].first, nullptr));
          ours.remove(std::exchange(leaves[at].second, nullptr));
          continue;
        }
        btDbvtVolume moved = draw();
        theirs.update(leaves[at].first, moved);
        ours.update(leaves[at].second, moved);
      }
      for (int i = 0; i < count / 4; ++i) add();
    }
  }
}

}  // namespace
}  // namespace df
