#pragma once

#include "bake/models/figure.h"
#include "bake/models/scope.h"

namespace df::Modelling {

/// The faces of node 0 with about `share` of its triangles, or as near to it as a small change of shape allows. Faces
/// merge only where they share their corners, bones and finish, so no hole opens and no joint tears; each triangle
/// comes out as a flat face of its own. Faces that glow or let light through are kept as they are.
std::vector<Face> Simplified(const Figure& figure, float share);

/// Bakes a file's `levels`: each {"share": s, "distance": d}, from near to far.
void AddDetailLevels(Figure& figure, std::span<const Json> levels, const Scope& scope);

}  // namespace df::Modelling
