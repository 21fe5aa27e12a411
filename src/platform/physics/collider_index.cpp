#include "platform/physics/collider_index.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <bit>

#include "platform/physics/tree_layout.h"

namespace df {
namespace {

/// A collider may move this far before its tree has to change.
constexpr float kSlack = 0.3f;

/// Leaves added one by one make a lopsided tree, so it is rebuilt once a quarter of it is new.
constexpr int kRebuildAfter = 64;

/// Searches of a tree that has not changed before it is laid out flat; a greater tree waits longer, so that the cost of
/// laying it out is earned back.
constexpr int kFlattenAfter = 4;

/// Changes kept on each shelf for `ChangedSince`; half are forgotten when there are more.
constexpr std::size_t kChangesKept = 1024;

/// How many moved colliders ahead a refresh asks for their memory, and half as far for that of their leaves.
constexpr std::size_t kFetchAhead = 8;

btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
btDbvtVolume ToBullet(const Bounds& bounds) { return btDbvtVolume::FromMM(ToBullet(bounds.min), ToBullet(bounds.max)); }
Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Bounds FromBullet(const btDbvtVolume& volume) { return {FromBullet(volume.Mins()), FromBullet(volume.Maxs())}; }

struct Collector final : btDbvt::ICollide {
  explicit Collector(std::vector<Collider*>& found) : found(found) {}

  void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<Collider*>(leaf->data)); }

  std::vector<Collider*>& found;
};

}  // namespace

struct ColliderIndex::Shelf {
  /// A node of the tree, laid out flat in the order in which a search meets them, so that a search reads memory in
  /// turn.
  struct Flat {
    Vec3 min;
    std::uint32_t after;  // the place past this node and all below it
    Vec3 max;
    Collider* collider;  // null for a branch
  };

  void Changed() {
    flatStale = true;
    stillSearches = 0;
  }

  /// Lays the tree out again after it has changed, second child first as the tree's own search goes.
  void Flatten() {
    flatStale = false;
    stillSearches = 0;
    flat.clear();
    if (!tree.m_root) return;
    std::vector<std::pair<const btDbvtNode*, std::uint32_t>> pending{{tree.m_root, 0}};  // a node, or the end of one
    while (!pending.empty()) {
      const auto [node, start] = pending.back();
      pending.pop_back();
      if (!node) {
        flat[start].after = static_cast<std::uint32_t>(flat.size());
        continue;
      }
      const auto at = static_cast<std::uint32_t>(flat.size());
      flat.push_back({FromBullet(node->volume.Mins()), at + 1, FromBullet(node->volume.Maxs()),
                      node->isleaf() ? static_cast<Collider*>(node->data) : nullptr});
      if (node->isleaf()) continue;
      pending.emplace_back(nullptr, at);
      pending.emplace_back(node->childs[0], 0);
      pending.emplace_back(node->childs[1], 0);
    }
  }

  /// Adds the colliders whose boxes in the tree meet `area`, edges included, in the order of the tree's own search.
  /// A tree that keeps changing is searched as it is, and laid out flat once it has stood still for a few searches.
  void Search(const Bounds& area, Collector& collector) {
    if (flatStale && ++stillSearches >= kFlattenAfter + tree.m_leaves / 4) Flatten();
    SearchAsIs(area, collector, stack);
  }

  /// The same, writing nothing but `collector` and `nodes`.
  void SearchAsIs(const Bounds& area, Collector& collector, btNodeStack& nodes) const {
    if (flatStale) {
      tree.collideTVNoStackAlloc(tree.m_root, ToBullet(area), nodes, collector);
      return;
    }
    std::vector<Collider*>& found = collector.found;
    const auto count = static_cast<std::uint32_t>(flat.size());
    for (std::uint32_t i = 0; i < count;) {
      const Flat& node = flat[i];
      const bool meets = node.min.x <= area.max.x && node.max.x >= area.min.x && node.min.y <= area.max.y &&
                         node.max.y >= area.min.y && node.min.z <= area.max.z && node.max.z >= area.min.z;
      if (!meets) {
        i = node.after;
        continue;
      }
      if (node.collider) found.push_back(node.collider);
      ++i;
    }
  }

  bool ChangedSince(std::uint64_t since, const Bounds& area) const {
    if (forgotten > since) return true;
    for (auto change = changes.rbegin(); change != changes.rend() && change->number > since; ++change) {
      if (change->bounds.Overlaps(area)) return true;
    }
    return false;
  }

