#include "platform/navigation/nav_agent.h"

#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/core/peer.h"
#include "platform/navigation/nav_world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr int kLongestCorridor = 256;
constexpr float kLongestFrame = 0.1f;
constexpr float kLinkReach = 0.3f;

/// Where it feels for what is in its way, above its feet.
constexpr float kWaist = 0.9f;

/// How near its middle comes to an obstacle that the mesh does not go round yet. It is well within the room that the
/// mesh leaves, so that a walk along the mesh's edge never touches one.
constexpr float kObstacleClearance = 0.1f;

/// It aims this far inside its stopping distance, so that it gets there.
constexpr float kOvershoot = 0.05f;

/// The mesh is never farther than this from the real ground.
constexpr float kMeshError = 0.7f;

Vec3 PointAt(const float* v) { return {v[0], v[1], v[2]}; }
Vec3 Level(Vec3 v) { return {v.x, 0, v.z}; }

/// Fewer than this find their corners themselves.
constexpr std::size_t kLookAheadFrom = 32;
constexpr int kAgentsInAPiece = 16;

/// Two have time enough for them all before the agents walk, and wake few threads on a busy machine.
constexpr int kHelpers = 2;

/// Fewer searches asked ahead than this are left to the agents; a search takes some microseconds.
constexpr std::size_t kSearchAheadFrom = 8;
/// The agents begin asking at once and the helpers only once they are up, so several take from the other end.
constexpr int kSearchHelpers = 5;
constexpr std::chrono::microseconds kLongestWaitForAsks{500};

/// The pushes felt ahead are worked out on this many helpers and the main thread, which waits for them; with fewer,
/// the main thread has felt for most before they are up.
constexpr int kFeelHelpers = 5;

/// How far beyond its radius it keeps from round things.
constexpr float kComfort = 0.15f;

/// The squares by which the pushes felt ahead are found again, when something round comes, moves or goes.
constexpr float kFeltSquare = 2;
/// A change wider than this many squares spoils every push felt ahead.
constexpr float kWidestChange = 8;

/// Farther out than this, nothing is felt ahead.
constexpr float kFarthestFelt = 1e6f;

int SquareOf(float coordinate) {
  return static_cast<int>(std::floor(std::clamp(coordinate, -2 * kFarthestFelt, 2 * kFarthestFelt) / kFeltSquare));
}

/// The squares share this many lists, the squares of each list lying as far apart as the lists go round.
constexpr int kFeltLists = 32;
int ListOf(int x, int z) {
  constexpr unsigned kMask = kFeltLists - 1;
  return static_cast<int>((static_cast<unsigned>(x) & kMask) * kFeltLists + (static_cast<unsigned>(z) & kMask));
}

bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

/// The same number to the bit, so that a step found ahead is taken only for the very point it was found for.
bool Same(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool Same(Quat a, Quat b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w); }

/// Whether one that walks so faces the way it goes.
bool Faces(bool updateRotation, Vec3 heading) { return updateRotation && Length(Level(heading)) >= 0.1f; }

/// The rotation of one that faces `heading`, from `from`, turned by at most `degrees`.
Quat TurnOf(Quat from, Vec3 heading, float degrees) {
  return RotateTowards(from, LookRotation(Level(heading)), degrees);
}

}  // namespace

/// What the workers found ahead of one agent, and what from.
struct NavAgent::Ahead {
  // Given.
  Vec3 position;
  Vec3 target;
  std::vector<std::uint32_t> polygons;
  Vec3 velocity;
  float speed = 0, acceleration = 0, stoppingDistance = 0, seconds = 0;
  bool walks = false;                       // it would step, if nothing changes before it walks
  const NearbyColliders* ground = nullptr;  // where the colliders that it keeps around its feet still serve
  bool turns = false;                       // it faces the way it goes
  Quat rotation;                            // its object's, and how far it may turn in the frame
  float degrees = 0;
  // Found.
  Corners corners;
  bool found = false;
  bool stepped = false;
  Vec3 to;       // the point that it stepped for
  Vec3 reached;  // and the corridor after the step
  std::vector<std::uint32_t> path;
  NearbyColliders::KeptHit hit;  // the ground under `reached`
  bool turned = false;
  Vec3 heading;  // the velocity that it would go at, and the rotation that it would turn to facing that way
  Quat facing;

  void Find(dtPathCorridor& corridor, dtNavMeshQuery& query) {
    corridor.reset(polygons.front(), &position.x);
    corridor.setCorridor(&target.x, polygons.data(), static_cast<int>(polygons.size()));
    corners.count = corridor.findCorners(&corners.points[0].x, corners.flags.data(), corners.polygons.data(),
                                         kCornersAhead, &query, &NavWorld::Filter());
    found = true;
    Turn();
    if (walks) Step(corridor, query);
  }

  /// As `MoveTo` turns it for the velocity that `Update` gives it from these corners, which no push changes.
  void Turn() {
    const Aim aim = AimFor(corners, position, target, speed, acceleration, stoppingDistance);
    if (aim.atLink) return;
    heading = MoveTowards(velocity, aim.wanted, acceleration * seconds);
    if (!Faces(turns, heading)) return;
    facing = TurnOf(rotation, heading, degrees);
    turned = true;
  }

  /// The step again, pushed aside by `push`, from the corridor as it was given, over what was stepped before.
  void StepAside(dtPathCorridor& corridor, dtNavMeshQuery& query, Vec3 push) {
    stepped = false;
    hit = {};
    corridor.reset(polygons.front(), &position.x);
    corridor.setCorridor(&target.x, polygons.data(), static_cast<int>(polygons.size()));
    Step(corridor, query, push);
  }

