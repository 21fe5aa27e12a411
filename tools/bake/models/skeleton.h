#pragma once

#include "bake/models/figure.h"
#include "bake/models/scope.h"

namespace df::Modelling {

/// Adds the "bones", "sockets" and "limbs" of a skeleton's file.
void AddSkeleton(Figure& figure, const Fields& source);

/// How a point follows a chain of bones: it passes from each to the next within `blend` metres of their joint.
std::array<Influence, 4> Weigh(const Figure& figure, std::span<const int> chain, Vec3 point, float blend);

/// Where a limb's tip should be and the way its middle joint should point, in the model's space.
struct Reach {
  Frame tip;
  Vec3 pole;
};

/// Turns the limb's three joints; a target too far away is pointed at.
void SolveLimb(const Figure& figure, const Limb& limb, const Reach& reach, Pose& pose);

/// What SolveLimb would need to bring the limb to where it is.
Reach ReachOf(const Figure& figure, const Limb& limb, const Pose& pose);

/// Calls `visit(name, mirrored)` once, or for a name that ends in "_*" for the right side and then the left.
void ForEachSide(const std::string& name, const std::function<void(const std::string&, bool)>& visit);

}  // namespace df::Modelling