  btDbvt tree;
  btNodeStack stack;
  std::vector<Flat> flat;
  bool flatStale = true;
  int stillSearches = 0;  // since the tree last changed
  std::vector<Collider*> stale;
  int inserted = 0;  // leaves added since the tree was last rebuilt

  struct Change {
    std::uint64_t number;
    Bounds bounds;  // where it was and where it is
    bool marked = false;
  };
  std::vector<Change> changes;     // the latest
  std::uint64_t disturbances = 0;  // changes not marked, counted as they are made
  std::uint64_t forgotten = 0;     // the number of the last change dropped
};

ColliderIndex::ColliderIndex() : shelves(std::make_unique<std::array<Shelf, 2 * kLayerCount>>()) {}
ColliderIndex::~ColliderIndex() = default;

void ColliderIndex::Add(Collider& collider) {
  collider.shelf = collider.GetObject().Layer() + (collider.isTrigger ? kLayerCount : 0);
  Stale(collider, false);
}

void ColliderIndex::Remove(Collider& collider) {
  if (collider.shelf < 0) return;
  Shelf& shelf = (*shelves)[std::exchange(collider.shelf, -1)];
  ++shelf.disturbances;
  if (collider.leaf) {
    Record(shelf, FromBullet(collider.leaf->volume));
    shelf.tree.remove(std::exchange(collider.leaf, nullptr));
    shelf.Changed();
  }
  if (collider.staleSlot < 0) return;
  shelf.stale.back()->staleSlot = collider.staleSlot;
  shelf.stale[std::exchange(collider.staleSlot, -1)] = shelf.stale.back();
  shelf.stale.pop_back();
}

void ColliderIndex::MarkStale(Collider& collider) { Stale(collider, marking && &collider.GetObject() == marking); }

void ColliderIndex::Stale(Collider& collider, bool marked) {
  if (collider.shelf < 0) return;
  Shelf& shelf = (*shelves)[collider.shelf];
  if (!marked) ++shelf.disturbances;
  if (collider.staleSlot >= 0) {
    collider.markedMove = collider.markedMove && marked;
    return;
  }
  collider.markedMove = marked;
  collider.staleSlot = static_cast<int>(shelf.stale.size());
  shelf.stale.push_back(&collider);
}

void ColliderIndex::Refresh(Shelf& shelf) {
  while (!shelf.stale.empty()) {
    // Each moved collider and its leaf lie far in memory from the last, so they are asked for ahead of their turn.
    const std::size_t left = shelf.stale.size();
    if (left > kFetchAhead) __builtin_prefetch(&shelf.stale[left - 1 - kFetchAhead]->leaf);
    if (left > kFetchAhead / 2) {
      if (const btDbvtNode* leaf = shelf.stale[left - 1 - kFetchAhead / 2]->leaf) __builtin_prefetch(leaf);
    }
    Collider& collider = *shelf.stale.back();
    shelf.stale.pop_back();
    collider.staleSlot = -1;
    const Bounds bounds = collider.KnowBounds();
    if (bounds.Empty() || !IsFinite(bounds.min) || !IsFinite(bounds.max)) {
      // It cannot be filed where it is now, but it is no longer as it was where its leaf stays: that is a change there.
      if (collider.leaf) Record(shelf, FromBullet(collider.leaf->volume));
      continue;
    }
    btDbvtVolume volume = ToBullet(bounds);
    if (collider.leaf) {
      Bounds both = FromBullet(collider.leaf->volume);
      if (shelf.tree.update(collider.leaf, volume, kSlack)) shelf.Changed();
      both.Add(FromBullet(collider.leaf->volume));
      Record(shelf, both, collider.markedMove);
    } else {
      collider.leaf = shelf.tree.insert(volume, &collider);
      Record(shelf, FromBullet(collider.leaf->volume));
      ++shelf.inserted;
      shelf.Changed();
    }
  }
  if (shelf.inserted >= kRebuildAfter && shelf.inserted * 4 >= shelf.tree.m_leaves) {
    LayOutTopDown(shelf.tree);
    shelf.inserted = 0;
    shelf.Changed();
  }
}

void ColliderIndex::Record(Shelf& shelf, const Bounds& bounds, bool marked) {
  if (shelf.changes.size() >= kChangesKept) {
    shelf.forgotten = shelf.changes[kChangesKept / 2 - 1].number;
    shelf.changes.erase(shelf.changes.begin(), shelf.changes.begin() + kChangesKept / 2);
  }
  shelf.changes.push_back({++changes, bounds, marked});
}

