/*
 * A player joins a server or hosts alone on the real map, wakes, and must stand on ground known to
 * both the player's peer and the serving one.
 */
#include "game/player/player_control_client.h"
#include "gamebed/game_bed.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "support/peer_test.h"

namespace df {
namespace {

class MapPlayTest : public BedTest {
 protected:
  void ExpectOnTheGround(BedPlayer player) {
    player.WakeUp();
    bed.Run(2);
    const Vec3 feet = player.Served<PlayerControlClient>([](auto& control) { return control.Position(); });
    for (BedPeer* peer : {&player.peer, &player.server}) {
      // The ray starts one unit above the feet and reaches one below them, so slightly sunken feet
      // still find ground. With no hit, value() throws and the test fails.
      const auto ground = peer->Do([feet] { return Physics::Raycast(feet + kUp, kDown, 2, LayerMask::Of({10})); });
      EXPECT_NEAR(ground.value().point.y, feet.y, 0.1) << peer->Name();
    }
    EXPECT_TRUE(player.server.Do([feet] { return Navigation::SamplePosition(feet, 1); }));
  }

  GameBed game{bed};
};

TEST_F(MapPlayTest, AJoiningPlayerWakesOnGroundThatTheServerHasToo) {
  game.Serve(bed.AddPeer("server"));
  ExpectOnTheGround(game.Join(bed.AddPeer("Anna")));
}

TEST_F(MapPlayTest, SoDoesASinglePlayer) { ExpectOnTheGround(game.Host(bed.AddPeer("Anna"))); }

}  // namespace
}  // namespace df
