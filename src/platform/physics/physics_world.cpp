/*
 * Keeps one peer's collider index, trigger tracker and simulation in agreement as colliders come,
 * change and go, and decides which pairs may meet. A new collider passes from `Add` through
 * `Reshape` to `Refile`, while a moved one is merely marked, which is cheaper. The constructor
 * ties stepping and the work done between frames to the frame loop. Layer rules are read once,
 * when the world is made.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/content.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr std::string_view kRulesFile = "physics.json";

PeerLocal<PhysicsWorld> current;

}  // namespace

LayerRules LayerRules::Load() {
  LayerRules rules;
  if (!Content::Exists(kRulesFile)) {
    rules.collisions.fill(LayerMask::All());
    rules.triggers.fill(LayerMask::All());
    return rules;
  }
  const Json json = Content::ReadJson(kRulesFile);
  const DataReader file(json, kRulesFile);
  file.AllowOnly({"collisions", "triggers", "otherTriggers"});
  // Every layer starts with the `otherTriggers` mask, and the loop below replaces it for layers
  // listed under `triggers`.
  rules.triggers.fill(file["otherTriggers"].As<LayerMask>());
  auto collisions = file["collisions"].As<std::map<int, LayerMask>>();
  const auto triggers = file["triggers"].As<std::map<int, LayerMask>>();
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (triggers.contains(layer)) rules.triggers[layer] = triggers.at(layer);
    for (int other = 0; other < kLayerCount; ++other) {
      // A pair named from one side counts for both: if only layer 3 lists 5, then 3 gains bit 5
      // and 5 gains bit 3. Indexing the map adds a default mask for an unlisted layer, which is
      // why `collisions` is not const.
      if (collisions[layer].Has(other) || collisions[other].Has(layer)) rules.collisions[layer].bits |= 1u << other;
    }
  }
  return rules;
}

PhysicsWorld& PhysicsWorld::Current() { return current; }

PhysicsWorld::PhysicsWorld() {
  FrameLoop::On(Phase::physics).Add(this, &PhysicsWorld::Step);
  FrameLoop::Resting().Add(this, &PhysicsWorld::Rest);
  FrameLoop::Rested().Add(this, &PhysicsWorld::EndRest);
}

void PhysicsWorld::Rest() { triggers.KnowBoundsAhead(); }
void PhysicsWorld::EndRest() { triggers.StopKnowingAhead(); }

void PhysicsWorld::Step() {
  // The simulation goes first, so that the triggers look at the poses it has just produced.
  simulation.Step();
  triggers.Step();
}

void PhysicsWorld::Add(Collider& collider) {
  // Counts up from 1 and is never reused, so a collider added again gets a new number.
  collider.serial = ++lastSerial;
  Reshape(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  collider.boundsKnown = false;
  index.Remove(collider);
  triggers.Forget(collider);
  simulation.ColliderChanged(collider);
  // The list is moved out before the walk, which leaves this collider ignoring nothing, and its
  // entry is erased from each partner that still exists.
  for (const Ref<Collider>& other : std::exchange(collider.ignored, {})) {
    if (other) std::erase(other->ignored, &collider);
  }
}

// The simulation is not told here, unlike in `Remove` and `Reshape`.
void PhysicsWorld::Moved(Collider& collider) {
  collider.boundsKnown = false;
  index.MarkStale(collider);
  triggers.Unsettle(collider);
}

void PhysicsWorld::Refile(Collider& collider) {
  collider.boundsKnown = false;
  // Refiled at every change of ancestry, as a collider whose object has been taken elsewhere has changed.
  collider.top = &collider.GetObject();
  while (collider.top->Parent()) collider.top = collider.top->Parent();
  // `Add` comes through here too, so the index must accept the removal of a collider it does not
  // hold.
  index.Remove(collider);
  index.Add(collider);
  triggers.Introduce(collider);
}

void PhysicsWorld::Reshape(Collider& collider) {
  Refile(collider);
  simulation.ColliderChanged(collider);
}

void PhysicsWorld::Ignore(Collider& a, Collider& b, bool ignore) {
  for (const auto& [own, other] : {std::pair(&a, &b), std::pair(&b, &a)}) {
    // Erasing first clears dead entries and prevents duplicates, so ignoring a pair twice leaves
    // one entry and a single undo is enough.
    std::erase_if(own->ignored, [other = other](const Ref<Collider>& entry) { return !entry || entry == other; });
    if (ignore) own->ignored.emplace_back(other);
    if (own->Running()) triggers.Unsettle(*own);
  }
}

bool PhysicsWorld::Ignores(const Collider& a, const Collider& b) {
  // Looking at one side is enough because `Ignore` and `Remove` keep both lists in step.
  return std::ranges::any_of(a.ignored, [&b](const Ref<Collider>& entry) { return entry == &b; });
}

bool PhysicsWorld::Overlaps(const Primitive& shape, const Collider& collider) {
  if (const ConvexCollider* convex = collider.AsConvex()) return convex->Shape().Overlaps(shape);
  bool overlaps = false;
  // Once one piece has met the shape, the flag spares the remaining pieces their exact test.
  collider.VisitNear(shape.GetBounds(), [&](const Primitive& piece) { overlaps = overlaps || piece.Overlaps(shape); });
  return overlaps;
}

bool PhysicsWorld::Collide(const Collider& a, const Collider& b) const {
  // The order of the two does not matter, as both the layer table and the ignore lists are
  // symmetric.
  return rules.collisions[a.GetObject().Layer()].Has(b.GetObject().Layer()) && !Ignores(a, b);
}

}  // namespace df
