#pragma once

#include <map>
#include <set>

#include "bake/job_files.h"
#include "platform/core/peer.h"
#include "platform/navigation/nav_builder.h"

namespace df::Mapping {

/// Finds out what templates and scenes have that collides, by building them, asleep, in a peer of its own. The job
/// comes to depend on every file that this reads.
class Surveyor {
 public:
  explicit Surveyor(JobFiles& files);

  /// Of an object as a scene writes it. `source` names it in errors.
  const NavSources& ShapesOf(const Json& node, const std::string& source);
  NavSources ShapesOfScene(const std::string& name);

 private:
  void NoteInputs(const Json& node);
  void NoteFile(const std::string& file);

  JobFiles& files;
  Peer peer;
  std::map<std::string, NavSources> known;
  std::set<std::string> noted;
};

/// Adds `shapes` at another pose.
void AppendPlaced(const NavSources& shapes, Vec3 position, Quat rotation, Vec3 scale, NavSources& into);

}  // namespace df::Mapping