  /// As `Update` steps when pushed aside so (by nothing, unless told). Where it would do more (cross a link, step over
  /// a corner), the step is left to the walk.
  void Step(dtPathCorridor& corridor, dtNavMeshQuery& query, Vec3 push = {}) {
    const Aim aim = AimFor(corners, position, target, speed, acceleration, stoppingDistance);
    if (aim.atLink) return;
    const Vec3 moving = MoveTowards(velocity, aim.wanted, acceleration * seconds);
    const Vec3 step =
        ClampLength(moving * seconds, std::max(0.f, aim.remaining - stoppingDistance + kOvershoot)) + push * seconds;
    if (SquaredLength(step) < 1e-8f) return;
    to = position + step;
    corridor.movePosition(&to.x, &query, &NavWorld::Filter());
    reached = PointAt(corridor.getPos());
    const float wanted = Length(Level(step));
    if (wanted != 0 && Length(Level(reached - position)) <= wanted / 4) return;
    if (corridor.getPathCount() >= kLongestCorridor) return;
    path.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
    if (ground) hit = ground->RaycastKept(reached + kUp * kMeshError, kDown, 2 * kMeshError);
    stepped = true;
  }
};

/// All that the push of the round things around one depends on, besides those things: where its waist is, the way
/// it heads, its radius, how hard a push moves it, and the layers that it edges around.
struct NavAgent::Feel {
  Vec3 waist, forward;
  float radius = 0, strength = 0;
  LayerMask layers;

  Bounds Around() const { return Bounds::Around(waist, Vec3(2 * (radius + kComfort))); }
  ColliderIndex::Selection Selection() const { return {layers, LayerMask()}; }

  bool operator==(const Feel& other) const {
    return Reaches(other) && Same(forward, other.forward) && Same(strength, other.strength);
  }

  /// Whether it finds the same round pieces as `other`, and as far away.
  bool Reaches(const Feel& other) const {
    return Same(waist, other.waist) && Same(radius, other.radius) && layers == other.layers;
  }

  /// Keeps where one round piece that it may touch is.
  void Keep(const Primitive& piece, std::vector<Separation>& near) const {
    if (piece.kind != Primitive::Kind::capsule) return;
    const Separation separation = piece.From(waist);
    if (Pressure(separation) > 0) near.push_back(separation);
  }

  /// The push of the round pieces kept.
  Vec3 PushFrom(std::span<const Separation> near, std::vector<Vec3>& pushes) const {
    pushes.clear();
    const Vec3 side = Cross(kUp, forward);
    for (const Separation& separation : near) {
      const Vec3 away = Normalized(Level(separation.normal));
      pushes.push_back((away + side * std::copysign(std::max(0.f, -Dot(away, forward)), Dot(away, side))) *
                       Pressure(separation));
    }
    return PushOf(*this, pushes);
  }

  float Pressure(const Separation& separation) const { return Clamp01((radius + kComfort - separation.gap) / radius); }
};

/// What one walking agent feels around it, from where it and everything round stood as the walk of the frame began
/// (before any agent moved), and what it was felt from. Where corners were found ahead of it, the push is worked out
/// too, for the way that it heads as its walk would work that out from them, and with it the step aside.
struct NavAgent::Pushed {
  // Given.
  Ahead* ahead = nullptr;  // none where no corners were found ahead, or where it is felt on the main thread
  const Object* self = nullptr;
  const NearbyColliders* ground = nullptr;  // what it keeps around its feet
  QueryFilter solids{LayerMask()};          // of the ground under them
  Vec3 velocity;
  float speed = 0, acceleration = 0, stoppingDistance = 0, seconds = 0;
  // Given, and found.
  Feel feel;  // its waist, radius and layers given; the way that it heads and its strength found with the push
  bool felt = false;
  std::vector<Separation> near;  // the round pieces within its reach
  bool pushed = false;           // for `feel`
  Vec3 push;
  bool spoiled = false;  // something round came, moved or went within its reach since, other than by the walk
  Bounds around;         // its reach
  int nextInList = -1;

  /// What is around it, the push, and where the step found ahead did without one, the step again with it. What it
  /// keeps around its feet may serve again once the fixed steps are done, or no longer; where it serves, the ground
  /// under the step is found here if it was not before.
  void Find(ColliderIndex::Reader& reader, std::vector<Vec3>& pushes, dtPathCorridor& corridor, dtNavMeshQuery& query) {
    Sense(reader);
    if (!ahead) return;
    const Aim aim = AimFor(ahead->corners, ahead->position, ahead->target, speed, acceleration, stoppingDistance);
    if (aim.atLink) return;
    feel.forward = Normalized(aim.wanted);
    feel.strength = std::max(1.f, Length(MoveTowards(velocity, aim.wanted, acceleration * seconds)));
    push = feel.PushFrom(near, pushes);
    pushed = true;
    if (!ahead->walks) return;
    const bool kept = ground->Kept(solids);
    if (push != Vec3()) {
      ahead->ground = kept ? ground : nullptr;
      ahead->StepAside(corridor, query, push);
    } else if (ahead->stepped && !ahead->ground && kept) {
      ahead->ground = ground;
      ahead->hit = ground->RaycastKept(ahead->reached + kUp * kMeshError, kDown, 2 * kMeshError);
    }
  }

  /// As `Physics::VisitNear` visits the colliders that hold capsules, but its own.
  void Sense(ColliderIndex::Reader& reader) {
    const Bounds reach = feel.Around();
    near.clear();
    for (const Collider* collider : reader.Near(reach, feel.Selection())) {
      if (collider->GetObject().IsWithin(*self) || !collider->Holds(Primitive::Kind::capsule)) continue;
      collider->VisitNear(reach, [&](const Primitive& piece) { feel.Keep(piece, near); });
    }
    felt = true;
  }
};

/// A search asked ahead of an agent: what it is asked from, and what the agent will know after it.
struct NavAgent::Asked {
  // Given.
  Vec3 goal;
  NavWorld::Spot start;
  int revision = -1;
  bool reusing = true;
  // Given, and found.
  Known known;
  bool located = false;  // the goal is near the mesh
  bool reused = false;

  void Find(NavWorld::Searcher& searcher) {
    const std::optional<NavWorld::Spot> end = searcher.Locate(goal);
    located = end.has_value();
    reused = Continue(known, start, end, revision, reusing, searcher);
  }

