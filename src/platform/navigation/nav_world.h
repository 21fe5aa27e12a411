#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>

#include "platform/core/ref.h"
#include "platform/core/workers.h"
#include "platform/navigation/nav_data.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/primitive.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace df {

/// The inside of this folder: one peer's mesh and the obstacles on it. Other folders go through `Navigation`.
class NavWorld final : public Referable {
 public:
  struct Spot {
    std::uint32_t polygon = 0;
    Vec3 point;
  };

  /// The searches of one thread over a mesh: the world's own, on the main thread, or a worker's, over the mesh that
  /// `RunAhead` handed it. The same question gets the same answer to the bit from either.
  class Searcher {
   public:
    Searcher();
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    /// Once for each mesh; its pools serve again.
    bool Init(const dtNavMesh& mesh);
    dtNavMeshQuery& Query() { return *full; }

    std::optional<Spot> Nearest(Vec3 point, float radius) const;
    std::optional<Spot> Locate(Vec3 point) const;
    void FindPolygons(const Spot& from, const Spot& to, std::vector<std::uint32_t>& polygons);
    void PathThrough(std::span<const std::uint32_t> polygons, const Spot& from, const Spot& to, NavPath& path) const;

   private:
    std::unique_ptr<dtNavMeshQuery> full;
    std::unique_ptr<dtNavMeshQuery> near;  // gives up sooner on a goal that cannot be reached
    const dtNavMesh* initOn = nullptr;
  };

  static NavWorld& Current();
  static const dtQueryFilter& Filter();

  NavWorld();
  ~NavWorld() override;

  void Install(std::shared_ptr<const NavData> newData);
  const NavData* Installed() const { return data.get(); }

  /// Changes whenever polygons come or go.
  int Revision() const { return revision; }

  /// Whether one that was placed on the mesh of `since` at `point`, with `polygons` ahead of it, may keep its place
  /// and those polygons: no tile that it could stand on from there has been remade since, nor any that they cross.
  /// Any other, and any that asks about a revision too old to know, must find its place again.
  bool Keeps(int since, Vec3 point, std::span<const std::uint32_t> polygons) const;
  dtNavMeshQuery& Query() { return searcher.Query(); }
  /// The main thread's.
  Searcher& Searches() { return searcher; }

  /// Adds, moves or (with nothing) removes an obstacle. The tiles under it are remade on a worker.
  void SetObstacle(const void* key, std::optional<Primitive> shape);

  /// Whether a ball of `radius` moved from `from` by `step` runs into an obstacle, whatever the mesh says. One that
  /// already touches an obstacle may slide along it or leave it.
  bool Obstructs(Vec3 from, Vec3 step, float radius) const;
  static constexpr std::size_t kNearBits = std::size_t{1} << 16;

  std::optional<Spot> Nearest(Vec3 point, float radius) const;

  /// Where one who is at `point` stands, or would have to go.
  std::optional<Spot> Locate(Vec3 point) const;

  /// Where one would have to go for `point`, remembered for the same point to the bit until the mesh changes: the
  /// zombies after one player all ask for where he stands in the same tick.
  std::optional<Spot> LocateGoal(Vec3 point, bool& remembered);

  std::vector<std::uint32_t> FindPolygons(const Spot& from, const Spot& to);
  /// The same, into `polygons`, whose room serves again.
  void FindPolygons(const Spot& from, const Spot& to, std::vector<std::uint32_t>& polygons);
  NavPath PathThrough(std::vector<std::uint32_t> polygons, const Spot& from, const Spot& to) const;
  /// The same, into `path`, whose room serves again; the goal is left as it was.
  void PathThrough(std::span<const std::uint32_t> polygons, const Spot& from, const Spot& to, NavPath& path) const;

  /// Runs `work(mesh, i)` for each i below `count` on at most `helpers` workers, and on this thread in `Join`. It may
  /// only read the mesh, which does not change until all of it is done, and what it was handed.
  void RunAhead(int count, std::function<void(const dtNavMesh&, int)> work, int helpers = 1);
  void Join();

 private:
  using Place = std::pair<int, int>;

  struct Remade {
    int revision = 0;
    IVec2 place;
  };

  struct KnownGoal {
    Vec3 point;
    std::optional<Spot> spot;
    int revision = -1;
  };

  void Put(IVec2 place, const std::optional<NavData::Tile>& tile);
  void Touch(const Primitive& obstacle);
  void File(const void* key, const Primitive& obstacle, bool add);
  void CarveNext();

  std::shared_ptr<const NavData> data;
  std::unique_ptr<dtNavMesh> mesh;
  Searcher searcher;
  std::map<const void*, Primitive> obstacles;
  // Each with its own copy, in the order in which they came, so that a walker reads them without looking them up.
  struct Near {
    const void* key;
    Primitive obstacle;
  };
  std::map<Place, std::vector<Near>> obstaclesNear;  // by cells of a few metres
  // How many of those cells share each bit, and the bits of those that some cell has.
  std::vector<int> cellsAtBit = std::vector<int>(kNearBits);
  std::vector<std::uint64_t> nearBits = std::vector<std::uint64_t>(kNearBits / 64);
  std::set<Place> touched;
  bool carving = false;
  int revision = 0;
  // The tiles remade since `remadeSince`, in turn. Fewer are kept than a tile may be remade before its polygons'
  // numbers come round again, so that a number that is still valid is one of the same polygon.
  std::deque<Remade> remade;
  int remadeSince = 0;
  std::unique_ptr<Workers::Spread> ahead;
  std::array<KnownGoal, 64> knownGoals;
};

}  // namespace df
