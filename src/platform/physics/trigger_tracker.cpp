#include "platform/physics/trigger_tracker.h"

#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/workers.h"
#include "platform/physics/listeners.h"
#include "platform/physics/physics_world.h"

namespace df {
namespace {

/// How far around a collider the colliders are gathered for its next searches.
constexpr float kSurroundings = 1;
constexpr Bounds kEverywhere{Vec3(-1e30f), Vec3(1e30f)};

/// How many colliders ahead a walk over the settling colliders asks for their memory, and half as far for that of
/// their objects.
constexpr std::size_t kFetchAhead = 8;

/// The lines that finding a collider's bounds reads of it, from its start to its shape's own fields, and of an object,
/// its pose and flags.
constexpr int kColliderLines = 4;
constexpr int kPoseLines = 3;

/// Asks for the first `lines` lines of memory at `start`. Always inline, as the compiler passes over a call that only
/// asks for memory.
[[gnu::always_inline]] inline void FetchLines(const void* start, int lines) {
  constexpr int kLine = 64;
  for (int line = 0; line < lines; ++line) __builtin_prefetch(static_cast<const char*>(start) + line * kLine);
}

bool Live(const Ref<Collider>& collider) { return collider && collider->Running(); }

/// Tells the listeners of each of the two about the other, for as long as both are there.
template <class Tell>
void TellBoth(const Ref<Collider>& a, const Ref<Collider>& b, Tell tell) {
  for (const auto& [own, other] : {std::pair(a, b), std::pair(b, a)}) {
    if (!Live(own)) return;
    ForEachListener<TriggerListener>(*own, [&, &other = other](TriggerListener& listener) {
      if (Live(other)) tell(listener, *other);
    });
  }
}

/// Which of `count` pieces finds the bounds of the colliders under `top`: objects lie at multiples of their alignment,
/// which the mixing spreads over the pieces.
std::size_t PieceOfTop(const Object* top, std::size_t count) {
  return ((reinterpret_cast<std::uintptr_t>(top) >> 4) * 0x9E3779B97F4A7C15u >> 32) % count;
}

}  // namespace

LayerMask TriggerTracker::NoticedBy(const Collider& collider) const {
  return collider.isTrigger ? collider.notices.value_or(world.rules.triggers[collider.GetObject().Layer()])
                            : LayerMask();
}

void TriggerTracker::Introduce(Collider& collider) {
  const LayerMask noticed = NoticedBy(collider);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (noticed.Has(layer)) noticers[layer].bits |= 1u << collider.GetObject().Layer();
  }
  if (collider.unsettledSlot >= 0) unsettled[collider.unsettledSlot].top = collider.top;  // it may have moved elsewhere
  Unsettle(collider);
}

void TriggerTracker::Unsettle(Collider& collider) {
  const bool matters =
      noticers[collider.GetObject().Layer()].bits || NoticedBy(collider).bits || !collider.touching.empty();
  if (!matters || collider.unsettledSlot >= 0) return;
  collider.unsettledSlot = static_cast<int>(unsettled.size());
  unsettled.push_back({&collider, collider.top, collider.AsConvex() != nullptr});
}

void TriggerTracker::Forget(Collider& collider) {
  StopKnowingAhead();
  if (collider.unsettledSlot >= 0) unsettled[std::exchange(collider.unsettledSlot, -1)].collider = nullptr;
  collider.surroundings.reset();
  while (!collider.touching.empty()) Part(collider, *collider.touching.back());
}

void TriggerTracker::Part(Collider& a, Collider& b) {
  std::erase(a.touching, &b);
  std::erase(b.touching, &a);
  staying.erase(KeyOf(a, b));
}

Bounds TriggerTracker::BoundsOf(const Collider& collider) {
  return collider.boundsKnown ? collider.knownBounds : collider.WorldBounds();
}

ColliderIndex::Selection TriggerTracker::Sought(const Collider& collider) const {
  const LayerMask noticed = NoticedBy(collider);
  return {noticed, noticed | noticers[collider.GetObject().Layer()]};
}

