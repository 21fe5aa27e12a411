#include "platform/navigation/nav_world.h"

#include <recastnavigation/DetourNavMeshQuery.h>

#include <bit>
#include <cstring>

#include "platform/core/peer.h"
#include "platform/core/workers.h"
#include "platform/navigation/nav_builder.h"
#include "platform/scene/frame_loop.h"

namespace df {
namespace {

constexpr int kLongestPath = 1024;
constexpr float kShortWay = 60;
constexpr int kShortSearch = 1024;
constexpr int kLongSearch = 32768;

/// How far from the mesh a path may start or end.
constexpr float kFarthestOff = 6;

/// How many remade tiles are remembered; well below the thousand times that a tile may be remade before the numbers of
/// its polygons come round again.
constexpr std::size_t kRemadeKept = 256;

/// No obstacle reaches a tile from farther than this.
constexpr float kObstacleReach = 0.5f;

/// The side of the cells by which obstacles are found near a walker, and how far they reach into the cells around.
constexpr float kNearCell = 8;
constexpr float kNearReach = 1;

PeerLocal<NavWorld> current;

IVec2 NearCellOf(Vec3 point) { return glm::floor(Vec2(point.x, point.z) / kNearCell); }

/// The cells share the bits that tell whether any obstacle may be near, so that a walker far from all of them learns
/// it from a few kilobytes that stay in the cache, without a walk down the tree of cells.
std::size_t NearBitOf(int x, int z) {
  const auto mixed = (static_cast<std::uint32_t>(x) * 0x9e3779b1u) ^ (static_cast<std::uint32_t>(z) * 0x85ebca77u);
  return (mixed ^ (mixed >> 15)) & (NavWorld::kNearBits - 1);
}

Bounds ReachOf(const Primitive& obstacle) {
  const Bounds bounds = obstacle.GetBounds();
  return {bounds.min - kObstacleReach, bounds.max + kObstacleReach};
}

struct NearestPolygon final : dtPolyQuery {
  NearestPolygon(const dtNavMeshQuery& query, Vec3 point, float radius)
      : query(query), point(point), distance(radius) {}

  void process(const dtMeshTile*, dtPoly**, dtPolyRef* polygons, int count) override {
    for (const dtPolyRef polygon : std::span(polygons, count)) {
      Vec3 closest;
      query.closestPointOnPoly(polygon, &point.x, &closest.x, nullptr);
      if (Distance(closest, point) > distance) continue;
      distance = Distance(closest, point);
      found = {polygon, closest};
    }
  }

