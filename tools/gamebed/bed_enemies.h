#pragma once

#include <vector>

#include "game/world/enemies/enemy_control.h"
#include "testbed/test_bed.h"

namespace df {

/// The enemies that are in play on a peer.
std::vector<Ref<EnemyControl>> EnemiesOn(BedPeer& peer);

/// A client's copy of one of the server's enemies, if it has one.
Ref<EnemyControl> CopyOn(BedPeer& peer, const EnemyControl& enemy);

/// Spawns an enemy that belongs to no zone, and so stands until it notices someone.
Ref<EnemyControl> PlaceEnemy(BedPeer& server, int kind, Vec3 at);

}  // namespace df