  /// The search from `start` to `end` (none for a goal off the mesh) on the mesh of `revision`, from what it knew.
  /// Tells whether the way that it gave last served again.
  static bool Continue(Known& known, const NavWorld::Spot& start, const std::optional<NavWorld::Spot>& end,
                       int revision, bool reusing, NavWorld::Searcher& searcher) {
    NavPath& searched = known.searched;
    if (!end) {
      searched.status = NavPath::Status::invalid;
      searched.goal = {};
      searched.corners.clear();
      searched.polygons.clear();
      known.revision = -1;
      return false;
    }
    const auto here = std::ranges::find(known.way, start.polygon);
    if (end->polygon == known.goal && here != known.way.end()) {
      if (here != known.way.begin()) {
        known.way.erase(known.way.begin(), here);
        known.revision = -1;
      }
    } else {
      searcher.FindPolygons(start, *end, known.way);
      known.goal = end->polygon;
      known.revision = -1;
    }
    if (reusing && known.revision == revision && Same(known.from, start.point) && Same(known.to, end->point))
      return true;
    searcher.PathThrough(known.way, start, *end, searched);
    known.from = start.point;
    known.to = end->point;
    known.revision = revision;
    return false;
  }
};

/// This peer's walking agents, and what the workers found ahead of them while the frame began (the fixed steps run
/// meanwhile), from their corridors as they were then: the corners, and the step that each would take with nothing
/// in its way, with the ground under where it comes to. The workers read the mesh, the copies, and the ground and
/// buildings that each agent keeps around its feet, which stand still through the fixed steps. An agent takes its
/// corners only if its corridor and the mesh have not changed since, the step only if it steps from there to the very
/// same point, and the ground only if nothing was added, moved or removed there since it last looked.
struct NavAgent::Lookout final : Referable {
  Lookout() {
    FrameLoop::On(Phase::networkTick).Add(this, &Lookout::LookAhead);
    FrameLoop::On(Phase::update).Add(this, &Lookout::Finish);
  }

