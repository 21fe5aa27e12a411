#pragma once

#include <array>
#include <memory>
#include <span>

#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "platform/scene/layer_mask.h"

class dtPathCorridor;

namespace df {

/// Walks its object over the navigation mesh, and across links in a straight line. It stands on the real ground, and
/// edges around trunks and other round colliders, which the mesh knows nothing of, where they stood as the walk of the
/// frame began: the agents that walk before it in the same frame have not moved for it, so that no agent's walk
/// depends on the order in which they walk. Moving the object teleports it. Switching it off forgets the path.
///
/// Data: "speed", "acceleration", "angularSpeed", "stoppingDistance", "radius", "groundLayers", "avoidLayers".
class NavAgent final : public Component {
 public:
  static void Describe(Type<NavAgent>& type);

  NavAgent();
  ~NavAgent() override;

  /// At once, from where it stands. Asking every tick is cheap while the goal stays in the same few metres.
  NavPath CalculatePath(Vec3 goal);

  /// An invalid path clears the one it had and gives false.
  bool SetPath(const NavPath& path);
  bool SetDestination(Vec3 goal);
  void ResetPath();

  bool HasPath() const { return hasPath; }

  /// Without a path, complete and 0.
  NavPath::Status PathStatus() const { return status; }
  float RemainingDistance() const { return remaining; }

  bool IsOnNavMesh();
  Vec3 Velocity() const { return velocity; }

  /// When many walk, the corners ahead of each are found on the workers while the frame begins; the walk is the
  /// same either way. The count tells how often an agent took corners found so, to see that it happens.
  static void SetLookingAhead(bool on);
  static std::uint64_t CornersFoundAhead();

  /// Likewise the step over the mesh of each that nothing pushes aside; the count tells how often one was taken.
  static std::uint64_t StepsFoundAhead();

  /// Likewise the turn of each towards the way that it goes; the count tells how often one was taken.
  static std::uint64_t TurnsFoundAhead();

  /// Likewise what is round about each, felt from where all stood as the walk began, and its push; they are taken only
  /// where nothing round came, moved or went within its reach before its turn other than by the walk itself. The count
  /// tells how often one was.
  static std::uint64_t PushesFoundAhead();

  /// How often one kept its place and corridor through a change of the mesh that was not near it.
  static std::uint64_t PlacesKept();

  /// A search that an agent is about to ask for.
  struct Ask {
    NavAgent* agent = nullptr;
    Vec3 goal;
  };

  /// Has the workers find these searches from now on, from where each agent stands. Each takes its answer in its next
  /// search, if that is for the same goal to the bit and its place, its path and the mesh are as they were; any other
  /// searches in turn. The walk is the same either way. Off while the looking ahead is off; the count tells how often
  /// an answer found so was taken.
  static void SearchAhead(std::span<const Ask> asks);
  /// Wakes the workers for about `expected` searches that the next `SearchAhead` gives them, so that they are up by
  /// then; they wait a little while for them.
  static void WakeSearchers(std::size_t expected);
  static std::uint64_t SearchesFoundAhead();

  /// A search asked again for the same goal to the bit, or from the same place to the same goal, on the same mesh,
  /// takes the answer it had. The count tells how often one was taken.
  static void SetReusingAnswers(bool on);
  static std::uint64_t AnswersReused();

  float speed = 3.5f;
  float acceleration = 20;
  float angularSpeed = 360;  ///< degrees a second
  float stoppingDistance = 0;
  bool isStopped = false;      ///< it stands, and keeps its path; a new path does not change this
  bool updateRotation = true;  ///< it faces the way it goes

 private:
  static constexpr int kCornersAhead = 8;

  struct Corners {
    std::array<Vec3, kCornersAhead> points;
    std::array<unsigned char, kCornersAhead> flags;
    std::array<std::uint32_t, kCornersAhead> polygons;
    int count = 0;
  };

  /// Where it heads, and how far it still has to go, from the corners ahead.
  struct Aim {
    Vec3 wanted;  // the velocity that it would like to have
    float remaining = 0;
    bool atLink = false;  // the first corner is a link within reach
  };

  /// What it keeps of its last search: the polygons of its way and where they lead, and the way that it gave from
  /// where to where on which mesh (-1 for none).
  struct Known {
    std::vector<std::uint32_t> way;
    std::uint32_t goal = 0;
    NavPath searched;
    Vec3 from, to;
    int revision = -1;
  };

  struct Ahead;
  struct Asked;
  struct Feel;
  struct Pushed;
  struct Lookout;
  static Lookout& Lookouts();
  static Aim AimFor(const Corners& corners, Vec3 here, Vec3 end, float speed, float acceleration,
                    float stoppingDistance);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool Attach();
  bool StillPlaced();
  /// Into `searched`.
  void Search(Vec3 goal);
  void FindCorners(Corners& corners) const;
  /// What they were found with.
  const Ahead* TakeCornersFoundAhead(Corners& corners) const;
  bool TakeSearchFoundAhead(Vec3 goal);
  const Ahead* TakeStepFoundAhead(Vec3 target) const;
  Vec3 Steer(const Corners& corners);
  void StepOver(Vec3 from, Vec3 step);
  void CrossLink();
  Vec3 Sidestep(Vec3 heading) const;
  static Vec3 PushOf(const Feel& feel, std::vector<Vec3>& pushes);
  /// Turning as was found `ahead`, where that serves.
  void MoveTo(Vec3 point, Vec3 heading, const Ahead* ahead = nullptr);

  float radius = 0.3f;
  LayerMask groundLayers;
  LayerMask avoidLayers;
  NearbyColliders ground;  // under its feet

  std::unique_ptr<dtPathCorridor> corridor;
  std::optional<Vec3> placedAt;  // where it last put its object
  std::optional<Vec3> linkEnd;
  int revision = -1;          // of the mesh that the corridor lies on
  std::uint32_t changes = 0;  // to the corridor

  // Where the corners found ahead are, and what they were found from.
  std::uint64_t aheadBatch = 0;
  int aheadSlot = 0;
  std::uint32_t aheadChanges = 0;
  int aheadRevision = -1;
  // Where the push felt ahead is.
  std::uint64_t pushBatch = 0;
  int pushSlot = 0;
  bool hasPath = false;
  bool cutShort = false;  // the corridor holds only the beginning of the path
  NavPath::Status status = NavPath::Status::complete;
  float remaining = 0;
  Vec3 destination;
  Vec3 velocity;

  Known known;
  std::uint32_t searches = 0;  // that changed what it knows

  // Where the search asked ahead is, and what it was asked from.
  std::uint64_t askedBatch = 0;
  int askedSlot = 0;
  std::uint32_t askedChanges = 0, askedSearches = 0;
  int askedRevision = -1;
};

}  // namespace df
