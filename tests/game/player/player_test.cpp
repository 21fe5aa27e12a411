/*
 * Tests a player's vitals, death, respawning, nameplate and chat by acting on one side of the
 * connection and looking at the other. The fixture joins Anna and keeps two references to her
 * stats: `stats` on the server, which the tests change, and `mirror` on her client, which sends
 * commands and must receive the result. A change needs some running of the bed before it can be
 * read on the other side. Tests about what others see let further players join.
 */
#include "game/player/nickname.h"
#include "game/player/player_animations.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "platform/scene/scene.h"
#include "platform/ui/label.h"
#include "support/game_test.h"

namespace df {
namespace {

class PlayerTest : public GameTest {
 protected:
  void SetVitals(int health, int food, int thirst) {
    stats.health = health;
    stats.food = food;
    stats.thirst = thirst;
  }

  void Hurt(int amount, BodyPart part = BodyPart::Body) {
    server->Do([&] { stats.TakeDamage(amount, DamageType::True, part); });
  }

  // Must stay above the two references, which are initialised from it in the order of declaration.
  BedPlayer anna = JoinAwake("Anna");
  PlayerStats& stats = *anna.OnServer()->PS;
  PlayerStats& mirror = *anna.OnClient()->PS;
};

TEST_F(PlayerTest, DamageGoesByBodyPartAndReachesTheOwner) {
  SetVitals(100, 50, 50);
  Hurt(7, BodyPart::Head);
  Hurt(7, BodyPart::Arm);
  ItemBase spear;
  spear.damageType = DamageType::Stab;
  spear.legsDamage = 10;
  spear.throwLegsDamage = 20;
  server->Do([&] {
    stats.TakeDamage(&spear, BodyPart::Leg, true);
    stats.InstaKill(&spear, BodyPart::Leg);
  });
  bed.Run(0.2);
  // The head doubles 7 to 14, the arm halves it to 3 with the fraction dropped, and the spear
  // takes 20 when thrown and 10 by InstaKill, which does not kill here: 53 are left.
  EXPECT_EQ(mirror.health, 100 - 14 - 3 - 20 - 10);
}

TEST_F(PlayerTest, RunningMakesHungryAndOnlyAFedBodyHeals) {
  SetVitals(58, 200, 200);
  bed.Run(35, 0.05);
  EXPECT_EQ(mirror.health, 60);
  EXPECT_EQ(mirror.food, 198);

  // At full health nothing is spent on healing, so the loss comes from moving: 24 seconds of it
  // cost 3 food, where 35 seconds of rest cost 2 above.
  SetVitals(100, 200, 200);
  anna.Place({0, 0, -60});
  anna.screen.Key("W", 24);
  EXPECT_EQ(mirror.food, 197);

  SetVitals(100, 0, 0);
  bed.Run(11, 0.05);
  // Starving and thirsting take 3 health at a time, three times within the 11 seconds.
  EXPECT_EQ(mirror.health, 100 - 3 * 3);
}

TEST_F(PlayerTest, AHeldPlayerStandsStillUntilPunchedFree) {
  server->Do([&] {
    // Holds are counted: after two of them a single release still leaves her held.
    stats.HoldPlayer();
    stats.HoldPlayer();
    stats.ReleasePlayer();
  });
  bed.Run(0.2);
  const Vec3 held = anna.OnClient()->Position();
  anna.screen.Key("W", 0.5);
  EXPECT_LT(Distance(anna.OnClient()->Position(), held), 0.01f);
  for (int i = 0; i < 15; ++i) {
    anna.screen.Tap("Getout");
    bed.Run(0.6);
  }
  EXPECT_FALSE(mirror.canMove) << "slow presses gain nothing";
  // Taps without pauses, unlike the 0.6 seconds between those above, and stops once the button is
  // gone. The limit of 20 ends the loop if she never gets free.
  for (int i = 0; i < 20 && anna.screen.Shows("Getout"); ++i) anna.screen.Tap("Getout");
  EXPECT_TRUE(mirror.canMove);
}

TEST_F(PlayerTest, CommandsOutOfTurnGiveNoLife) {
  // Sends what normally follows a respawn, without one having been granted. Food is the witness:
  // it would rise from 5 if this started a new life.
  const auto tryEverything = [&] {
    anna.peer.Do([&] {
      mirror.CmdTeleported({}, true);
      mirror.CmdSpawn();
    });
    bed.Run(0.2);
  };
  SetVitals(10, 5, 5);
  anna.peer.Do([&] { mirror.CmdRespawn(); });
  tryEverything();
  EXPECT_EQ(stats.food, 5);

  Hurt(10);
  // Asked too early, and not remembered: after the 11 seconds she is still dead and has to ask
  // again.
  anna.peer.Do([&] { mirror.CmdRespawn(); });
  bed.Run(11, 0.1);
  tryEverything();
  EXPECT_FALSE(stats.IsAlive() || stats.spawned);
  EXPECT_EQ(anna.State(), "Dead");

  anna.peer.Do([&] { mirror.CmdRespawn(); });
  anna.WaitFor("Asleep");
  bed.Run(0.2);
  EXPECT_THAT(stats.health, testing::AllOf(testing::Ge(50), testing::Le(59)));
  stats.food = 5;
  tryEverything();
  EXPECT_EQ(stats.food, 5);
}

TEST_F(PlayerTest, ALateJoinerSeesAnAwakePlayerAndAReusedCopyStartsAfresh) {
  BedPlayer boris = Join("Boris");
  EXPECT_TRUE(anna.SeenBy(boris.peer)->PA->spawned);
  Hurt(500);
  bed.Run(1);
  const Ref<PlayerControlClient> copy = anna.SeenBy(boris.peer);
  game.Leave(anna.peer);

  BedPlayer clara = JoinAwake("Clara");
  clara.Place({5, 0, 5});
  // Boris's copy of Anna and the server's stats object are both used again for Clara, so `stats`
  // now refers to hers. Whatever Anna's death left in them has to be reset.
  EXPECT_EQ(clara.SeenBy(boris.peer), copy);
  EXPECT_EQ(clara.OnServer()->PS, &stats);
  EXPECT_EQ(*copy->Get<PlayerInfo>()->playerName, "Clara");
  const Vec3 head = copy->GetObject().FindInTree("Head")->Position();
  // The head must be at standing height, 1.6 above Clara's place, which a pose left over from
  // Anna's death would miss.
  EXPECT_LT(Distance(head, {5, 1.6f, 5}), 0.3f);
}

TEST_F(PlayerTest, TheOthersSeeNoNameplateOverADeadPlayer) {
  BedPlayer boris = JoinAwake("Boris");
  const auto shown = [&] {
    return boris.peer.Do([] {
      for (const Ref<Nickname>& plate : Scenes::FindComponents<Nickname>()) {
        const Object& object = plate->GetObject();
        if (object.FindInTree("Name")->Get<Label>()->PlainText() == "Anna")
          return object.FindInTree("Plate")->ActiveSelf();
      }
      // Throws instead of returning false, so that a missing plate cannot pass for a hidden one.
      throw std::runtime_error("Boris knows no plate of Anna's");
    });
  };
  EXPECT_TRUE(shown());
  Hurt(500);
  bed.Run(11, 0.1);
  EXPECT_FALSE(shown());
  anna.peer.Do([&] { mirror.CmdRespawn(); });
  anna.WaitFor("Asleep");
  bed.Run(0.5);
  EXPECT_TRUE(shown()) << "she is alive again where she wakes";
}

TEST_F(PlayerTest, AnOverlongChatLineReachesTheOthersShortened) {
  BedPlayer boris = JoinAwake("Boris");
  std::vector<std::string> heard;
  const Referable listener;
  boris.peer.Do([&] {
    PlayerInfo::OnMessage->Add(&listener, [&](PlayerInfo&, const std::string& line) { heard.push_back(line); });
  });
  std::string line(100'000, 'a');
  // The different last letter shows which end is cut: what arrives must be made of 'a' alone.
  line.back() = 'b';
  anna.Own<PlayerInfo>([&](PlayerInfo& info) { info.CmdSend(line, true); });
  bed.Run(0.5);
  ASSERT_THAT(heard, testing::SizeIs(1));
  EXPECT_EQ(heard[0], std::string(PlayerInfo::kLongestLine, 'a'));
}

}  // namespace
}  // namespace df
