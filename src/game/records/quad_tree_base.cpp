/*
 * Sorts components into nested quarters of a plane so that a search can skip the quarters its area
 * does not touch. Insert passes a component down from the root to the smallest node that takes it,
 * splitting on the way; searches walk down the same nodes and then drop duplicates. Objects move
 * without telling the tree, so a routine on the root may look for those that have left their node
 * and insert them again from the top.
 */
#include "game/records/quad_tree_base.h"

#include <algorithm>
#include <unordered_set>

#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr float kReinsertionPeriod = 0.5f;

}  // namespace

REGISTER_COMPONENT(QuadTreeBase);
REGISTER_COMPONENT(QTref_Enemies);
REGISTER_COMPONENT(QTref_EnemiesSpawners);
REGISTER_COMPONENT(QTref_ItemsSpawners);
REGISTER_COMPONENT(QuadTreeRef);

void PlaneRect::Describe(Type<PlaneRect>& type) {
  type.Field("x", &PlaneRect::x);
  type.Field("y", &PlaneRect::y);
  type.Field("width", &PlaneRect::width);
  type.Field("height", &PlaneRect::height);
}

void QuadTreeBase::Describe(Type<QuadTreeBase>& type) {
  type.Field("maxLevels", &QuadTreeBase::maxLevels);
  type.Field("bounds", &QuadTreeBase::bounds);
  type.Field("minNodeSize", &QuadTreeBase::minNodeSize);
  type.Field("is3D", &QuadTreeBase::is3D);
  type.Field("updatePositions", &QuadTreeBase::updatePositions);
  type.Field("listCapacity", &QuadTreeBase::listCapacity);
}

// Before the start, so that the tree can be filled in the frame that made it.
void QuadTreeBase::OnWake() {
  // A node that has its root from Init keeps it. Any other becomes its own root, and the `root ==
  // this` tests below rely on that to run once for a tree.
  if (!root) root = this;
}

void QuadTreeBase::OnStart() {
  if (root == this && updatePositions) StartRoutine(UpdatePositionsCor());
}

void QuadTreeBase::OnDestroy() {
  if (root == this) Clear();
}

void QuadTreeBase::Init(QuadTreeBase& treeRoot) {
  root = treeRoot;
  is3D = treeRoot.is3D;
}

bool QuadTreeBase::Insert(Component& obj) {
  if (!bounds.Contains(GetObjPos(obj.Position()))) return false;
  // A node splits at the first insertion that reaches it, however few objects it holds. With a
  // width and height of 8 and a minimum of 1, nodes of 8, 4 and 2 split and those of 1 do not,
  // unless `maxLevels` stops it sooner.
  if (nodes.empty() && level < maxLevels && bounds.width > minNodeSize && bounds.height > minNodeSize) Split();
  // The search for a child ends at the first one that accepts, so one insertion stores the object
  // once. It stays here when there are no children or none takes it.
  if (std::ranges::none_of(nodes, [&obj](const auto& node) { return node->Insert(obj); })) objects.emplace_back(obj);
  return true;
}

void QuadTreeBase::Split() {
  const float width = bounds.width / 2, height = bounds.height / 2;
  // Rectangles leave out their upper edges, so neighbours share no point: a width of 100 from 0
  // gives 0 to 50 and 50 to 100, and x = 50 belongs to the second.
  for (const Vec2& corner : {Vec2(width, height), Vec2(0, height), Vec2(0, 0), Vec2(width, 0)}) {
    nodes.push_back(CreateChildNode(level + 1, {bounds.x + corner.x, bounds.y + corner.y, width, height}));
  }
}

Ref<QuadTreeBase> QuadTreeBase::CreateChildNode(int childLevel, const PlaneRect& childBounds) {
  return Object::Create("QuadTree", &GetObject()).Add<QuadTreeBase>([&](QuadTreeBase& node) {
    node.level = childLevel;
    node.bounds = childBounds;
    node.maxLevels = maxLevels;
    node.minNodeSize = minNodeSize;
    // `updatePositions` and `listCapacity` are not handed down, because the root's routine alone
    // uses them.
    node.Init(*root);
  });
}

bool QuadTreeBase::Remove(const Component& obj) {
  // The position is no guide, as the object may have moved since it was inserted, so nodes are
  // tried in turn. The search ends at the first node that held it; a copy in another node stays.
  return std::erase(objects, &obj) > 0 || std::ranges::any_of(nodes, [&obj](auto& node) { return node->Remove(obj); });
}

std::vector<Ref<Component>> QuadTreeBase::RetrieveObjectsInArea(const PlaneRect& area) const {
  std::vector<Ref<Component>> found;
  RetrieveObjectsInArea(area, found);
  return found;
}