  void LookAhead() {
    ++batch;
    feltAhead = false;
    NavWorld& world = NavWorld::Current();
    CloseAsks();
    world.Join();
    // The last batch's room serves again once no worker holds it.
    std::shared_ptr<std::vector<Ahead>> wanted = std::exchange(found, nullptr);
    if (!on || agents.size() < kLookAheadFrom) return;
    if (!wanted || wanted.use_count() > 1) wanted = std::make_shared<std::vector<Ahead>>();
    if (wanted->size() < agents.size()) wanted->resize(agents.size());
    // The frame's own length, as the fixed steps give it back.
    const float seconds = std::min(Clock::Delta(), kLongestFrame);
    int count = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
      FetchAhead(agents, i);
      NavAgent* agent = agents[i];
      if (!agent->hasPath || agent->isStopped || agent->linkEnd || !agent->corridor ||
          agent->corridor->getPathCount() == 0)
        continue;
      const dtPathCorridor& corridor = *agent->corridor;
      agent->aheadBatch = batch;
      agent->aheadSlot = count;
      agent->aheadChanges = agent->changes;
      agent->aheadRevision = world.Revision();
      Ahead& ahead = (*wanted)[count++];
      ahead.position = PointAt(corridor.getPos());
      ahead.target = PointAt(corridor.getTarget());
      ahead.polygons.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
      ahead.velocity = agent->velocity;
      ahead.speed = agent->speed;
      ahead.acceleration = agent->acceleration;
      ahead.stoppingDistance = agent->stoppingDistance;
      ahead.seconds = seconds;
      ahead.walks = agent->StillPlaced() && !(agent->cutShort && corridor.getPathCount() < kLongestCorridor / 2);
      const QueryFilter solids = QueryFilter::Solids(agent->groundLayers, &agent->GetObject());
      ahead.ground = ahead.walks && agent->ground.Kept(solids) ? &agent->ground : nullptr;
      ahead.hit = {};
      ahead.turns = agent->updateRotation;
      ahead.rotation = agent->Rotation();
      ahead.degrees = agent->angularSpeed * Clock::Delta();
      ahead.found = ahead.stepped = ahead.turned = false;
    }
    if (count < static_cast<int>(kLookAheadFrom)) return;
    const int pieces = (count + kAgentsInAPiece - 1) / kAgentsInAPiece;
    while (std::ssize(*searchers) < pieces) searchers->push_back(std::make_unique<Searcher>());
    world.RunAhead(
        pieces,
        [wanted, count, searchers = searchers](const dtNavMesh& mesh, int piece) {
          Searcher& searcher = *(*searchers)[piece];
          if (dtStatusFailed(searcher.query.init(&mesh, 64))) return;
          if (!searcher.ready) searcher.ready = searcher.corridor.init(kLongestCorridor);
          if (!searcher.ready) return;
          for (int i = piece * kAgentsInAPiece; i < std::min(count, (piece + 1) * kAgentsInAPiece); ++i)
            (*wanted)[i].Find(searcher.corridor, searcher.query);
        },
        kHelpers);
    found = std::move(wanted);
  }

  /// Each agent that is looked over is a chain of waits for memory (the agent, its corridor and object, the corridor's
  /// polygons), so the memory of those a few after the `i`th is asked for ahead, a link of the chain further on for
  /// each one nearer.
  static void FetchAhead(const std::vector<NavAgent*>& agents, std::size_t i) {
    constexpr std::size_t kFar = 6, kMiddle = 4, kNear = 2;
    if (i + kFar < agents.size()) {
      const NavAgent* agent = agents[i + kFar];
      __builtin_prefetch(agent);
      __builtin_prefetch(&agent->corridor);
      __builtin_prefetch(&agent->hasPath);
      __builtin_prefetch(&agent->velocity);
    }
    if (i + kMiddle < agents.size()) {
      const NavAgent* agent = agents[i + kMiddle];
      if (agent->corridor) __builtin_prefetch(agent->corridor.get());
      __builtin_prefetch(&agent->GetObject());
    }
    if (i + kNear < agents.size()) {
      const NavAgent* agent = agents[i + kNear];
      if (agent->corridor) __builtin_prefetch(agent->corridor->getPath());
    }
  }

  /// What was found ahead of `agent`, if its corridor and the mesh are as they were. Once this is asked, the workers
  /// no longer read what it keeps around its feet, so it may look again.
  Ahead* For(const NavAgent& agent) {
    NavWorld& world = NavWorld::Current();
    if (!found || agent.aheadBatch != batch) return nullptr;
    world.Join();
    if (agent.aheadChanges != agent.changes || agent.aheadRevision != world.Revision()) return nullptr;
    return &found->at(agent.aheadSlot);
  }

  /// The workers read the agents, so they are done before any may go.
  void Finish() {
    CloseAsks();
    NavWorld::Current().Join();
    feltAhead = false;
  }

  /// Feels what is round about each agent that walks, from where everything stands now, as the walk of the frame
  /// begins: each edges around the others where they stood then, so that no agent's walk depends on those that walked
  /// before it. With many, the workers feel, and for those that walk on corners found ahead they work out the push and
  /// the step aside too; the main thread takes its share and waits for the rest, as the walk moves what they read.
  /// Otherwise the main thread feels for each in turn, as the same readers would.
  void FeelAhead() {
    feltAhead = true;
    ++pushBatch;  // what was felt before is gone
    const float seconds = std::min(Clock::Delta(), kLongestFrame);
    const bool ahead = on && agents.size() >= kLookAheadFrom;
    ColliderIndex::Selection selection;
    int count = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
      FetchAhead(agents, i);
      NavAgent* agent = agents[i];
      if (!agent->hasPath || agent->isStopped || agent->linkEnd || !agent->corridor) continue;
      Ahead* found = ahead ? For(*agent) : nullptr;
      if (std::ssize(pushed) <= count) pushed.emplace_back();
      agent->pushBatch = pushBatch;
      agent->pushSlot = count;
      Pushed& slot = pushed[count++];
      slot.ahead = found && found->found ? found : nullptr;
      slot.self = &agent->GetObject();
      slot.ground = &agent->ground;
      slot.solids = QueryFilter::Solids(agent->groundLayers, slot.self);
      slot.velocity = agent->velocity;
      slot.speed = agent->speed;
      slot.acceleration = agent->acceleration;
      slot.stoppingDistance = agent->stoppingDistance;
      slot.seconds = seconds;
      // Its place is read here, as a place that is not up to date is worked out when first asked.
      slot.feel = {agent->Position() + kUp * kWaist, {}, agent->radius, 0, agent->avoidLayers};
      slot.felt = slot.pushed = slot.spoiled = false;
      selection.solids = selection.solids | agent->avoidLayers;
    }
    ColliderIndex& index = PhysicsWorld::Current().index;
    NavWorld& world = NavWorld::Current();
    feltFor = selection;
    const bool spread = ahead && count >= static_cast<int>(kLookAheadFrom);
    const int pieces = spread ? (count + kAgentsInAPiece - 1) / kAgentsInAPiece : 1;
    if (readersOf != &index) {
      readers.clear();
      readersOf = &index;
    }
    while (std::ssize(readers) < pieces) readers.emplace_back(index);
    while (std::ssize(*searchers) < pieces) searchers->push_back(std::make_unique<Searcher>());
    // Refiling brings poses up to date that the workers that looked ahead may read (the ground and buildings kept
    // around the agents' feet), so they are done first. The readers then find the colliders where the index would,
    // and their poses are up to date.
    world.Join();
    index.Prepare(selection);
    seenAt = index.Changes();
    disturbedAt = index.Disturbances(selection);
    bool inTurn = !spread;
    if (spread) {
      try {
        world.RunAhead(
            pieces,
            [this, count](const dtNavMesh& mesh, int piece) {
              thread_local std::vector<Vec3> pushes;
              Searcher& searcher = *(*searchers)[piece];
              if (!searcher.ready) searcher.ready = searcher.corridor.init(kLongestCorridor);
              const bool ready = searcher.ready && dtStatusSucceed(searcher.query.init(&mesh, 64));
              for (int i = piece * kAgentsInAPiece; i < std::min(count, (piece + 1) * kAgentsInAPiece); ++i) {
                if (ready) {
                  pushed[i].Find(readers[piece], pushes, searcher.corridor, searcher.query);
                } else {
                  pushed[i].Sense(readers[piece]);
                }
              }
            },
            kFeelHelpers);
        world.Join();
      } catch (const std::exception&) {
        inTurn = true;  // what a worker left half done is felt again
      }
    }
    feltOnWorkers = !inTurn;
    // Also any that no worker came to, where there is no mesh to walk on.
    for (int i = 0; i < count; ++i) {
      Pushed& slot = pushed[i];
      if (slot.felt && !inTurn) continue;
      slot.pushed = false;
      slot.Sense(readers[0]);
    }
    for (int piece = 0; piece < pieces; ++piece) index.Tally(readers[piece]);
    lists.assign(kFeltLists * kFeltLists, -1);
    feltReach = 0;
    for (int i = 0; i < count; ++i) {
      Pushed& slot = pushed[i];
      const Feel& feel = slot.feel;
      if (!slot.felt) continue;
      if (!(std::abs(feel.waist.x) < kFarthestFelt && std::abs(feel.waist.z) < kFarthestFelt)) {
        slot.felt = false;
        continue;
      }
      slot.around = feel.Around();
      slot.nextInList = std::exchange(lists[ListOf(SquareOf(feel.waist.x), SquareOf(feel.waist.z))], i);
      feltReach = std::max(feltReach, feel.radius + kComfort);
    }
    allSpoiled = false;
  }

  /// Marks what was felt within reach of each change since it last looked, other than the walk's own moves: while
  /// nothing else has changed, it need not look.
  void CatchUp() {
    if (allSpoiled) return;
    ColliderIndex& index = PhysicsWorld::Current().index;
    if (index.Disturbances(feltFor) == disturbedAt) return;
    index.Prepare(feltFor);
    if (!index.VisitChangesSince(
            seenAt, feltFor, [this](const Bounds& change) { Spoil(change); }, false))
      allSpoiled = true;
    seenAt = index.Changes();
    disturbedAt = index.Disturbances(feltFor);
  }

  void Spoil(const Bounds& change) {
    // A little more than the reach, so that no rounding leaves a square out.
    const float reach = feltReach + 0.01f;
    if (allSpoiled || !((change.max.x - change.min.x + 2 * reach) / kFeltSquare < kWidestChange &&
                        (change.max.z - change.min.z + 2 * reach) / kFeltSquare < kWidestChange)) {
      allSpoiled = true;
      return;
    }
    // A list holds other squares too, far off, which the test of the reach itself leaves out.
    for (int x = SquareOf(change.min.x - reach); x <= SquareOf(change.max.x + reach); ++x) {
      for (int z = SquareOf(change.min.z - reach); z <= SquareOf(change.max.z + reach); ++z) {
        for (int at = lists[ListOf(x, z)]; at >= 0; at = pushed[at].nextInList) {
          Pushed& slot = pushed[at];
          if (slot.around.Overlaps(change)) slot.spoiled = true;
        }
      }
    }
  }

  /// The push of what was felt for `agent` as the walk began, if it stands where it stood then and nothing on those
  /// layers has come, moved or gone within its reach since, other than by the walk: the one worked out ahead where it
  /// heads and presses as was worked out, or else one worked out now from what was felt.
  std::optional<Vec3> PushFor(const NavAgent& agent, const Feel& feel) {
    if (!feltAhead) FeelAhead();
    if (agent.pushBatch != pushBatch) return std::nullopt;
    const Pushed& slot = pushed[agent.pushSlot];
    if (!slot.felt || !slot.feel.Reaches(feel)) return std::nullopt;
    CatchUp();
    if (allSpoiled || slot.spoiled) return std::nullopt;
    if (feltOnWorkers) ++pushesTaken;
    if (slot.pushed && slot.feel == feel) return slot.push;
    thread_local std::vector<Vec3> pushes;
    return feel.PushFrom(slot.near, pushes);
  }

  // The searches asked ahead are taken from the last, by the helpers, while the agents ask from the first: one that
  // asks for its search before a helper found it searches in turn, and the helpers stop where they meet the agents.
  // Waking a helper takes longer than a search, so the agents never wait for one.
  enum AskState : int { kWaiting, kSearching, kFound, kInTurn };

  struct Asks {
    std::vector<Asked> slots;
    std::unique_ptr<std::atomic<int>[]> states;
    int room = 0;  // of the states
    int count = 0;
    std::atomic<int> back = 0;         // the helpers take the one below
    std::atomic<bool> closed = false;  // no helper takes another
    std::atomic<bool> given = false;   // the searches are there to take

    void Take(NavWorld::Searcher& searcher) {
      // Woken before the searches were gathered, a helper waits for them, but not for long.
      const auto giveUp = std::chrono::steady_clock::now() + kLongestWaitForAsks;
      while (!given.load(std::memory_order_acquire)) {
        if (closed.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() > giveUp) return;
        std::this_thread::yield();
      }
      while (!closed.load(std::memory_order_relaxed)) {
        const int i = back.fetch_sub(1) - 1;
        int expected = kWaiting;
        if (i < 0 || !states[i].compare_exchange_strong(expected, kSearching)) {
          closed = true;
          return;
        }
        slots[i].Find(searcher);
        states[i].store(kFound, std::memory_order_release);
      }
    }
  };

  /// Wakes the helpers, which wait for the searches that `SearchAhead` gives them.
  void WakeSearchers(std::size_t expected) {
    std::shared_ptr<Asks> wanted = Fresh(expected);
    if (!wanted) return;
    Start(wanted);
    asks = std::move(wanted);
    awake = true;
  }

  void SearchAhead(std::span<const Ask> given) {
    ++askBatch;
    NavWorld& world = NavWorld::Current();
    const bool woken = std::exchange(awake, false) && asks;
    std::shared_ptr<Asks> wanted = woken ? asks : Fresh(given.size());
    if (!wanted) return;
    // Nobody takes from these until they are given.
    if (wanted->slots.size() < given.size()) wanted->slots.resize(given.size());
    if (wanted->room < std::ssize(given)) {
      wanted->room = static_cast<int>(given.size());
      wanted->states = std::make_unique<std::atomic<int>[]>(given.size());
    }
    int count = 0;
    for (const Ask& ask : given) {
      NavAgent& agent = *ask.agent;
      // Only one that stands where it was placed on this mesh searches from where it stands now.
      if (!agent.Running() || !agent.corridor || agent.revision != world.Revision() ||
          agent.placedAt != agent.Position())
        continue;
      agent.askedBatch = askBatch;
      agent.askedSlot = count;
      agent.askedChanges = agent.changes;
      agent.askedSearches = agent.searches;
      agent.askedRevision = world.Revision();
      wanted->states[count].store(kWaiting, std::memory_order_relaxed);
      Asked& slot = wanted->slots[count++];
      slot.goal = ask.goal;
      slot.start = {agent.corridor->getFirstPoly(), PointAt(agent.corridor->getPos())};
      slot.revision = world.Revision();
      slot.reusing = reusing;
      slot.known = agent.known;
      slot.located = slot.reused = false;
    }
    if (count < static_cast<int>(kSearchAheadFrom)) {
      wanted->closed = true;
      return;
    }
    wanted->count = count;
    wanted->back = count;
    if (!woken) Start(wanted);
    wanted->given.store(true, std::memory_order_release);
    asks = std::move(wanted);
  }

  /// The last batch's room once no helper holds it, or none while the looking ahead is off or the searches are few.
  std::shared_ptr<Asks> Fresh(std::size_t expected) {
    CloseAsks();
    NavWorld::Current().Join();
    ++askBatch;  // what was asked before is gone
    std::shared_ptr<Asks> wanted = std::exchange(asks, nullptr);
    awake = false;
    if (!on || expected < kSearchAheadFrom) return nullptr;
    if (!wanted || wanted.use_count() > 1) wanted = std::make_shared<Asks>();
    wanted->count = 0;
    wanted->back = 0;
    wanted->closed = false;
    wanted->given = false;
    return wanted;
  }

  void Start(const std::shared_ptr<Asks>& wanted) {
    while (std::ssize(*askers) <= kSearchHelpers) askers->push_back(std::make_unique<NavWorld::Searcher>());
    // One piece more than the helpers, as a spread leaves the first to the thread that joins: here nobody needs it.
    NavWorld::Current().RunAhead(
        kSearchHelpers + 1,
        [wanted, askers = askers](const dtNavMesh& mesh, int piece) {
          NavWorld::Searcher& searcher = *(*askers)[piece];
          if (searcher.Init(mesh)) wanted->Take(searcher);
        },
        kSearchHelpers);
  }

  /// The search asked ahead of `agent` for `goal`, if its place, its path, what it knows and the mesh are as they were.
  Asked* SearchFor(const NavAgent& agent, Vec3 goal) {
    NavWorld& world = NavWorld::Current();
    if (!asks || agent.askedBatch != askBatch) return nullptr;
    std::atomic<int>& state = asks->states[agent.askedSlot];
    // One that a helper is still searching is searched again in turn: the helper may be off its core for a while.
    if (state.load(std::memory_order_acquire) != kFound) {
      int expected = kWaiting;
      state.compare_exchange_strong(expected, kInTurn);
      return nullptr;
    }
    if (agent.askedChanges != agent.changes || agent.askedSearches != agent.searches ||
        agent.askedRevision != world.Revision() || agent.revision != world.Revision())
      return nullptr;
    Asked& slot = asks->slots[agent.askedSlot];
    return Same(slot.goal, goal) ? &slot : nullptr;
  }

  /// The helpers take no more; they are joined with whatever else runs ahead.
  void CloseAsks() {
    if (asks) asks->closed = true;
  }

  /// What one piece of the work searches with, kept from frame to frame so that no piece allocates. A query's
  /// pools are cleared by each search, and the corridor is set afresh for each agent.
  struct Searcher {
    dtNavMeshQuery query;
    dtPathCorridor corridor;
    bool ready = false;
  };

  std::vector<NavAgent*> agents;  // those running
  std::shared_ptr<std::vector<Ahead>> found;
  std::shared_ptr<Asks> asks;
  std::uint64_t askBatch = 0;
  bool awake = false;  // the helpers wait for the searches
  std::shared_ptr<std::vector<std::unique_ptr<NavWorld::Searcher>>> askers =
      std::make_shared<std::vector<std::unique_ptr<NavWorld::Searcher>>>();
  std::uint64_t searchesTaken = 0;
  // One for each piece; only the piece of that number touches it.
  std::shared_ptr<std::vector<std::unique_ptr<Searcher>>> searchers =
      std::make_shared<std::vector<std::unique_ptr<Searcher>>>();
  std::uint64_t batch = 0;
  std::vector<Pushed> pushed;
  std::vector<ColliderIndex::Reader> readers;  // one for each piece
  const ColliderIndex* readersOf = nullptr;
  std::uint64_t pushBatch = 0;
  bool feltAhead = false;  // in this frame
  // The first of those felt in each list of squares, and how far the farthest reaches.
  std::vector<int> lists;
  float feltReach = 0;
  ColliderIndex::Selection feltFor;  // the layers that they edge around
  std::uint64_t seenAt = 0;          // the index's count of changes when it last looked
  std::uint64_t disturbedAt = 0;     // and of those not marked
  bool feltOnWorkers = false;
  bool allSpoiled = false;
  std::uint64_t pushesTaken = 0;
  std::uint64_t cornersTaken = 0;
  std::uint64_t stepsTaken = 0;
  std::uint64_t turnsTaken = 0;
  std::uint64_t answersReused = 0;
  std::uint64_t placesKept = 0;
  bool on = true;
  bool reusing = true;
};