bool ColliderIndex::ChangedSince(std::uint64_t since, const Bounds& area, Selection selection) {
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    Shelf& shelf = (*shelves)[std::countr_zero(wanted)];
    Refresh(shelf);
    if (shelf.ChangedSince(since, area)) return true;
  }
  return false;
}

void ColliderIndex::Prepare(Selection selection) {
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    Refresh((*shelves)[std::countr_zero(wanted)]);
  }
}

void ColliderIndex::Tally(Reader& reader) {
  for (std::size_t i = 0; i < shelves->size(); ++i) {
    Shelf& shelf = (*shelves)[i];
    if (shelf.flatStale) shelf.stillSearches += reader.searches[i];
  }
  reader.searches = {};
}

template <class Visit>
void ColliderIndex::Reader::ForEachShelf(Selection selection, Visit visit) const {
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    const int at = std::countr_zero(wanted);
    const Shelf& shelf = (*index->shelves)[at];
    if (!shelf.stale.empty()) throw std::logic_error("A collider tree was searched before it was prepared");
    if (!visit(at, shelf)) return;
  }
}

const std::vector<Collider*>& ColliderIndex::Reader::Near(const Bounds& area, Selection selection) {
  // A stack for each thread, as the index's own is not to be shared.
  thread_local btNodeStack nodes;
  found.clear();
  Collector collector(found);
  ForEachShelf(selection, [&](int at, const Shelf& shelf) {
    if (shelf.tree.empty()) return true;
    ++searches[at];
    shelf.SearchAsIs(area, collector, nodes);
    return true;
  });
  return found;
}

bool ColliderIndex::Reader::ChangedSince(std::uint64_t since, const Bounds& area, Selection selection) const {
  bool changed = false;
  ForEachShelf(selection, [&](int, const Shelf& shelf) { return !(changed = shelf.ChangedSince(since, area)); });
  return changed;
}

bool ColliderIndex::QuietSince(std::uint64_t since, const Bounds& area, Selection selection) const {
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    const Shelf& shelf = (*shelves)[std::countr_zero(wanted)];
    if (!shelf.stale.empty() || shelf.ChangedSince(since, area)) return false;
  }
  return true;
}

std::uint64_t ColliderIndex::Disturbances(Selection selection) const {
  std::uint64_t count = 0;
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1)
    count += (*shelves)[std::countr_zero(wanted)].disturbances;
  return count;
}

bool ColliderIndex::VisitChangesSince(std::uint64_t since, Selection selection,
                                      const std::function<void(const Bounds&)>& visit, bool withMarked) const {
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    const Shelf& shelf = (*shelves)[std::countr_zero(wanted)];
    if (!shelf.stale.empty() || shelf.forgotten > since) return false;
  }
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    const Shelf& shelf = (*shelves)[std::countr_zero(wanted)];
    for (auto change = shelf.changes.rbegin(); change != shelf.changes.rend() && change->number > since; ++change) {
      if (withMarked || !change->marked) visit(change->bounds);
    }
  }
  return true;
}

template <class Search>
std::vector<Collider*> ColliderIndex::Collect(Selection selection, Search search) {
  std::vector<Collider*> found;
  Collector collector(found);
  for (std::uint64_t wanted = ShelvesOf(selection); wanted != 0; wanted &= wanted - 1) {
    Shelf& shelf = (*shelves)[std::countr_zero(wanted)];
    Refresh(shelf);
    if (!shelf.tree.empty()) search(shelf, collector);
  }
  return found;
}

std::vector<Collider*> ColliderIndex::Near(const Bounds& area, Selection selection) {
  return Collect(selection, [&area](Shelf& shelf, Collector& collector) { shelf.Search(area, collector); });
}

std::vector<Collider*> ColliderIndex::Along(Vec3 from, Vec3 to, Selection selection) {
  const Vec3 line = to - from, seam(1e-3f);
  const Vec3 inverse = glm::mix(1.f / line, Vec3(BT_LARGE_FLOAT), glm::equal(line, Vec3(0)));
  unsigned signs[]{inverse.x < 0, inverse.y < 0, inverse.z < 0};
  return Collect(selection, [&](Shelf& shelf, Collector& collector) {
    shelf.tree.rayTestInternal(shelf.tree.m_root, ToBullet(from), ToBullet(to), ToBullet(inverse), signs, 1,
                               ToBullet(-seam), ToBullet(seam), shelf.stack, collector);
  });
}

}  // namespace df
