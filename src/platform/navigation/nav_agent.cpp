#include "platform/navigation/nav_agent.h"

#include <recastnavigation/DetourPathCorridor.h>

#include "platform/navigation/nav_world.h"
#include "platform/physics/physics.h"

namespace df {
namespace {

constexpr int kLongestCorridor = 256;
constexpr int kCornersAhead = 8;
constexpr float kLongestFrame = 0.1f;
constexpr float kLinkReach = 0.3f;

/// It aims this far inside its stopping distance, so that it gets there.
constexpr float kOvershoot = 0.05f;

/// The mesh is never farther than this from the real ground.
constexpr float kMeshError = 0.7f;

Vec3 PointAt(const float* v) { return {v[0], v[1], v[2]}; }
Vec3 Level(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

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

void NavAgent::OnDisable() {
  ResetPath();
  placedAt.reset();
  linkEnd.reset();
}

bool NavAgent::IsOnNavMesh() { return Running() && Attach(); }

// Finds its place again after a teleport or a change of the mesh, and with that its path.
bool NavAgent::Attach() {
  NavWorld& world = NavWorld::Current();
  if (placedAt == Position() && revision == world.Revision()) return true;
  const auto spot = world.Locate(Position());
  if (!spot) return false;
  if (!corridor) {
    corridor = std::make_unique<dtPathCorridor>();
    corridor->init(kLongestCorridor);
  }
  corridor->reset(spot->polygon, &spot->point.x);
  placedAt = Position();
  revision = world.Revision();
  linkEnd.reset();
  knownWay.clear();
  if (hasPath) SetDestination(destination);
  return true;
}

NavPath NavAgent::CalculatePath(Vec3 goal) {
  NavWorld& world = NavWorld::Current();
  const auto end = IsOnNavMesh() ? world.Locate(goal) : std::nullopt;
  if (!end) return {};
  const NavWorld::Spot start{corridor->getFirstPoly(), PointAt(corridor->getPos())};
  const auto here = std::ranges::find(knownWay, start.polygon);
  if (end->polygon == knownGoal && here != knownWay.end()) {
    knownWay.erase(knownWay.begin(), here);
  } else {
    knownWay = world.FindPolygons(start, *end);
    knownGoal = end->polygon;
  }
  NavPath path = world.PathThrough(knownWay, start, *end);
  path.goal = goal;
  return path;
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
  if (!hasPath || isStopped) {
    velocity = {};
    return;
  }
  if (!Attach() || !hasPath) return;
  if (linkEnd) return CrossLink();
  if (cutShort && corridor->getPathCount() < kLongestCorridor / 2 && !SetDestination(destination)) return;

  const float seconds = std::min(Clock::Delta(), kLongestFrame);
  const Vec3 wanted = Steer();
  velocity = MoveTowards(velocity, wanted, acceleration * seconds);
  if (linkEnd) return;
  const Vec3 step = ClampLength(velocity * seconds, std::max(0.f, remaining - stoppingDistance + kOvershoot)) +
                    Sidestep(wanted) * seconds;
  if (SquaredLength(step) < 1e-8f) return;
  const Vec3 from = PointAt(corridor->getPos()), target = from + step;
  corridor->movePosition(&target.x, &NavWorld::Current().Query(), &NavWorld::Filter());
  StepOver(from, step);

  Vec3 feet = PointAt(corridor->getPos());
  const QueryFilter solids = QueryFilter::Solids(groundLayers, &GetObject());
  if (const auto hit = ground.Raycast(feet + kUp * kMeshError, kDown, 2 * kMeshError, solids)) feet = hit->point;
  MoveTo(feet, velocity);
}

/// The velocity that it would like to have.
Vec3 NavAgent::Steer() {
  dtNavMeshQuery& query = NavWorld::Current().Query();
  std::array<Vec3, kCornersAhead> corners;
  std::array<unsigned char, kCornersAhead> flags;
  std::array<dtPolyRef, kCornersAhead> polygons;
  const int count =
      corridor->findCorners(&corners[0].x, flags.data(), polygons.data(), kCornersAhead, &query, &NavWorld::Filter());
  const Vec3 here = PointAt(corridor->getPos());
  Vec3 last = here;
  remaining = 0;
  for (const Vec3& corner : std::span(corners.data(), count))
    remaining += Distance(std::exchange(last, corner), corner);
  if (count == 0) return {};
  remaining += Distance(last, PointAt(corridor->getTarget()));

  if (flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION && Length(Level(corners[0] - here)) < kLinkReach) {
    dtPolyRef ends[2];
    Vec3 start, end;
    if (corridor->moveOverOffmeshConnection(polygons[0], ends, &start.x, &end.x, &query)) linkEnd = end;
    return velocity;
  }
  if (remaining <= stoppingDistance) return {};
  const float braking = std::sqrt(2 * acceleration * (remaining - stoppingDistance + kOvershoot));
  return Normalized(Level(corners[0] - here)) * std::min(speed, braking);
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
  SetDestination(destination);
}

void NavAgent::CrossLink() {
  MoveTo(MoveTowards(Position(), *linkEnd, speed * Clock::Delta()), *linkEnd - Position());
  if (Distance(Position(), *linkEnd) < kOvershoot) linkEnd.reset();
}

/// A velocity away from the round things that it touches, and around those that are in its way.
Vec3 NavAgent::Sidestep(Vec3 heading) const {
  constexpr float kWaist = 0.9f, kComfort = 0.15f;
  const Vec3 waist = Position() + kUp * kWaist, forward = Normalized(heading);
  Vec3 push;
  const Bounds around = Bounds::Around(waist, Vec3(2 * (radius + kComfort)));
  Physics::VisitNear(around, QueryFilter::Solids(avoidLayers, &GetObject()), [&](const Primitive& piece) {
    if (piece.kind != Primitive::Kind::capsule) return;
    const Separation separation = piece.From(waist);
    const float pressure = Clamp01((radius + kComfort - separation.gap) / radius);
    const Vec3 away = Normalized(Level(separation.normal)), side = Cross(kUp, forward);
    push += (away + side * std::copysign(std::max(0.f, -Dot(away, forward)), Dot(away, side))) * pressure;
  });
  return ClampLength(push, 1.5f) * std::max(1.f, Length(velocity));
}

// The place and the turn in one write, so that the colliders and the network hear of the move once.
void NavAgent::MoveTo(Vec3 point, Vec3 heading) {
  if (updateRotation && Length(Level(heading)) >= 0.1f) {
    GetObject().SetPose(point, RotateTowards(Rotation(), LookRotation(Level(heading)), angularSpeed * Clock::Delta()));
  } else {
    GetObject().SetPosition(point);
  }
  placedAt = Position();
}

}  // namespace df