NavAgent::Lookout& NavAgent::Lookouts() {
  static PeerLocal<Lookout> lookouts;
  return lookouts;
}

void NavAgent::SetLookingAhead(bool on) { Lookouts().on = on; }
std::uint64_t NavAgent::CornersFoundAhead() { return Lookouts().cornersTaken; }
std::uint64_t NavAgent::StepsFoundAhead() { return Lookouts().stepsTaken; }
std::uint64_t NavAgent::TurnsFoundAhead() { return Lookouts().turnsTaken; }
std::uint64_t NavAgent::PushesFoundAhead() { return Lookouts().pushesTaken; }
void NavAgent::SetReusingAnswers(bool on) { Lookouts().reusing = on; }
std::uint64_t NavAgent::AnswersReused() { return Lookouts().answersReused; }
std::uint64_t NavAgent::PlacesKept() { return Lookouts().placesKept; }
void NavAgent::WakeSearchers(std::size_t expected) { Lookouts().WakeSearchers(expected); }
void NavAgent::SearchAhead(std::span<const Ask> asks) { Lookouts().SearchAhead(asks); }
std::uint64_t NavAgent::SearchesFoundAhead() { return Lookouts().searchesTaken; }

REGISTER_COMPONENT(NavAgent);

void NavAgent::Describe(Type<NavAgent>& type) {
  type.Field("speed", &NavAgent::speed);
  type.Field("acceleration", &NavAgent::acceleration);
  type.Field("angularSpeed", &NavAgent::angularSpeed);
  type.Field("stoppingDistance", &NavAgent::stoppingDistance);
  type.Field("radius", &NavAgent::radius);
  type.Field("groundLayers", &NavAgent::groundLayers);
  type.Field("avoidLayers", &NavAgent::avoidLayers);
}