  const dtNavMeshQuery& query;
  Vec3 point;
  float distance;
  std::optional<NavWorld::Spot> found;
};

}  // namespace

NavWorld& NavWorld::Current() { return current; }

const dtQueryFilter& NavWorld::Filter() {
  static const dtQueryFilter kEverything;
  return kEverything;
}

NavWorld::Searcher::Searcher() = default;
NavWorld::Searcher::~Searcher() = default;

bool NavWorld::Searcher::Init(const dtNavMesh& mesh) {
  if (initOn == &mesh) return true;
  initOn = nullptr;
  if (!full) full = std::make_unique<dtNavMeshQuery>();
  if (!near) near = std::make_unique<dtNavMeshQuery>();
  // Each query keeps to its own size of pool, which decides where a search that runs out of room stops.
  if (dtStatusFailed(full->init(&mesh, kLongSearch)) || dtStatusFailed(near->init(&mesh, kShortSearch))) return false;
  initOn = &mesh;
  return true;
}

NavWorld::NavWorld() { FrameLoop::On(Phase::lateUpdate).Add(this, &NavWorld::CarveNext); }
NavWorld::~NavWorld() { Join(); }

void NavWorld::RunAhead(int count, std::function<void(const dtNavMesh&, int)> work, int helpers) {
  Join();
  if (!mesh || count <= 0) return;
  // This thread takes what is left when it joins.
  ahead = std::make_unique<Workers::Spread>(
      count, [navMesh = mesh.get(), work = std::move(work)](int piece) { work(*navMesh, piece); }, helpers);
}

void NavWorld::Join() {
  if (!ahead) return;
  const std::unique_ptr<Workers::Spread> joined = std::move(ahead);
  joined->Join();
}

void NavWorld::Install(std::shared_ptr<const NavData> newData) {
  if (newData == data) return;
  Join();
  data = std::move(newData);
  ++revision;
  mesh.reset();
  if (!data) return;
  mesh = std::make_unique<dtNavMesh>();
  const dtNavMeshParams grid{{0, 0, 0}, NavData::kTileSize, NavData::kTileSize, NavData::kMostTiles, 1024};
  mesh->init(&grid);
  for (const NavData::Tile& tile : data->tiles) Put(tile.place, tile);
  searcher.Init(*mesh);
  for (const auto& [key, obstacle] : obstacles) Touch(obstacle);
  remade.clear();
  remadeSince = revision;
}

void NavWorld::Put(IVec2 place, const std::optional<NavData::Tile>& tile) {
  Join();
  ++revision;
  remade.push_back({revision, place});
  if (remade.size() > kRemadeKept) {
    remadeSince = remade.front().revision;
    remade.pop_front();
  }
  if (const dtTileRef old = mesh->getTileRefAt(place.x, place.y, 0)) mesh->removeTile(old, nullptr, nullptr);
  if (!tile) return;
  auto* bytes = static_cast<unsigned char*>(dtAlloc(tile->bytes.size(), DT_ALLOC_PERM));
  std::ranges::copy(tile->bytes, bytes);
  if (dtStatusFailed(mesh->addTile(bytes, static_cast<int>(tile->bytes.size()), DT_TILE_FREE_DATA, 0, nullptr)))
    dtFree(bytes);
}

void NavWorld::SetObstacle(const void* key, std::optional<Primitive> shape) {
  if (const auto old = obstacles.extract(key)) {
    Touch(old.mapped());
    File(key, old.mapped(), false);
  }
  if (!shape) return;
  Touch(obstacles[key] = *shape);
  File(key, *shape, true);
}

void NavWorld::File(const void* key, const Primitive& obstacle, bool add) {
  const Bounds bounds = obstacle.GetBounds();
  const IVec2 first = NearCellOf(bounds.min - kNearReach), last = NearCellOf(bounds.max + kNearReach);
  for (int z = first.y; z <= last.y; ++z) {
    for (int x = first.x; x <= last.x; ++x) {
      std::vector<Near>& near = obstaclesNear[{x, z}];
      const bool had = !near.empty();
      if (add) {
        near.push_back({key, obstacle});
      } else {
        std::erase_if(near, [key](const Near& one) { return one.key == key; });
      }
      const bool has = !near.empty();
      if (!has) obstaclesNear.erase({x, z});  // and with it `near`
      if (had != has) {
        const std::size_t bit = NearBitOf(x, z);
        cellsAtBit[bit] += had ? -1 : 1;
        if (cellsAtBit[bit] == 0) {
          nearBits[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
        } else {
          nearBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
      }
    }
  }
}

// A tile that is remade gets new numbers for its polygons, and those of every other tile stay valid; a link from one
// tile to the next is made again with either. One that stands farther than it could be placed from a remade tile,
// along polygons that are all still valid, stands and walks on what it did.
bool NavWorld::Keeps(int since, Vec3 point, std::span<const std::uint32_t> polygons) const {
  if (!mesh || since < remadeSince || since > revision) return false;
  for (auto change = remade.rbegin(); change != remade.rend() && change->revision > since; ++change) {
    const Bounds tile = NavData::BoundsOf(change->place);
    const Vec3 closest = tile.ClosestPoint(point);
    if (Length(Vec2(closest.x - point.x, closest.z - point.z)) <= kFarthestOff) return false;
  }
  return std::ranges::all_of(polygons, [this](std::uint32_t polygon) { return mesh->isValidPolyRef(polygon); });
}

bool NavWorld::Obstructs(Vec3 from, Vec3 step, float radius) const {
  const float length = Length(step);
  const IVec2 cell = NearCellOf(from);
  const std::size_t bit = NearBitOf(cell.x, cell.y);
  if (length == 0 || !(nearBits[bit / 64] >> (bit % 64) & 1)) return false;
  const auto near = obstaclesNear.find({cell.x, cell.y});
  if (near == obstaclesNear.end()) return false;
  // Once touching, it may slide along or back away, but go no deeper.
  return std::ranges::any_of(near->second, [&](const Near& one) {
    const Primitive& obstacle = one.obstacle;
    const float gap = obstacle.From(from).gap;
    if (gap < radius) return obstacle.From(from + step).gap < gap;
    return obstacle.SphereCast(from, radius, step / length, length).has_value();
  });
}

void NavWorld::Touch(const Primitive& obstacle) {
  const IVec2 first = NavData::PlaceOf(ReachOf(obstacle).min), last = NavData::PlaceOf(ReachOf(obstacle).max);
  for (int z = first.y; z <= last.y; ++z) {
    for (int x = first.x; x <= last.x; ++x) touched.insert({x, z});
  }
}

void NavWorld::CarveNext() {
  if (carving || !data || touched.empty()) return;
  const auto [x, z] = touched.extract(touched.begin()).value();
  const IVec2 place(x, z);
  const auto baked = std::ranges::find(data->tiles, place, &NavData::Tile::place);
  if (baked == data->tiles.end()) return;
  std::vector<Primitive> inside;
  for (const auto& [key, obstacle] : obstacles) {
    if (ReachOf(obstacle).Overlaps(NavData::BoundsOf(place))) inside.push_back(obstacle);
  }
  if (inside.empty()) return Put(place, *baked);

  // Should the carving fail, the baked tile stays.
  carving = true;
  const auto result = std::make_shared<std::optional<NavData::Tile>>(*baked);
  Workers::Run([result, inside] { *result = NavBuilder::Carve(**result, inside); },
               [this, result, place, source = data] {
                 carving = false;
                 if (source == data) Put(place, *result);
               });
}

// Widens the search until it finds something, so a large radius costs only where it is needed.
std::optional<NavWorld::Spot> NavWorld::Searcher::Nearest(Vec3 point, float radius) const {
  if (!initOn || !IsFinite(point) || !(radius >= 0)) return {};
  for (float reach = std::min(radius, 1.f);; reach = std::min(radius, reach * 4)) {
    NearestPolygon search(*full, point, reach);
    const Vec3 halfSize(reach);
    full->queryPolygons(&point.x, &halfSize.x, &Filter(), &search);
    if (search.found || reach >= std::min(radius, NavData::kTileSize * 64)) return search.found;
  }
}

std::optional<NavWorld::Spot> NavWorld::Searcher::Locate(Vec3 point) const { return Nearest(point, kFarthestOff); }

std::optional<NavWorld::Spot> NavWorld::Nearest(Vec3 point, float radius) const {
  if (!mesh) return {};
  return searcher.Nearest(point, radius);
}

std::optional<NavWorld::Spot> NavWorld::Locate(Vec3 point) const { return Nearest(point, kFarthestOff); }

std::optional<NavWorld::Spot> NavWorld::LocateGoal(Vec3 point, bool& remembered) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  const std::uint32_t hash =
      (bits(point.x) * 0x9e3779b1u) ^ (bits(point.y) * 0x85ebca77u) ^ (bits(point.z) * 0xc2b2ae3du);
  KnownGoal& known = knownGoals[(hash >> 16) % knownGoals.size()];
  if (known.revision == revision && bits(known.point.x) == bits(point.x) && bits(known.point.y) == bits(point.y) &&
      bits(known.point.z) == bits(point.z)) {
    remembered = true;
    return known.spot;
  }
  remembered = false;
  known = {point, Locate(point), revision};
  return known.spot;
}

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "the polygons are kept as 32-bit numbers");

std::vector<std::uint32_t> NavWorld::FindPolygons(const Spot& from, const Spot& to) {
  std::vector<std::uint32_t> polygons;
  FindPolygons(from, to, polygons);
  return polygons;
}

void NavWorld::FindPolygons(const Spot& from, const Spot& to, std::vector<std::uint32_t>& polygons) {
  if (!mesh) {
    polygons.clear();
    return;
  }
  searcher.FindPolygons(from, to, polygons);
}

void NavWorld::Searcher::FindPolygons(const Spot& from, const Spot& to, std::vector<std::uint32_t>& polygons) {
  int count = 0;
  polygons.resize(kLongestPath);
  (Distance(from.point, to.point) < kShortWay ? near : full)
      ->findPath(from.polygon, to.polygon, &from.point.x, &to.point.x, &Filter(), polygons.data(), &count,
                 kLongestPath);
  polygons.resize(count);
}

NavPath NavWorld::PathThrough(std::vector<std::uint32_t> polygons, const Spot& from, const Spot& to) const {
  NavPath path;
  PathThrough(polygons, from, to, path);
  path.polygons = std::move(polygons);
  if (path.status == NavPath::Status::invalid) return {};
  return path;
}

void NavWorld::PathThrough(std::span<const std::uint32_t> polygons, const Spot& from, const Spot& to,
                           NavPath& path) const {
  searcher.PathThrough(polygons, from, to, path);
}

void NavWorld::Searcher::PathThrough(std::span<const std::uint32_t> polygons, const Spot& from, const Spot& to,
                                     NavPath& path) const {
  path.status = NavPath::Status::invalid;
  path.corners.clear();
  path.polygons.clear();
  if (polygons.empty()) return;
  const bool complete = polygons.back() == to.polygon;
  Vec3 end = to.point;
  if (!complete) full->closestPointOnPoly(polygons.back(), &to.point.x, &end.x, nullptr);
  int count = 0;
  path.corners.resize(polygons.size() + 2);
  full->findStraightPath(&from.point.x, &end.x, polygons.data(), static_cast<int>(polygons.size()), &path.corners[0].x,
                         nullptr, nullptr, &count, static_cast<int>(path.corners.size()));
  path.corners.resize(count);
  if (count == 0) return;
  path.status = complete ? NavPath::Status::complete : NavPath::Status::partial;
  path.polygons.assign(polygons.begin(), polygons.end());
}

}  // namespace df
