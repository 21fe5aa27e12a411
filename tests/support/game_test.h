#pragma once

#include "gamebed/game_bed.h"
#include "support/peer_test.h"

namespace df {

/// A test of the real game on the bare range, with a dedicated server running.
class GameTest : public BedTest {
 protected:
  BedPlayer Join(const std::string& name) { return game.Join(bed.AddPeer(name)); }

  BedPlayer JoinAwake(const std::string& name) {
    BedPlayer player = Join(name);
    player.WakeUp();
    return player;
  }

  GameBed game{bed, GameBed::kRange};
  BedPeer* server = &game.Serve(bed.AddPeer("server"));
};

}  // namespace df
