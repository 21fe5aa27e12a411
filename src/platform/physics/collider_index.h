#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"

namespace df {

/// Finds colliders by place. Each layer has a search tree for its solids and one for its triggers, and a tree learns
/// of movement only when it is searched, so hit boxes cost nothing between shots.
class ColliderIndex {
 public:
  struct Selection {
    LayerMask solids;
    LayerMask triggers;
  };

  ColliderIndex();
  ~ColliderIndex();

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void MarkStale(Collider& collider);

  /// While set, the moves of the colliders of this object itself are marked: a change of a collider moved only so
  /// since it was last filed is marked as such, so that one who watches the changes and expects those moves may pass
  /// over them. Any other move of it before it is filed again leaves the change unmarked. Unset with none.
  void MarkMovesOf(const Object* object) { marking = object; }

  /// A count of the changes of the selection that are not marked, known as soon as they are made (before anything is
  /// refiled): while it stays the same, only marked moves have come since.
  std::uint64_t Disturbances(Selection selection) const;

  /// The colliders that may meet an area or a line.
  std::vector<Collider*> Near(const Bounds& area, Selection selection);
  std::vector<Collider*> Along(Vec3 from, Vec3 to, Selection selection);

  /// A count of the additions, moves and removals, for `ChangedSince`.
  std::uint64_t Changes() const { return changes; }

  /// Whether a collider of the selection has come into `area`, moved within it or left it since `Changes` was
  /// `since`. When too long ago to tell, true.
  bool ChangedSince(std::uint64_t since, const Bounds& area, Selection selection);

  /// Whether nothing has changed there, without refiling anything, so that it only reads: false also while a collider
  /// of the selection waits to be refiled, as then it cannot tell.
  bool QuietSince(std::uint64_t since, const Bounds& area, Selection selection) const;

  /// Visits where each change of the selection since `Changes` was `since` lay (where the collider was and where it
  /// is), the latest first. When too long ago to tell, or while a collider of the selection waits to be refiled, it
  /// visits nothing and gives false. It only reads.
  /// Marked changes are passed over unless `withMarked`.
  bool VisitChangesSince(std::uint64_t since, Selection selection, const std::function<void(const Bounds&)>& visit,
                         bool withMarked = true) const;

  /// The same searches among the trees that `Prepare` brought up to date, which write nothing that another reader
  /// reads: several threads may search side by side, each with a reader of its own, while the index stands still.
  /// They find what the index's own would, in the same order.
  class Reader {
   public:
    explicit Reader(const ColliderIndex& index) : index(&index) {}

    /// What it finds is kept until the reader's next search.
    const std::vector<Collider*>& Near(const Bounds& area, Selection selection);
    bool ChangedSince(std::uint64_t since, const Bounds& area, Selection selection) const;

   private:
    friend class ColliderIndex;

    template <class Visit>
    void ForEachShelf(Selection selection, Visit visit) const;

    const ColliderIndex* index;
    std::vector<Collider*> found;
    std::array<int, 2 * kLayerCount> searches{};  // of each tree, since the last tally
  };

  /// Brings the trees of the selection up to date for readers.
  void Prepare(Selection selection);

  /// Counts a reader's searches as made here, so that a tree that stands still is laid out flat all the same.
  void Tally(Reader& reader);

 private:
  struct Shelf;

  static std::uint64_t ShelvesOf(Selection selection) {
    return selection.solids.bits | std::uint64_t{selection.triggers.bits} << kLayerCount;
  }

  template <class Search>
  std::vector<Collider*> Collect(Selection selection, Search search);
  void Refresh(Shelf& shelf);
  void Stale(Collider& collider, bool marked);
  void Record(Shelf& shelf, const Bounds& bounds, bool marked = false);

  std::unique_ptr<std::array<Shelf, 2 * kLayerCount>> shelves;
  std::uint64_t changes = 0;
  const Object* marking = nullptr;
};

}  // namespace df
