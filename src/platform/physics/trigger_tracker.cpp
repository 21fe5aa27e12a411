#include "platform/physics/trigger_tracker.h"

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
  Unsettle(collider);
}

void TriggerTracker::Unsettle(Collider& collider) {
  const bool matters =
      noticers[collider.GetObject().Layer()].bits || NoticedBy(collider).bits || !collider.touching.empty();
  if (!matters || collider.unsettledSlot >= 0) return;
  collider.unsettledSlot = static_cast<int>(unsettled.size());
  unsettled.push_back(&collider);
}

void TriggerTracker::Forget(Collider& collider) {
  if (collider.unsettledSlot >= 0) unsettled[std::exchange(collider.unsettledSlot, -1)] = nullptr;
  collider.surroundings.reset();
  while (!collider.touching.empty()) Part(collider, *collider.touching.back());
}

void TriggerTracker::Part(Collider& a, Collider& b) {
  std::erase(a.touching, &b);
  std::erase(b.touching, &a);
  staying.erase(KeyOf(a, b));
}

bool TriggerTracker::Senses(const Collider& trigger, const Collider& other) const {
  if (!NoticedBy(trigger).Has(other.GetObject().Layer()) || PhysicsWorld::Ignores(trigger, other)) return false;
  const ConvexCollider* convex = trigger.AsConvex();
  return convex && PhysicsWorld::Overlaps(convex->Shape(), other);
}

Bounds TriggerTracker::BoundsOf(const Collider& collider) {
  return collider.boundsKnown ? collider.knownBounds : collider.WorldBounds();
}

ColliderIndex::Selection TriggerTracker::Sought(const Collider& collider) const {
  const LayerMask noticed = NoticedBy(collider);
  return {noticed, noticed | noticers[collider.GetObject().Layer()]};
}

// A convex collider keeps what it found around itself and looks among that while nothing there changes, so that a
// hit box carried about by its walker costs no search of the index. With `kept` false it searches anew. What it finds
// is added to `found`. It writes nothing but the collider's own surroundings, so that the colliders of a step can be
// searched side by side.
void TriggerTracker::FindTouching(Collider& collider, bool& kept, ColliderIndex::Reader& reader,
                                  std::vector<Collider*>& found) const {
  const std::size_t first = found.size();
  const ColliderIndex::Selection selection = Sought(collider);
  const Bounds bounds = BoundsOf(collider);
  if (!collider.AsConvex()) {
    kept = false;
    std::ranges::copy(reader.Near(bounds, selection), std::back_inserter(found));
  } else {
    if (!collider.surroundings) collider.surroundings = std::make_unique<TriggerSurroundings>();
    TriggerSurroundings& around = *collider.surroundings;
    kept = kept && around.changes != 0 && around.solids == selection.solids && around.triggers == selection.triggers &&
           around.area.Contains(bounds.min) && around.area.Contains(bounds.max) &&
           !reader.ChangedSince(around.changes, around.area, selection);
    if (!kept) {
      around.area = {bounds.min - Vec3(kSurroundings), bounds.max + Vec3(kSurroundings)};
      around.solids = selection.solids;
      around.triggers = selection.triggers;
      around.colliders.clear();
      // Only a convex shape is sure to lie within its bounds.
      for (Collider* other : reader.Near(around.area, selection)) {
        around.colliders.emplace_back(other, other->AsConvex() ? BoundsOf(*other) : kEverywhere);
      }
    }
    around.changes = world.index.Changes();  // all looked at by now
    for (const auto& [other, otherBounds] : around.colliders) {
      if (otherBounds.Overlaps(bounds)) found.push_back(other);
    }
  }
  found.erase(std::remove_if(found.begin() + static_cast<std::ptrdiff_t>(first), found.end(),
                             [&](const Collider* other) {
                               return &other->GetObject() == &collider.GetObject() ||
                                      !(Senses(collider, *other) || Senses(*other, collider));
                             }),
              found.end());
}

// Nothing moves while the triggers settle, so each collider's search depends on nothing that another's settling
// changes. Before the pieces start, everything that they read and that is brought up to date on first use is brought
// up to date here: the trees of the index, and the pose (and a mesh collider's mesh) of each collider searched for;
// those found in the trees are up to date with the trees. A collider for which that fails is searched when it
// settles, where the failure is told.
std::vector<TriggerTracker::Found> TriggerTracker::Search(const std::vector<Collider*>& settling) {
  std::vector<Found> found(settling.size());
  const int count = static_cast<int>(settling.size());
  const int pieceCount = pieceSize > 0 ? (count + pieceSize - 1) / pieceSize : 0;
  if (pieceCount < 2) return found;
  ColliderIndex::Selection all;
  std::vector<bool> ready(settling.size());
  // The bounds found here serve the trees and the searches. Those of a collider of more than one piece are forgotten
  // once the searches are done.
  struct Forget {
    ~Forget() {
      for (Collider* collider : settling) {
        if (!collider->AsConvex()) collider->boundsKnown = false;
      }
    }
    const std::vector<Collider*>& settling;
  } forget{settling};
  for (std::size_t i = 0; i < settling.size(); ++i) {
    // Each collider and its object is far in memory from the last, so they are asked for ahead of their turn.
    if (i + kFetchAhead < settling.size()) __builtin_prefetch(settling[i + kFetchAhead]);
    if (i + kFetchAhead / 2 < settling.size()) __builtin_prefetch(&settling[i + kFetchAhead / 2]->GetObject());
    Collider& collider = *settling[i];
    const ColliderIndex::Selection selection = Sought(collider);
    all = {all.solids | selection.solids, all.triggers | selection.triggers};
    try {
      collider.KnowBounds();
      collider.boundsKnown = true;
      ready[i] = true;
    } catch (const std::exception&) {
    }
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
        for (int i = at * pieceSize; i < std::min(count, (at + 1) * pieceSize); ++i) {
          if (!ready[i]) continue;
          Found& each = found[i];
          each.in = &piece.touching;
          each.first = piece.touching.size();
          try {
            FindTouching(*settling[i], each.kept, piece.reader, piece.touching);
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
  std::vector<Collider*> settling;
  for (Collider* collider : std::exchange(unsettled, {})) {
    if (!collider) continue;
    collider->unsettledSlot = -1;
    settling.push_back(collider);
  }
  std::vector<Found> found = Search(settling);
  std::vector<Pair> entered, left;
  ColliderIndex::Reader reader(world.index);
  for (std::size_t i = 0; i < settling.size(); ++i) {
    Guarded([&] {
      if (!found[i].in) world.index.Prepare(Sought(*settling[i]));
      Settle(*settling[i], found[i], reader, entered, left);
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
