#pragma once

#include <optional>

#include "bake/models/figure.h"
#include "bake/models/sources.h"

namespace df::Modelling {

/// A pose as it is written: what is asked of each node, before the limbs are solved.
struct Stance {
  struct Wish {
    Vec3 turn{0}, move{0};
    float scale = 1;
    /// For the tip of a limb: where it goes, in the space of the node `in`.
    std::optional<Vec3> reach, pole;
    int in = 0;
  };

  std::map<int, Wish> wishes;
};

/// Reads poses for one figure, and knows the named ones of its file, of the files that includes and of its skeleton.
class Poser {
 public:
  Poser(const Figure& figure, Sources& sources, const Fields& file);

  /// Lays a pose over `stance`: a name, a list of poses, or an object of nodes.
  void Apply(const Json& pose, const Scope& scope, Stance& stance, bool mirrored = false, int depth = 0) const;

  Pose Solve(const Stance& stance) const;
  Stance MirrorImage(const Stance& stance) const;

  /// The limbs that reach for something, those that hold on to another limb last.
  std::vector<const Limb*> Reaching(const Stance& stance) const;

 private:
  void Learn(Sources& sources, const Fields& file);
  void ApplyWish(const std::string& name, const Json& value, const Scope& scope, bool mirrored, Stance& stance) const;

  const Figure& figure;
  std::map<std::string, const Json*> named;
  std::set<std::string> learned;
};

}  // namespace df::Modelling