// A convex collider keeps what it found around itself and looks among that while nothing there changes, so that a
// hit box carried about by its walker costs no search of the index, nor the making of the others' shapes. With `kept`
// false it searches anew. What it finds is added to `found`. It writes nothing but the collider's own surroundings, so
// that the colliders of a step can be searched side by side.
void TriggerTracker::FindTouching(Collider& collider, bool& kept, ColliderIndex::Reader& reader,
                                  std::vector<Collider*>& found) const {
  const ColliderIndex::Selection selection = Sought(collider);
  const Bounds bounds = BoundsOf(collider);
  // A pair is found where either senses the other: a trigger (of one piece) senses a collider on a layer that it
  // notices and does not ignore, where their shapes meet. The collider's own rules are found once for all those it is
  // tested against, and its shape once it is first wanted; the other's shape is the one kept around the collider, where
  // there is one. A box that the collider's bounds surely lie apart from needs no exact test.
  const ConvexCollider* convex = collider.AsConvex();
  const LayerMask noticed = NoticedBy(collider);
  const int layer = collider.GetObject().Layer();
  std::optional<PreparedShape> shape;
  const auto own = [&]() -> const PreparedShape& { return shape ? *shape : shape.emplace(convex->Shape()); };
  const auto sensed = [&](const Collider& other, std::optional<PreparedShape>& otherShape) {
    if (&other.GetObject() == &collider.GetObject()) return false;
    const ConvexCollider* otherConvex = other.AsConvex();
    const bool senses = convex && noticed.Has(other.GetObject().Layer()) && !PhysicsWorld::Ignores(collider, other);
    const bool isSensed = otherConvex && NoticedBy(other).Has(layer) && !PhysicsWorld::Ignores(other, collider);
    if (!senses && !isSensed) return false;
    if (!otherConvex) return PhysicsWorld::Overlaps(own().shape, other);
    const PreparedShape& theirs = otherShape ? *otherShape : otherShape.emplace(otherConvex->Shape());
    if (convex && shortcuts && theirs.SurelyApartFrom(bounds)) return false;
    if (senses && theirs.Overlaps(own())) return true;
    return isSensed && (convex ? own().Overlaps(theirs) : PhysicsWorld::Overlaps(theirs.shape, collider));
  };
  if (!convex) {
    kept = false;
    for (Collider* other : reader.Near(bounds, selection)) {
      std::optional<PreparedShape> otherShape;
      if (sensed(*other, otherShape)) found.push_back(other);
    }
    return;
  }
  if (!collider.surroundings) collider.surroundings = std::make_unique<TriggerSurroundings>();
  TriggerSurroundings& around = *collider.surroundings;
  kept = kept && around.changes != 0 && around.solids == selection.solids && around.triggers == selection.triggers &&
         around.area.Contains(bounds.min) && around.area.Contains(bounds.max) &&
         !reader.ChangedSince(around.changes, around.area, selection);
  if (!kept) {
    around.changes = 0;  // until it is whole
    around.area = {bounds.min - Vec3(kSurroundings), bounds.max + Vec3(kSurroundings)};
    around.solids = selection.solids;
    around.triggers = selection.triggers;
    around.colliders.clear();
    // Only a convex shape is sure to lie within its bounds.
    for (Collider* other : reader.Near(around.area, selection)) {
      around.colliders.emplace_back(other, other->AsConvex() ? BoundsOf(*other) : kEverywhere);
    }
    // Each shape is made when it is first tested, and kept while nothing changes here.
    around.shapes.assign(around.colliders.size(), std::nullopt);
  }
  around.changes = world.index.Changes();  // all looked at by now
  for (std::size_t i = 0; i < around.colliders.size(); ++i) {
    const auto& [other, otherBounds] = around.colliders[i];
    std::optional<PreparedShape> unkept;
    if (otherBounds.Overlaps(bounds) && sensed(*other, shortcuts ? around.shapes[i] : unkept)) found.push_back(other);
  }
}

