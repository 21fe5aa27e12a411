/*
 * Checks the physics queries against answers worked out by hand or found in a slower way: fixed
 * distances, a height field's own samples, a plain loop over the boxes, or the same query without
 * its cache. The tests place things about kFarOut, change them through their objects and
 * colliders, and ask again without running a simulation step between, so a query has to notice
 * changes by itself. NearbyColliders and MeshCollider::Patch keep results from one call to the
 * next, and each is asked beside a fresh query so that stale data shows. Some random tests also
 * count their hits, since two empty answers would agree and prove nothing.
 */
#include "physics_fixture.h"
#include "platform/core/random.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"

namespace df {
namespace {

using QueryTest = PhysicsTest;

// The shapes lie in four different directions from kFarOut, so a ray along one of them can meet
// only the shape named for it.
TEST_F(QueryTest, RaysMeetEveryShapeFromOutsideOnly) {
  // As a trigger, the box is met by the default queries of the loop but not by the query for
  // solids near the end.
  AddBox("box", kGround, {0, 0, 5}, {2, 2, 2}).SetTrigger(true);
  Place("ball", kGround, {5, 0, 0}).Add<SphereCollider>();
  Place("capsule", kGround, {0, -5, 0}).Add<CapsuleCollider>();
  Object& wall = Place("wall", kGround, {-5, 0, 0});
  // The triangle lies at z = 1 with its front to +z. Scaled by 2 and turned 90 degrees it stands 2
  // to the right of the wall's position, at x = -5 + 2 = -3, facing the origin, which gives the
  // distance of 3 expected below.
  wall.Add<MeshCollider>().SetMesh(std::make_shared<CollisionMesh>(
      std::vector<Vec3>{{-1, -1, 1}, {1, -1, 1}, {0, 1, 1}}, std::vector<std::uint32_t>{0, 1, 2}));
  wall.SetEuler({0, 90, 0});
  wall.SetLocalScale(Vec3(2));

  // Distances run to the surface and not to the centre: the box at 5 with a half size of 1 is met
  // at 4, the ball at 5 with a radius of 0.5 at 4.5.
  const std::tuple<Vec3, std::string, float> cases[]{
      {kForward, "box", 4}, {kRight, "ball", 4.5f}, {kDown, "capsule", 4}, {-kRight, "wall", 3}};
  for (const auto& [direction, name, distance] : cases) {
    // The direction has a length of 3, yet the distance must come back in world units: 4 for the
    // box, not 4/3.
    const auto hit = Physics::Raycast(kFarOut, direction * 3.f);
    ASSERT_TRUE(hit) << name;
    EXPECT_EQ(hit->GetObject().Name(), name);
    EXPECT_NEAR(hit->distance, distance, 2e-3) << name;
    EXPECT_THAT(hit->normal, IsNear(-direction, 1e-3f)) << name;
    // A swept sphere stops when its surface touches, so its centre travels its radius less than
    // the ray does: 4 - 0.2 = 3.8 for the box.
    EXPECT_NEAR(Physics::SphereCast(kFarOut, 0.2f, direction, 9).value().distance, distance - 0.2, 2e-3) << name;
    EXPECT_FALSE(Physics::Raycast(kFarOut, direction, distance - 0.01f)) << name;
    // Starts 0.1 beyond the surface and looks back through it. For the closed shapes this is a ray
    // from inside, for the wall one that meets the triangle's back; neither may count as a hit.
    EXPECT_FALSE(Physics::Raycast(hit->point + direction * 0.1f, -direction, 1)) << name;
    EXPECT_THAT(hit->collider->ClosestPoint(kFarOut), IsNear(hit->point, 2e-3f)) << name;
    // The centre is 0.3 short of the surface, so a radius of 0.31 just reaches it and 0.29 just
    // does not.
    EXPECT_EQ(Physics::OverlapSphere(hit->point - direction * 0.3f, 0.31f).size(), 1u) << name;
    EXPECT_EQ(Physics::OverlapSphere(hit->point - direction * 0.3f, 0.29f).size(), 0u) << name;
  }
  EXPECT_FALSE(Physics::Raycast(kFarOut, kForward, 9, QueryFilter::Solids(LayerMask::All())));
  // A direction of no length or of NaN has to give no hit, rather than a hit with a meaningless
  // distance.
  EXPECT_FALSE(Physics::Raycast(kFarOut, {}));
  EXPECT_FALSE(Physics::Raycast(kFarOut, Vec3(NAN)));
}

TEST_F(QueryTest, TheNextQuerySeesEveryChange) {
  Object& body = Place("body", kWalker, {});
  body.Add<Rigidbody>().SetKinematic(true);
  BoxCollider& head = AddBox("head", kWalker, {0, 0, 5}, Vec3(1), &body);
  const auto cast = [] { return Physics::Raycast(kFarOut, kForward, 50, LayerMask::Of({kWalker})); };
  // The ray meets the child's collider, but the hit names the parent, which carries the Rigidbody.
  EXPECT_EQ(&cast().value().BodyObject(), &body);

  // Only the parent is moved, and the head has to follow: its centre goes to z = 20 + 5 = 25 and
  // its near face to 24.5.
  body.SetPosition(kFarOut + Vec3(0, 0, 20));
  EXPECT_NEAR(cast().value().distance, 24.5, 1e-3);
  head.GetObject().SetLayer(kGhost);
  EXPECT_FALSE(cast());
  head.GetObject().SetLayer(kWalker);
  EXPECT_TRUE(cast());
  head.SetEnabled(false);
  EXPECT_FALSE(cast());
}

// A watcher of the index's changes may pass over an object's own marked moves, and only those: its children's,
// anyone else's, and a move of the same object made unmarked before it is filed again are changes all the same.
TEST_F(QueryTest, AMarkedMoveIsPassedOverOnlyWhenNothingElseMovedIt) {
  ColliderIndex& index = PhysicsWorld::Current().index;
  const ColliderIndex::Selection walkers{LayerMask::Of({kWalker}), LayerMask()};
  Object& body = Place("body", kWalker, {});
  body.Add<CapsuleCollider>();
  Object& carrier = Place("carrier", kWalker, {-5, 0, 0});
  carrier.Add<CapsuleCollider>();
  Place("arm", kWalker, {-4, 0, 0}, &carrier).Add<SphereCollider>();
  Object& other = Place("other", kWalker, {5, 0, 0});
  other.Add<CapsuleCollider>();
  // Marks only the moves made between the two calls. The object named and the object moved are
  // separate arguments, so a case can move one while another is marked. The mark must be cleared
  // afterwards, or later moves would count as marked too.
  const auto marked = [&](Object& moved, const Object& mover) {
    index.MarkMovesOf(&mover);
    moved.SetPosition(moved.Position() + kRight);
    index.MarkMovesOf(nullptr);
  };
  const auto unmarked = [&](Object& moved) { moved.SetPosition(moved.Position() + kRight); };
  struct Case {
    const char* what;
    std::function<void()> moves;
    int seen, all;  // changes visited passing over the marked ones, and in all
  };
  // The cases run in order in one world, and positions carry over from one to the next. Several
  // moves of one object before it is filed again make a single change, so "marked twice" expects 1
  // in all. The carrier's case gives 2, its own collider and the arm's, of which only the arm's is
  // seen.
  const Case cases[] = {
      {"its own marked move", [&] { marked(body, body); }, 0, 1},
      {"marked twice", [&] { marked(body, body), marked(body, body); }, 0, 1},
      {"another's move while it is marked", [&] { marked(other, body); }, 1, 1},
      {"marked, then moved otherwise", [&] { marked(body, body), unmarked(body); }, 1, 1},
      {"moved otherwise, then marked", [&] { unmarked(body), marked(body, body); }, 1, 1},
      {"marked, with a child", [&] { marked(carrier, carrier); }, 1, 2},
      {"marked, then its collider gone", [&] { marked(body, body), body.Get<CapsuleCollider>()->SetEnabled(false); }, 1,
       1},
  };
  for (const Case& c : cases) {
    // Undoes the last case, which leaves the collider off. It comes before Prepare so that
    // switching on is already filed when `since` is read and is not counted among the case's
    // changes.
    body.Get<CapsuleCollider>()->SetEnabled(true);
    index.Prepare(walkers);
    const std::uint64_t since = index.Changes(), disturbed = index.Disturbances(walkers);
    c.moves();
    // Compared before the moves are filed by the next Prepare: the count must stay the same
    // exactly when all that happened was marked.
    EXPECT_EQ(index.Disturbances(walkers) == disturbed, c.seen == 0) << c.what;
    index.Prepare(walkers);
    int seen = 0, all = 0;
    // The last argument, false, passes over marked moves; the call below leaves it out and visits
    // them as well. Both must return true, or the counts would say nothing.
    EXPECT_TRUE(index.VisitChangesSince(
        since, walkers, [&](const Bounds&) { ++seen; }, false))
        << c.what;
    EXPECT_TRUE(index.VisitChangesSince(since, walkers, [&](const Bounds&) { ++all; })) << c.what;
    EXPECT_EQ(seen, c.seen) << c.what;
    EXPECT_EQ(all, c.all) << c.what;
  }
}

TEST_F(QueryTest, RaysAgreeWithTheHeightsOfRoughGround) {
  // 16 cells of 4 units make a field 64 wide, with 17 heights along each side because both ends
  // have one.
  auto field = std::make_shared<HeightField>(HeightField{16, 4, std::vector<float>(17 * 17)});
  for (float& height : field->heights) height = RandomFloat(0, 3);
  Place("land", kGround, {}).Add<HeightFieldCollider>().SetField(field);
  for (int i = 0; i < 400; ++i) {
    // RandomInt leaves out its upper end, so odd turns take even coordinates from 0 to 64. These
    // fall on corners, edges and middles of the 4-unit cells, and on the outer rim, where a ray
    // could slip between triangles. Even turns take any point.
    const Vec2 at =
        i % 2 ? Vec2(RandomInt(0, 33), RandomInt(0, 33)) * 2.f : Vec2(RandomFloat(0, 64), RandomFloat(0, 64));
    const auto hit = Physics::Raycast(kFarOut + Vec3(at.x, 100, at.y), kDown);
    ASSERT_TRUE(hit) << at.x << " " << at.y;
    EXPECT_NEAR(hit->point.y - kFarOut.y, field->Sample(at), 2e-3);
  }
}

TEST_F(QueryTest, ATrunkIsPartOfItsTerrainAndCanBeFelled) {
  HeightFieldCollider& land = AddLand();
  // Runs level, 1.5 up, from x = -20. A hit after 29.75 is at x = 9.75, on the near side of the
  // trunk, and it names the land because the trunk has no collider of its own.
  const auto cast = [] { return Physics::Raycast(kFarOut + Vec3(-20, 1.5f, 0), kRight, 100); };
  EXPECT_EQ(cast().value().collider, &land);
  EXPECT_THAT(cast()->normal, IsNear(-kRight, 1e-3f));
  EXPECT_NEAR(cast()->distance, 29.75, 2e-3);
  // With the trunks gone the same ray must find nothing, which also shows that it was not the
  // ground that it met before.
  land.SetTrunks({});
  EXPECT_FALSE(cast());
}

// A walker keeps the colliders under it between steps; what comes, moves or goes must show in the next ray at once.
TEST_F(QueryTest, AKeptRayAnswersAsAFreshOne) {
  AddLand();
  Ref<BoxCollider> step;
  const std::vector<float> here{0.5f, 1, 1.5f}, away{2, 3, 5, 3, 2, 1};
  // Each change starts from what the one before it left, so the order matters. The step first
  // spans x from 0.5 to 1.5 with its top at 0.4; brought back to 1.2 it spans 0.7 to 1.7, so a
  // walk over 0.5, 1 and 1.5 meets both land and step. The walk after "it is brought back" begins
  // at 1, where the last one ended, and so repeats the very same line across the change.
  const std::tuple<std::string, std::function<void()>, std::vector<float>> cases[]{
      {"level land", [] {}, here},
      {"a step comes",
       [&] {
         step = AddBox("step", kGround, {1, 0.2f, 0}, {1, 0.4f, 1});
       },
       here},
      {"it is raised", [&] { step->GetObject().SetPosition(kFarOut + Vec3(1, 0.3f, 0)); }, here},
      {"it goes far", [&] { step->GetObject().SetPosition(kFarOut + Vec3(30, 0, 0)); }, here},
      {"it comes back", [&] { step->GetObject().SetPosition(kFarOut + Vec3(1.2f, 0.1f, 0.2f)); }, here},
      {"the walker leaves and returns", [] {}, away},
      {"it is another layer's", [&] { step->GetObject().SetLayer(kThing); }, here},
      {"it is ours again", [&] { step->GetObject().SetLayer(kGround); }, here},
      {"it is sent where nothing can be",
       [&] { step->GetObject().SetPosition(Vec3(std::numeric_limits<float>::quiet_NaN())); },
       {1.5f, 1}},
      {"it is brought back", [&] { step->GetObject().SetPosition(kFarOut + Vec3(1.2f, 0.1f, 0.2f)); }, {1, 1, 1.5f}},
      {"it is destroyed", [&] { step->GetObject().DestroyNow(); }, here},
  };
  // One cache serves all the cases; a new one for each would have nothing stale to be caught with.
  NearbyColliders nearby;
  const QueryFilter ground = QueryFilter::Solids(LayerMask::Of({kGround}));
  for (const auto& [what, change, walk] : cases) {
    change();
    for (const float x : walk) {
      const Vec3 from = kFarOut + Vec3(x, 0.7f, 0);
      const auto kept = nearby.Raycast(from, kDown, 1.4f, ground);
      const auto fresh = Physics::Raycast(from, kDown, 1.4f, ground);
      ASSERT_EQ(kept.has_value(), fresh.has_value()) << what << " at " << x;
      // Both are known to be empty here, and reading through them would be undefined.
      if (!fresh) continue;
      EXPECT_EQ(kept->collider, fresh->collider) << what << " at " << x;
      EXPECT_EQ(kept->point, fresh->point) << what << " at " << x;
    }
  }
}

// A walker's kept rays, the same lines asked again and again as well as new ones, against a search of every
// collider, while boxes come, move, change and go between them and bodies are given to and taken from their parents.
TEST_F(QueryTest, KeptRaysFindWhatASearchOfEveryColliderFinds) {
  std::vector<Ref<BoxCollider>> boxes;
  std::vector<Ref<Object>> holders;  // parents that at times carry a body
  for (int i = 0; i < 4; ++i) holders.emplace_back(Place(fmt::format("holder {}", i), kGround, {}));
  const auto near = [] { return Vec3(RandomFloat(-3, 3), RandomFloat(-1.5f, 0.5f), RandomFloat(-3, 3)); };
  const auto add = [&] {
    // RandomInt(0, 2) gives 0 or 1, so about half the boxes get a holder as their parent.
    Object* parent = RandomInt(0, 2) ? holders[RandomInt(0, 4)].Get() : nullptr;
    BoxCollider& box = AddBox("box", kGround, near(), Vec3(RandomFloat(0.2f, 2), 0.3f, RandomFloat(0.2f, 2)), parent);
    box.GetObject().SetEuler({RandomFloat(-20, 20), RandomFloat(0, 360), 0});
    boxes.emplace_back(box);
  };
  for (int i = 0; i < 12; ++i) add();
  // Destroyed boxes stay in the list as empty references, so this may return null and each change
  // has to test for it.
  const auto any = [&]() -> BoxCollider* {
    BoxCollider* box = boxes[RandomInt(0, static_cast<int>(boxes.size()))].Get();
    return box;
  };
  const std::function<void()> changes[] = {
      [] {},  // nothing: the lines asked before are asked again as they stand
      [&] {
        if (BoxCollider* box = any())
          box->GetObject().SetPosition(box->Position() + Vec3(0, RandomFloat(-0.3f, 0.3f), 0));
      },
      [&] {
        if (BoxCollider* box = any()) box->GetObject().SetPosition(kFarOut + Vec3(40, 0, 0));
      },
      [&] {
        if (BoxCollider* box = any()) box->GetObject().DestroyNow();
      },
      [&] {  // to a point that is not a number, where it cannot be filed
        if (BoxCollider* box = any()) box->GetObject().SetPosition(Vec3(std::numeric_limits<float>::quiet_NaN()));
      },
      add,
      [&] {
        if (BoxCollider* box = any()) box->SetSize(box->Size() * Vec3(1, 3, 1));
      },
      [&] {
        if (BoxCollider* box = any()) box->GetObject().SetLayer(box->GetObject().Layer() == kGround ? kThing : kGround);
      },
      [&] {
        if (BoxCollider* box = any()) box->SetEnabled(!box->Running());
      },
      [&] {
        if (BoxCollider* box = any()) box->GetObject().SetParent(holders[RandomInt(0, 4)].Get());
      },
      [&] {
        // Gives the holder a body or takes its body away. No collider moves, yet the body that a
        // hit on a child must name is another one from then on.
        Object& holder = *holders[RandomInt(0, 4)];
        if (const Ref<Rigidbody> body = holder.Get<Rigidbody>()) {
          body->DestroyNow();
        } else {
          holder.Add<Rigidbody>().SetKinematic(true);
        }
      },
  };
  // What a plain search of every box finds, and the body that a walk up its parents finds.
  const auto search = [&](Vec3 origin, float reach) {
    std::optional<RayHit> nearest;
    for (const Ref<BoxCollider>& box : boxes) {
      if (!box || !box->Running() || box->GetObject().Layer() != kGround) continue;
      // Each box is asked only as far as the nearest touch so far, so a later box replaces it by
      // being met within that distance.
      const auto touch = box->Shape().Raycast(origin, kDown, nearest ? nearest->distance : reach);
      if (!touch) continue;
      Ref<Rigidbody> body;
      // Starts at the box's own object and stops at the first body found going up, so the nearest
      // one wins.
      for (Object* up = &box->GetObject(); up && !body; up = up->Parent()) body = up->Get<Rigidbody>();
      nearest = RayHit{box, body, touch->point, touch->normal, touch->distance};
    }
    return nearest;
  };
  std::vector<NearbyColliders> walkers(6);
  std::vector<Vec3> feet(walkers.size());
  for (Vec3& at : feet) at = Vec3(RandomFloat(-2, 2), 1, RandomFloat(-2, 2));
  const QueryFilter ground = QueryFilter::Solids(LayerMask::Of({kGround}));
  int hits = 0;
  for (int round = 0; round < 400; ++round) {
    const int what = RandomInt(0, static_cast<int>(std::size(changes)));
    changes[what]();
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      // About one walker in four shifts its feet; the others ask the same line as in the round
      // before, across whatever has just changed.
      if (RandomInt(0, 4) == 0) feet[i] += Vec3(RandomFloat(-0.5f, 0.5f), 0, RandomFloat(-0.5f, 0.5f));
      const Vec3 from = kFarOut + feet[i];
      const float reach = 2.5f;
      const auto expected = search(from, reach);
      // Odd walkers ask both ways, even ones only through RaycastTouch, so that call is also tried
      // on a cache that Raycast has never filled.
      const auto found = i % 2 ? walkers[i].Raycast(from, kDown, reach, ground) : std::nullopt;
      const auto touch = walkers[i].RaycastTouch(from, kDown, reach, ground);
      const std::string where = fmt::format("round {} after change {}, walker {}", round, what, i);
      ASSERT_EQ(touch.has_value(), expected.has_value()) << where;
      if (!expected) continue;
      ++hits;
      EXPECT_EQ(touch->point, expected->point) << where;
      EXPECT_EQ(touch->normal, expected->normal) << where;
      if (i % 2 == 0) continue;
      ASSERT_TRUE(found) << where;
      EXPECT_EQ(found->collider, expected->collider) << where;
      EXPECT_EQ(found->body, expected->body) << where;
      EXPECT_EQ(found->distance, expected->distance) << where;
    }
  }
  EXPECT_GT(hits, 200);  // many of the rays meet a box, so that the answers compared say something
}

// Every overlap query against a search of all the colliders, while they come, move and go.
TEST_F(QueryTest, OverlapsFindWhatASearchOfEveryColliderFinds) {
  std::vector<Ref<BoxCollider>> boxes;
  const auto anywhere = [] { return Vec3(RandomFloat(-20, 20), RandomFloat(-2, 2), RandomFloat(-20, 20)); };
  const auto add = [&] {
    BoxCollider& box = AddBox("box", kGround, anywhere(), Vec3(RandomFloat(0.1f, 3), 1, RandomFloat(0.1f, 3)));
    box.GetObject().SetEuler({0, RandomFloat(0, 360), 0});
    boxes.emplace_back(box);
  };
  for (int i = 0; i < 300; ++i) add();
  for (int round = 0; round < 60; ++round) {
    const int what = round % 4;  // one kind of change at a time, as each changes the search tree in its own way
    for (int i = 0; i < 30; ++i) {
      // A reference into the vector, which add() may reallocate. Adding therefore has to stay the
      // last use in this loop's body, as `box` may dangle afterwards.
      Ref<BoxCollider>& box = boxes[RandomInt(0, static_cast<int>(boxes.size()))];
      if (!box) continue;
      if (what == 0) box->GetObject().DestroyNow();
      if (what == 1) box->GetObject().SetPosition(kFarOut + anywhere());
      if (what == 2) box->GetObject().SetPosition(box->Position() + Vec3(RandomFloat(-0.4f, 0.4f), 0, 0));
      if (what == 3) add();
    }
    for (int look = 0; look < 6; ++look) {  // the index answers the first few after a change otherwise than later ones
      const Primitive probe = Primitive::Sphere(kFarOut + anywhere(), RandomFloat(2, 8));
      // Sets, because the order in which the colliders are found is not part of what is compared.
      std::set<const Collider*> expected, found;
      for (const Ref<BoxCollider>& box : boxes) {
        if (box && box->Shape().Overlaps(probe)) expected.insert(box.Get());
      }
      for (const Ref<Collider>& collider : Physics::Overlap(probe)) found.insert(collider.Get());
      ASSERT_EQ(found, expected) << "round " << round << ", look " << look;
    }
  }
}

// A visit for one kind of piece skips whole colliders that hold none, and gives the rest as a full visit would, in the
// same order, bit for bit: walkers feel their way round others with it.
TEST_F(QueryTest, AVisitForOneKindGivesWhatAFullVisitGivesOfIt) {
  AddLand().SetTrunks({{{30, 0, 30}, 0.25f, 6}, {{33, 0, 31}, 0.3f, 5}, {{31, 0, 34}, 0.2f, 4}});
  for (int i = 0; i < 6; ++i) {
    Object& wall = Place("wall", kGround, {RandomFloat(-4, 4), 0, RandomFloat(-4, 4)});
    wall.Add<MeshCollider>().SetMesh(std::make_shared<CollisionMesh>(
        std::vector<Vec3>{{-2, 0, 0}, {2, 0, 0}, {2, 3, 0}, {-2, 3, 0}}, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    wall.SetEuler({0, RandomFloat(0, 360), 0});
  }
  std::vector<Ref<Object>> bodies;
  for (int i = 0; i < 30; ++i) {
    Object& body = Place("body", kThing, {RandomFloat(-4, 4), 0.9f, RandomFloat(-4, 4)});
    if (i % 3 == 0) body.Add<CapsuleCollider>();
    if (i % 3 == 1) body.Add<SphereCollider>();
    if (i % 3 == 2) body.Add<BoxCollider>();
    bodies.emplace_back(body);
  }
  int trunks = 0;
  const auto same = [](const Primitive& x, const Primitive& y) {
    return x.kind == y.kind && x.a == y.a && x.b == y.b && x.c == y.c && x.rotation == y.rotation &&
           x.radius == y.radius;
  };
  for (const auto kind : {Primitive::Kind::capsule, Primitive::Kind::triangle, Primitive::Kind::box}) {
    for (int look = 0; look < 40; ++look) {
      // Moving the bodies before each look keeps the index changing, so the two visits are
      // compared on more than one arrangement.
      for (const Ref<Object>& body : bodies) body->SetPosition(body->Position() + Vec3(RandomFloat(-1, 1), 0, 0));
      const Vec3 middle = kFarOut + (look % 2 ? Vec3(-2, 1, -2) : Vec3(0, 1, 0)) + Vec3(RandomFloat(-4, 4), 0, 0);
      const Bounds area = Bounds::Around(middle, Vec3(RandomFloat(1, 6)));
      // Every fourth look leaves one body out, and both filters must leave out the same one or the
      // lists would differ for that reason alone.
      const Object* except = look % 4 ? nullptr : bodies[look % bodies.size()].Get();
      QueryFilter only = QueryFilter::Solids(LayerMask::All(), except);
      only.pieces = kind;
      std::vector<Primitive> expected, found;
      Physics::VisitNear(area, QueryFilter::Solids(LayerMask::All(), except), [&](const Primitive& piece) {
        if (piece.kind == kind) expected.push_back(piece);
      });
      std::size_t others = 0;
      Physics::VisitNear(area, only, [&](const Primitive& piece) {
        if (piece.kind == kind) found.push_back(piece);
        // The filter works on whole colliders, so pieces of other kinds may still come from one
        // that holds the wanted kind too, as the land does with its ground and trunks. They are
        // counted, and only for boxes must there be none.
        others += piece.kind != kind;
      });
      ASSERT_EQ(found.size(), expected.size()) << "look " << look;
      for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(same(found[i], expected[i])) << "look " << look;
      if (kind == Primitive::Kind::box) {
        EXPECT_EQ(others, 0u) << "look " << look;  // walls and land skipped whole
      }
      // The trunks set above have radii of 0.2 to 0.3, so the limit of 0.4 takes them in.
      for (const Primitive& piece : found) trunks += piece.kind == Primitive::Kind::capsule && piece.radius < 0.4f;
    }
  }
  EXPECT_GT(trunks, 0);  // the land's trunks are felt, though its ground is not wanted
}

// The solver asks a mesh for the triangles around each piece of a body; one search gathers them for all the pieces,
// and each visit must give the solver the very triangles, in the very order, that a search of its own would.
TEST_F(QueryTest, AMeshPatchVisitsWhatTheMeshItselfVisits) {
  std::vector<Vec3> corners;
  std::vector<std::uint32_t> triangles;
  constexpr int kSide = 24;
  for (int z = 0; z <= kSide; ++z) {
    for (int x = 0; x <= kSide; ++x) corners.emplace_back(x * 0.5f, RandomFloat(0, 0.4f), z * 0.5f);
  }
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const auto at = static_cast<std::uint32_t>(z * (kSide + 1) + x);
      // Two triangles for each cell. There are 25 corners in a row, so the cell at x = 0, z = 0
      // gives {0, 25, 1} and {1, 25, 26}.
      triangles.insert(triangles.end(), {at, at + kSide + 1, at + 1, at + 1, at + kSide + 1, at + kSide + 2});
    }
  }
  const auto shared = std::make_shared<CollisionMesh>(corners, triangles);
  // Compares corner by corner and in order, with no tolerance, so a triangle whose corners come in
  // another order counts as different. That matters for the mirrored placing.
  const auto same = [](const std::vector<Primitive>& x, const std::vector<Primitive>& y) {
    return std::ranges::equal(x, y, [](const Primitive& p, const Primitive& q) {
      return p.kind == q.kind && p.a == q.a && p.b == q.b && p.c == q.c;
    });
  };
  // Turned, scaled, mirrored: the patch's triangles are placed as the mesh's are.
  const std::pair<Vec3, Vec3> placings[]{
      {{0, 0, 0}, {1, 1, 1}}, {{10, 37, -5}, {1.5f, 0.7f, 1.2f}}, {{0, 200, 0}, {-1, 1, 1}}};
  int fromPatch = 0;
  for (const auto& [euler, scale] : placings) {
    Object& floor = Place("floor", kGround, {-3, 0, -3});
    floor.SetEuler(euler);
    floor.SetLocalScale(scale);
    auto& mesh = floor.Add<MeshCollider>();
    mesh.SetMesh(shared);
    // Reused for all the looks at this floor, so each Gather has to replace what the last one
    // left.
    MeshCollider::Patch patch;
    for (int look = 0; look < 60; ++look) {
      const Vec3 middle = kFarOut + Vec3(RandomFloat(-4, 10), RandomFloat(-1, 1), RandomFloat(-4, 10));
      const float reach = RandomFloat(0.05f, 0.5f);
      // The gathered area reaches at least reach + 0.5 from the middle. With a reach of 0.2 that
      // is 0.7, while the first eight pieces stay within 0.2 + 0.3 = 0.5. The ninth may lie up to
      // 2 away and so ask beyond the patch, where the answer must still be complete.
      mesh.Gather(Bounds::Around(middle, Vec3(2 * reach + 1)), patch);
      for (int piece = 0; piece < 9; ++piece) {
        // Most inside the gathered area, some reaching out of it.
        const Vec3 near =
            middle + Vec3(RandomFloat(-1, 1), RandomFloat(-1, 1), RandomFloat(-1, 1)) * (piece == 8 ? 2.f : reach);
        const Bounds area = Bounds::Around(near, Vec3(RandomFloat(0.01f, 0.3f)));
        std::vector<Primitive> direct, patched;
        mesh.VisitNear(area, [&](const Primitive& triangle) { direct.push_back(triangle); });
        mesh.VisitNear(patch, area, [&](const Primitive& triangle) { patched.push_back(triangle); });
        ASSERT_TRUE(same(direct, patched)) << "look " << look << ", piece " << piece;
        // Counts only visits that found something, and only the pieces that lie inside the
        // gathered area.
        fromPatch += !direct.empty() && piece < 8;
      }
    }
    // Once the floor has moved, the patch is not to be trusted.
    floor.SetPosition(floor.Position() + Vec3(0.25f, 0.1f, 0));
    // The patch still holds the area from before the move, so this asks where its old triangles
    // were. The visit has to notice that the floor has moved and answer as the mesh now stands.
    const Bounds area = Bounds::Around(patch.area.Center(), Vec3(0.2f));
    std::vector<Primitive> direct, patched;
    mesh.VisitNear(area, [&](const Primitive& triangle) { direct.push_back(triangle); });
    mesh.VisitNear(patch, area, [&](const Primitive& triangle) { patched.push_back(triangle); });
    EXPECT_TRUE(same(direct, patched));
    floor.DestroyNow();
  }
  EXPECT_GT(fromPatch, 100);  // most visits found triangles
}

}  // namespace
}  // namespace df