NavAgent::NavAgent() = default;
NavAgent::~NavAgent() = default;

void NavAgent::OnEnable() { Lookouts().agents.push_back(this); }

void NavAgent::OnDisable() {
  std::erase(Lookouts().agents, this);
  ResetPath();
  placedAt.reset();
  linkEnd.reset();
}

bool NavAgent::IsOnNavMesh() { return Running() && Attach(); }

// Whether it stands where it put its object, on the mesh as it was then, or on one changed only away from it and its
// corridor. Through such a change it keeps its corridor; the way that it last searched is searched again when next
// asked for, as a change may have opened a shorter one. A partial path, which may now go on, is searched at once.
bool NavAgent::StillPlaced() {
  NavWorld& world = NavWorld::Current();
  if (placedAt != Position()) return false;
  if (revision == world.Revision()) return true;
  if (status == NavPath::Status::partial ||
      !world.Keeps(revision, Position(), {corridor->getPath(), static_cast<std::size_t>(corridor->getPathCount())}))
    return false;
  revision = world.Revision();
  known.way.clear();
  known.revision = -1;
  ++searches;
  ++Lookouts().placesKept;
  return true;
}

// Finds its place again after a teleport or a change of the mesh near it, and with that its path.
bool NavAgent::Attach() {
  NavWorld& world = NavWorld::Current();
  if (StillPlaced()) return true;
  const auto spot = world.Locate(Position());
  if (!spot) return false;
  if (!corridor) {
    corridor = std::make_unique<dtPathCorridor>();
    corridor->init(kLongestCorridor);
  }
  corridor->reset(spot->polygon, &spot->point.x);
  ++changes;
  placedAt = Position();
  revision = world.Revision();
  linkEnd.reset();
  known.way.clear();
  known.revision = -1;
  ++searches;
  if (hasPath) SetDestination(destination);
  return true;
}