// The colliders are dealt out as the step deals them, by their topmost ancestors, as finding a bound writes the poses
// of the object and its ancestors. The first piece is the joining thread's, which has none: what no helper came to by
// the next frame is left to the step. One helper has time enough for all of them while the loop waits, and waking
// each costs this thread tens of microseconds.
void TriggerTracker::KnowBoundsAhead() {
  StopKnowingAhead();
  const auto count = static_cast<std::size_t>(
      std::ranges::count_if(unsettled, [](const Unsettled& each) { return each.collider && each.convex; }));
  if (count < static_cast<std::size_t>(pieceSize) || pieceSize <= 0) return;
  const std::size_t pieceCount = (count + pieceSize - 1) / pieceSize;
  if (!ahead || ahead.use_count() > 1) ahead = std::make_shared<Ahead>();
  ahead->stopped = false;
  ahead->pieces.resize(pieceCount + 1);
  for (auto& piece : ahead->pieces) piece.clear();
  for (const Unsettled& each : unsettled) {
    if (each.collider && each.convex) ahead->pieces[1 + PieceOfTop(each.top, pieceCount)].push_back(each.collider);
  }
  knowing = std::make_unique<Workers::Spread>(
      static_cast<int>(pieceCount + 1),
      [ahead = ahead](int at) {
        std::uint64_t found = 0;
        for (Collider* collider : ahead->pieces[at]) {
          if (ahead->stopped.load(std::memory_order_relaxed)) break;
          try {
            collider->KnowBounds();
            ++found;
          } catch (const std::exception&) {  // the step finds it again, and tells
          }
        }
        ahead->found.fetch_add(found, std::memory_order_relaxed);
      },
      1);
}

void TriggerTracker::StopKnowingAhead() {
  if (!knowing) return;
  ahead->stopped = true;
  knowing.reset();  // joins
  boundsFoundAhead += ahead->found.exchange(0);
}

// Finding a collider's bounds brings the poses of its object and of the object's ancestors up to date, which writes to
// them, so the settling colliders are dealt out to the pieces by their topmost ancestors: no two pieces write to the
// same object, and a pose is the same whoever brings it up to date. The bounds of a collider of more than one piece may
// need its mesh loaded, and are found here afterwards. Each collider's place in the list of the unsettled is let go of
// too, as nothing can unsettle it again before the listeners are told.
ColliderIndex::Selection TriggerTracker::BoundsInPieces(const std::vector<Unsettled>& settling,
                                                        std::vector<std::uint8_t>& ready) {
  const auto count = static_cast<std::size_t>(std::ranges::count(settling, true, &Unsettled::convex));
  const std::size_t pieceCount = std::max<std::size_t>(1, (count + pieceSize - 1) / pieceSize);
  if (boundsPieces.size() < pieceCount) boundsPieces.resize(pieceCount);
  for (BoundsPiece& piece : std::span(boundsPieces).first(pieceCount)) {
    piece.settling.clear();
    piece.sought = {};
  }
  for (std::size_t i = 0; i < settling.size(); ++i) {
    if (settling[i].convex) boundsPieces[PieceOfTop(settling[i].top, pieceCount)].settling.push_back(i);
  }
  Workers::Spread::Now(
      static_cast<int>(pieceCount),
      [&](int at) {
        BoundsPiece& piece = boundsPieces[at];
        const std::vector<std::size_t>& own = piece.settling;
        for (std::size_t k = 0; k < own.size(); ++k) {
          // Each collider, its object and the object's parent and grandparent, whose poses its pose is made from, lie
          // far in memory from the last, and each is found through the one before, so they are asked for one after
          // the other ahead of their turn: all the lines that the bounds read of the collider, and those of each
          // object's pose.
          if (k + kFetchAhead < own.size()) FetchLines(settling[own[k + kFetchAhead]].collider, kColliderLines);
          if (k + kFetchAhead / 2 < own.size())
            FetchLines(&settling[own[k + kFetchAhead / 2]].collider->GetObject(), kPoseLines);
          if (k + kFetchAhead / 4 < own.size()) {
            if (const Object* above = settling[own[k + kFetchAhead / 4]].collider->GetObject().Parent())
              FetchLines(above, kPoseLines);
          }
          if (k + 1 < own.size()) {
            const Object* above = settling[own[k + 1]].collider->GetObject().Parent();
            if (const Object* higher = above ? above->Parent() : nullptr) FetchLines(higher, kPoseLines);
          }
          Collider& collider = *settling[own[k]].collider;
          collider.unsettledSlot = -1;
          const ColliderIndex::Selection selection = Sought(collider);
          piece.sought = {piece.sought.solids | selection.solids, piece.sought.triggers | selection.triggers};
          try {
            collider.KnowBounds();
            ready[own[k]] = 1;
          } catch (const std::exception&) {
          }
        }
      },
      kHelpers);
  ColliderIndex::Selection all;
  for (const BoundsPiece& piece : std::span(boundsPieces).first(pieceCount)) {
    all = {all.solids | piece.sought.solids, all.triggers | piece.sought.triggers};
  }
  for (std::size_t i = 0; i < settling.size(); ++i) {
    if (settling[i].convex) continue;
    Collider& collider = *settling[i].collider;
    collider.unsettledSlot = -1;
    const ColliderIndex::Selection selection = Sought(collider);
    all = {all.solids | selection.solids, all.triggers | selection.triggers};
    try {
      collider.KnowBounds();
      collider.boundsKnown = true;
      ready[i] = 1;
    } catch (const std::exception&) {
    }
  }
  return all;
}

