#pragma once

#include <functional>

#include "game/records/quad_tree_base.h"

namespace df {

class PlayerControlClient;

/// Visits the server's players in turn, one a frame, for as long as it runs.
Routine SweepPlayers(std::function<void(const PlayerControlClient&)> visit);

/// Tells the tree's spawn zones in the square around the player that he is near. `found` is room that the caller keeps
/// for the search.
void WakeZones(const QuadTreeBase& zones, const PlayerControlClient& player, float halfSide,
               std::vector<Ref<Component>>& found);

inline PlaneRect SquareAround(Vec3 middle, float halfSide) {
  return {middle.x - halfSide, middle.z - halfSide, 2 * halfSide, 2 * halfSide};
}

}  // namespace df