NavPath NavAgent::CalculatePath(Vec3 goal) {
  Search(goal);
  return known.searched;
}

bool NavAgent::SetDestination(Vec3 goal) {
  Search(goal);
  return SetPath(known.searched);
}

// The way is the same for the same polygons between the same two points on the same mesh, and where the goal is is
// the same for the same point on the same mesh; neither asks anything else.
void NavAgent::Search(Vec3 goal) {
  NavWorld& world = NavWorld::Current();
  Lookout& lookout = Lookouts();
  bool remembered = false;
  std::optional<NavWorld::Spot> end;
  if (IsOnNavMesh()) {
    if (TakeSearchFoundAhead(goal)) return;
    end = lookout.reusing ? world.LocateGoal(goal, remembered) : world.Locate(goal);
  }
  ++searches;
  if (remembered) ++lookout.answersReused;
  if (!end) {
    Asked::Continue(known, {}, end, world.Revision(), lookout.reusing, world.Searches());
    return;
  }
  const NavWorld::Spot start{corridor->getFirstPoly(), PointAt(corridor->getPos())};
  if (Asked::Continue(known, start, end, world.Revision(), lookout.reusing, world.Searches())) ++lookout.answersReused;
  known.searched.goal = goal;
}

bool NavAgent::TakeSearchFoundAhead(Vec3 goal) {
  Lookout& lookout = Lookouts();
  Asked* const slot = lookout.SearchFor(*this, goal);
  if (!slot) return false;
  // What it knew goes back to the slot, whose room serves the next batch.
  std::swap(known, slot->known);
  ++searches;
  if (slot->reused) ++lookout.answersReused;
  ++lookout.searchesTaken;
  if (slot->located) known.searched.goal = goal;
  return true;
}

bool NavAgent::SetPath(const NavPath& path) {
  hasPath = false;
  if (path.status == NavPath::Status::invalid || !IsOnNavMesh()) {
    ResetPath();
    return false;
  }
  if (path.polygons.front() != corridor->getFirstPoly()) return SetDestination(path.goal);
  const int count = std::min(static_cast<int>(path.polygons.size()), kLongestCorridor - 1);
  corridor->setCorridor(&path.corners.back().x, path.polygons.data(), count);
  ++changes;
  cutShort = count < std::ssize(path.polygons);
  hasPath = true;
  status = path.status;
  remaining = path.Length();
  destination = path.goal;
  return true;
}

void NavAgent::ResetPath() {
  hasPath = false;
  status = NavPath::Status::complete;
  remaining = 0;
  velocity = {};
}

void NavAgent::Update() {
  // Before any agent moves in this frame.
  if (Lookout& lookout = Lookouts(); !lookout.feltAhead) lookout.FeelAhead();
  if (!hasPath || isStopped) {
    velocity = {};
    return;
  }
  if (!Attach() || !hasPath) return;
  if (linkEnd) return CrossLink();
  // What the move at the end goes through is asked for a step at a time as the walk is worked out, so that it is
  // near by then.
  const Object& moved = GetObject();
  moved.FetchForMove(0);
  if (cutShort && corridor->getPathCount() < kLongestCorridor / 2 && !SetDestination(destination)) return;

  const float seconds = std::min(Clock::Delta(), kLongestFrame);
  Corners corners;
  const Ahead* const found = TakeCornersFoundAhead(corners);
  if (!found) FindCorners(corners);
  moved.FetchForMove(1);
  const Vec3 wanted = Steer(corners);
  velocity = MoveTowards(velocity, wanted, acceleration * seconds);
  if (linkEnd) return;
  const Vec3 step = ClampLength(velocity * seconds, std::max(0.f, remaining - stoppingDistance + kOvershoot)) +
                    Sidestep(wanted) * seconds;
  if (SquaredLength(step) < 1e-8f) return;
  moved.FetchForMove(2);
  const Vec3 from = PointAt(corridor->getPos()), target = from + step;
  // An obstacle is in the mesh only some frames after it comes, and a path found before that leads through it.
  if (NavWorld::Current().Obstructs(from + kUp * kWaist, step, kObstacleClearance)) {
    velocity = {};
    return;
  }
  moved.FetchForMove(3);
  const Ahead* ahead = TakeStepFoundAhead(target);
  if (ahead) {
    const Vec3 end = PointAt(corridor->getTarget());
    corridor->reset(ahead->path.front(), &ahead->reached.x);
    corridor->setCorridor(&end.x, ahead->path.data(), static_cast<int>(ahead->path.size()));
  } else {
    corridor->movePosition(&target.x, &NavWorld::Current().Query(), &NavWorld::Filter());
  }
  ++changes;
  StepOver(from, step);

  Vec3 feet = PointAt(corridor->getPos());
  const QueryFilter solids = QueryFilter::Solids(groundLayers, &GetObject());
  const NearbyColliders::KeptHit* known =
      ahead && ahead->hit.answers && Same(feet, ahead->reached) ? &ahead->hit : nullptr;
  if (const auto hit = ground.RaycastTouch(feet + kUp * kMeshError, kDown, 2 * kMeshError, solids, known))
    feet = hit->point;
  MoveTo(feet, velocity, found);
}

void NavAgent::FindCorners(Corners& corners) const {
  corners.count = corridor->findCorners(&corners.points[0].x, corners.flags.data(), corners.polygons.data(),
                                        kCornersAhead, &NavWorld::Current().Query(), &NavWorld::Filter());
}