void QuadTreeBase::RetrieveObjectsInArea(const PlaneRect& area, std::vector<Ref<Component>>& found) const {
  found.clear();
  Collect(area, found);
  KeepFirstOfEach(found);
}

void QuadTreeBase::RetrieveObjectsInAreas(const PlaneRect& first, const PlaneRect& second,
                                          std::vector<Ref<Component>>& inFirst,
                                          std::vector<Ref<Component>>& inSecond) const {
  inFirst.clear();
  inSecond.clear();
  CollectBoth(first, second, inFirst, inSecond);
  KeepFirstOfEach(inFirst);
  KeepFirstOfEach(inSecond);
}

// One held twice (inserted again without a removal) is given once, where it was first found. That is rare, so it is
// first told apart cheaply whether any is there twice at all.
void QuadTreeBase::KeepFirstOfEach(std::vector<Ref<Component>>& found) const {
  if (found.size() < 2) return;
  // `sorted` is shared by the searches asked of this node, so two of them must not run at the same
  // time, const or not.
  sorted.clear();
  for (const Ref<Component>& obj : found) sorted.push_back(obj.Get());
  std::ranges::sort(sorted);
  if (std::ranges::adjacent_find(sorted) != sorted.end()) {
    std::unordered_set<const Component*> seen(found.size());
    // `insert` reports false for a pointer seen before, so A, B, A becomes A, B.
    std::erase_if(found, [&seen](const Ref<Component>& obj) { return !seen.insert(obj.Get()).second; });
  }
}

void QuadTreeBase::Collect(const PlaneRect& area, std::vector<Ref<Component>>& found) const {
  // Children lie within these bounds, so the whole branch can be skipped. An object that has moved
  // out of its node can be missed here until it is inserted again.
  if (!bounds.Overlaps(area)) return;
  for (const Ref<Component>& obj : objects) {
    if (obj && area.Contains(GetObjPos(obj->Position()))) found.push_back(obj);
  }
  for (const Ref<QuadTreeBase>& node : nodes) node->Collect(area, found);
}

// A node is searched for each area that it overlaps, as `Collect` would, so that each list is in the order of its own
// search.
void QuadTreeBase::CollectBoth(const PlaneRect& first, const PlaneRect& second, std::vector<Ref<Component>>& inFirst,
                               std::vector<Ref<Component>>& inSecond) const {
  const bool inOne = bounds.Overlaps(first), inTwo = bounds.Overlaps(second);
  // No child can overlap an area that this node does not, so from here down one plain search is
  // enough.
  if (!inOne || !inTwo) {
    if (inOne) Collect(first, inFirst);
    if (inTwo) Collect(second, inSecond);
    return;
  }
  for (const Ref<Component>& obj : objects) {
    if (!obj) continue;
    const Vec2 at = GetObjPos(obj->Position());
    if (first.Contains(at)) inFirst.push_back(obj);
    if (second.Contains(at)) inSecond.push_back(obj);
  }
  for (const Ref<QuadTreeBase>& node : nodes) node->CollectBoth(first, second, inFirst, inSecond);
}

Routine QuadTreeBase::UpdatePositionsCor() {
  std::vector<Ref<Component>> moved;
  moved.reserve(listCapacity);
  for (;;) {
    {
      // The inner braces end `job` before the wait, so it spans the work alone.
      const FrameJob job("quad trees' moves");
      UpdateObjectPositions(moved);
    }
    co_await Seconds(kReinsertionPeriod);
  }
}

void QuadTreeBase::UpdateObjectPositions(std::vector<Ref<Component>>& movedObjects) {
  movedObjects.clear();
  for (const Ref<Component>& obj : objects) {
    if (!obj || !bounds.Contains(GetObjPos(obj->Position()))) movedObjects.push_back(obj);
  }
  // Moving waits until the scan is over, because Insert may add to this very `objects` list. The
  // children are visited last, as they empty and reuse the same `movedObjects`.
  for (const Ref<Component>& obj : movedObjects) {
    std::erase(objects, obj);
    // A null reference is just dropped. An object outside the root's bounds is refused by Insert
    // and is then no longer in the tree.
    if (obj) root->Insert(*obj);
  }
  for (const Ref<QuadTreeBase>& node : nodes) node->UpdateObjectPositions(movedObjects);
}

void QuadTreeBase::Clear() {
  objects.clear();
  for (const Ref<QuadTreeBase>& node : std::exchange(nodes, {})) {
    if (node) node->Clear();
  }
}

}  // namespace df
