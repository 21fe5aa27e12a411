#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/model/image.h"
#include "testbed/test_bed.h"

namespace df {

/// A scripted game that checks each outcome and saves pictures on the way. Each is a function in tests/tours:
///
///     void RingTheBell(Tour& tour) {
///       BedPeer& player = tour.AddViewer("player");
///       ...
///       tour.WaitUntil("the bell rests", [&] { return bell->resting; });
///       tour.Shot(player, "resting");
///     }
///     REGISTER_TOUR("bell", RingTheBell);
///
/// It fails if a check does not hold, an error escapes it, or any peer logs an error that it does not take.
class Tour {
 public:
  using Script = void (*)(Tour&);

  static std::map<std::string, Script>& All();

  /// Plays the script, with its pictures in an emptied `folder`, and tells whether all held.
  static bool Play(Script script, const std::filesystem::path& folder);

  /// A peer with an off-screen window of its own, which draws only for `Shot`.
  BedPeer& AddViewer(std::string name, IVec2 size = {1280, 720});

  /// If it does not hold, the tour has failed but goes on.
  void Check(bool holds, std::string_view what);

  /// Steps the bed until `done`. If that does not come within the time, the tour fails and ends.
  void WaitUntil(std::string_view what, const std::function<bool()>& done, double seconds = 10);

  /// Saves what the viewer sees as "<number>-<name>.png". Text that is cut off or shows its key fails the tour.
  Image Shot(BedPeer& viewer, std::string_view name);

  TestBed bed;

 private:
  explicit Tour(std::filesystem::path folder) : folder(std::move(folder)) {}

  void Fail(std::string_view why);
  void FailOnLoggedErrors();
  void ShootLastViews();

  std::filesystem::path folder;
  int shots = 0;
  bool failed = false;
};

#define REGISTER_TOUR(name, script) \
  [[maybe_unused]] static const bool kRegistered##script = ::df::Tour::All().emplace(name, script).second

}  // namespace df