const NavAgent::Ahead* NavAgent::TakeCornersFoundAhead(Corners& corners) const {
  Lookout& lookout = Lookouts();
  const Ahead* ahead = lookout.For(*this);
  if (!ahead || !ahead->found) return nullptr;
  corners = ahead->corners;
  ++lookout.cornersTaken;
  return ahead;
}

const NavAgent::Ahead* NavAgent::TakeStepFoundAhead(Vec3 target) const {
  Lookout& lookout = Lookouts();
  const Ahead* ahead = lookout.For(*this);
  if (!ahead || !ahead->stepped || !Same(ahead->to, target)) return nullptr;
  ++lookout.stepsTaken;
  return ahead;
}

NavAgent::Aim NavAgent::AimFor(const Corners& found, Vec3 here, Vec3 end, float speed, float acceleration,
                               float stoppingDistance) {
  const std::span corners(found.points.data(), found.count);
  Aim aim;
  Vec3 last = here;
  for (const Vec3& corner : corners) aim.remaining += Distance(std::exchange(last, corner), corner);
  if (corners.empty()) return aim;
  aim.remaining += Distance(last, end);
  if (found.flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION && Length(Level(corners[0] - here)) < kLinkReach) {
    aim.atLink = true;
    return aim;
  }
  if (aim.remaining <= stoppingDistance) return aim;
  const float braking = std::sqrt(2 * acceleration * (aim.remaining - stoppingDistance + kOvershoot));
  aim.wanted = Normalized(Level(corners[0] - here)) * std::min(speed, braking);
  return aim;
}

/// The velocity that it would like to have.
Vec3 NavAgent::Steer(const Corners& found) {
  const Aim aim =
      AimFor(found, PointAt(corridor->getPos()), PointAt(corridor->getTarget()), speed, acceleration, stoppingDistance);
  remaining = aim.remaining;
  if (!aim.atLink) return aim.wanted;
  dtPolyRef ends[2];
  Vec3 start, end;
  if (corridor->moveOverOffmeshConnection(found.polygons[0], ends, &start.x, &end.x, &NavWorld::Current().Query()))
    linkEnd = end;
  ++changes;
  return velocity;
}

// Two polygons of a mesh can meet in little more than a point, round the corner of a wall. Sliding along the edge
// never quite gets there, so one that is held up there steps a hand's breadth on to the polygon beyond.
void NavAgent::StepOver(Vec3 from, Vec3 step) {
  constexpr float kStride = 0.06f;
  const float wanted = Length(Level(step));
  if (wanted == 0 || Length(Level(PointAt(corridor->getPos()) - from)) > wanted / 4) return;
  const Vec3 ahead = from + Level(step) / wanted * kStride;
  const auto spot = NavWorld::Current().Locate(ahead);
  if (!spot || spot->polygon == corridor->getFirstPoly() || Dot(Level(spot->point - from), step) <= 0 ||
      Distance(spot->point, ahead) > kStride)
    return;
  corridor->reset(spot->polygon, &spot->point.x);
  ++changes;
  SetDestination(destination);
}

void NavAgent::CrossLink() {
  MoveTo(MoveTowards(Position(), *linkEnd, speed * Clock::Delta()), *linkEnd - Position());
  if (Distance(Position(), *linkEnd) < kOvershoot) linkEnd.reset();
}

/// A velocity away from the round things that it touches, and around those that are in its way, where they stood as
/// the walk of the frame began. One that was not felt then, or near which something came, moved or went since other
/// than by the walk, feels now.
Vec3 NavAgent::Sidestep(Vec3 heading) const {
  const Feel feel{Position() + kUp * kWaist, Normalized(heading), radius, std::max(1.f, Length(velocity)), avoidLayers};
  if (const std::optional<Vec3> felt = Lookouts().PushFor(*this, feel)) return *felt;
  // Kept from call to call, so that a step needs no memory.
  thread_local std::vector<Separation> near;
  thread_local std::vector<Vec3> pushes;
  near.clear();
  QueryFilter bodies = QueryFilter::Solids(avoidLayers, &GetObject());
  bodies.pieces = Primitive::Kind::capsule;  // walls and the ground are the corridor's to follow
  Physics::VisitNear(feel.Around(), bodies, [&](const Primitive& piece) { feel.Keep(piece, near); });
  return feel.PushFrom(near, pushes);
}

/// The pushes are added up in an order of their own, as the order in which the bodies are found follows the history
/// of the colliders' index and a sum of three or more floats differs in its last bits with the order.
Vec3 NavAgent::PushOf(const Feel& feel, std::vector<Vec3>& pushes) {
  const auto bits = [](Vec3 v) {
    return std::tuple(std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                      std::bit_cast<std::uint32_t>(v.z));
  };
  std::ranges::sort(pushes, {}, bits);
  Vec3 push;
  for (const Vec3& one : pushes) push += one;
  return ClampLength(push, 1.5f) * feel.strength;
}

// The place and the turn in one write, so that the colliders and the network hear of the move once. The others felt
// it where it stood as the walk began, so the move is marked as the walk's own, which spoils nothing that they felt.
void NavAgent::MoveTo(Vec3 point, Vec3 heading, const Ahead* ahead) {
  ColliderIndex& index = PhysicsWorld::Current().index;
  index.MarkMovesOf(&GetObject());
  struct Unmark {
    ColliderIndex& index;
    ~Unmark() { index.MarkMovesOf(nullptr); }
  } unmark{index};
  if (Faces(updateRotation, heading)) {
    // The turn found ahead serves where it was found for the same heading, rotation and time to the bit.
    const Quat from = Rotation();
    const float degrees = angularSpeed * Clock::Delta();
    const bool foundAhead = ahead && ahead->turned && Same(ahead->heading, heading) && Same(ahead->rotation, from) &&
                            Same(ahead->degrees, degrees);
    if (foundAhead) ++Lookouts().turnsTaken;
    GetObject().SetPose(point, foundAhead ? ahead->facing : TurnOf(from, heading, degrees));
  } else {
    GetObject().SetPosition(point);
  }
  // Read while marked: the pose is then up to date, so that any other move of it before it is filed is heard of.
  placedAt = Position();
}

}  // namespace df