// Nothing moves while the triggers settle, so each collider's search depends on nothing that another's settling
// changes. Before the pieces start, everything that they read and that is brought up to date on first use is brought
// up to date: the bounds (and so the pose) of each collider searched for, a mesh collider's mesh, and the trees of the
// index; those found in the trees are up to date with the trees. A collider for which that fails is searched when it
// settles, where the failure is told.
std::vector<TriggerTracker::Found> TriggerTracker::Search(const std::vector<Unsettled>& settling) {
  std::vector<Found> found(settling.size());
  const int count = static_cast<int>(settling.size());
  const int pieceCount = pieceSize > 0 ? (count + pieceSize - 1) / pieceSize : 0;
  if (pieceCount < 2) {
    for (const Unsettled& each : settling) each.collider->unsettledSlot = -1;
    return found;
  }
  std::vector<std::uint8_t> ready(settling.size());
  // The bounds found here serve the trees and the searches. Those of a collider of more than one piece are forgotten
  // once the searches are done.
  struct Forget {
    ~Forget() {
      for (const Unsettled& each : settling) {
        if (!each.convex) each.collider->boundsKnown = false;
      }
    }
    const std::vector<Unsettled>& settling;
  } forget{settling};
  ColliderIndex::Selection all;
  try {
    all = BoundsInPieces(settling, ready);
  } catch (...) {
    // Those that no piece reached must not keep their places in the list.
    for (const Unsettled& each : settling) each.collider->unsettledSlot = -1;
    throw;
  }
  bool prepared = false;
  Guarded([&] {
    world.index.Prepare(all);
    prepared = true;
  });
  if (!prepared) return found;  // each is searched as it settles
  if (pieces.size() < static_cast<std::size_t>(pieceCount))
    pieces.resize(pieceCount, {ColliderIndex::Reader(world.index), {}});
  Workers::Spread::Now(
      pieceCount,
      [&](int at) {
        Piece& piece = pieces[at];
        piece.touching.clear();
        constexpr int kAhead = static_cast<int>(kFetchAhead);
        const int end = std::min(count, (at + 1) * pieceSize);
        for (int i = at * pieceSize; i < end; ++i) {
          // A collider, its object and what it keeps around itself each lie far in memory from the last, and each is
          // found through the one before, so they are asked for one after the other ahead of their turn.
          if (i + kAhead < end) __builtin_prefetch(&settling[i + kAhead].collider->surroundings);
          if (i + kAhead / 2 < end) {
            const Collider& next = *settling[i + kAhead / 2].collider;
            __builtin_prefetch(&next.GetObject());
            if (const TriggerSurroundings* around = next.surroundings.get()) __builtin_prefetch(around);
          }
          if (i + kAhead / 4 < end) {
            if (const TriggerSurroundings* around = settling[i + kAhead / 4].collider->surroundings.get())
              __builtin_prefetch(around->colliders.data());
          }
          if (!ready[i]) continue;
          Found& each = found[i];
          each.in = &piece.touching;
          each.first = piece.touching.size();
          try {
            FindTouching(*settling[i].collider, each.kept, piece.reader, piece.touching);
          } catch (...) {
            each.error = std::current_exception();
          }
          each.last = piece.touching.size();
        }
      },
      kHelpers);
  for (int at = 0; at < pieceCount; ++at) world.index.Tally(pieces[at].reader);
  return found;
}

void TriggerTracker::Settle(Collider& collider, const Found& found, ColliderIndex::Reader& reader,
                            std::vector<Pair>& entered, std::vector<Pair>& left) {
  if (found.error) std::rethrow_exception(found.error);
  bool kept = found.kept;
  std::vector<Collider*> now;
  if (found.in) {
    now.assign(found.in->begin() + static_cast<std::ptrdiff_t>(found.first),
               found.in->begin() + static_cast<std::ptrdiff_t>(found.last));
  } else {
    FindTouching(collider, kept, reader, now);
  }
  const auto isNew = [&](const Collider* other) {
    const auto body = collider.AttachedBody();
    return std::ranges::count(collider.touching, other) == 0 && !(body && body == other->AttachedBody());
  };
  // Those kept from an earlier search come in the order that the index had then, so where the order of several
  // entries would tell, the index is asked.
  if (kept && std::ranges::count_if(now, isNew) > 1) {
    now.clear();
    FindTouching(collider, kept = false, reader, now);
  }
  for (std::size_t i = collider.touching.size(); i-- > 0;) {
    Collider* other = collider.touching[i];
    if (std::ranges::count(now, other) > 0) continue;
    left.push_back({collider, other});
    Part(collider, *other);
  }
  for (Collider* other : now) {
    if (!isNew(other)) continue;
    collider.touching.push_back(other);
    other->touching.push_back(&collider);
    entered.push_back({collider, other});
    staying[KeyOf(collider, *other)] = entered.back();
  }
}

void TriggerTracker::Step() {
  StopKnowingAhead();
  std::vector<Unsettled> settling;
  settling.reserve(unsettled.size());
  std::ranges::copy_if(unsettled, std::back_inserter(settling), [](const Unsettled& each) { return each.collider; });
  unsettled.clear();
  std::vector<Found> found = Search(settling);
  std::vector<Pair> entered, left;
  ColliderIndex::Reader reader(world.index);
  for (std::size_t i = 0; i < settling.size(); ++i) {
    // The workers found what each touches, so here its own list of those is far in memory from the last.
    if (i + kFetchAhead < settling.size()) __builtin_prefetch(&settling[i + kFetchAhead].collider->touching);
    Guarded([&] {
      Collider& collider = *settling[i].collider;
      if (!found[i].in) world.index.Prepare(Sought(collider));
      Settle(collider, found[i], reader, entered, left);
    });
  }
  world.index.Tally(reader);
  for (const auto& [a, b] : left) {
    TellBoth(a, b, [](TriggerListener& listener, Collider& other) { listener.OnTriggerExit(other); });
  }
  for (const auto& [a, b] : entered) {
    TellBoth(a, b, [](TriggerListener& listener, Collider& other) { listener.OnTriggerEnter(other); });
  }
  ReportStays();
}

// Handlers may end any pair, so the walk goes by key.
void TriggerTracker::ReportStays() {
  for (auto next = staying.begin(); next != staying.end();) {
    const auto [key, pair] = *next;
    bool wanted = false;
    TellBoth(pair.a, pair.b, [&wanted](TriggerListener& listener, Collider& other) {
      if (listener.wantsStay) listener.OnTriggerStay(other);
      wanted |= listener.wantsStay;
    });
    if (!wanted) staying.erase(key);
    next = staying.upper_bound(key);
  }
}

}  // namespace df
