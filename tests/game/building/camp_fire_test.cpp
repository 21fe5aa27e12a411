/*
 * Follows a camp fire through its life on the real catalogue: lit and put out by timed jobs,
 * healing those beside it, losing its minutes, and burning on after a restart. The fixture sends
 * the commands from Anna's client, while the tests read minutes and records on the server and the
 * visible parts on a client. Waits are chosen just short of or just past a job's end or a whole
 * minute, so changing one means working out the sum again.
 */
#include "camp_buildings.h"
#include "game/building/types/building_camp_fire.h"
#include "game/player/player_stats.h"
#include "game/world/zones/healing_zone.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

class CampFireTest : public CampTest {
 protected:
  // Anna is moved beside the fire, since healing depends on how near she is.
  Ref<BuildingCampFire> Pitch() {
    const Ref<BuildingCampFire> fire = Build<BuildingCampFire>(anna, "camp_fire", kFire);
    anna.Place(kFire + Vec3(1.5f, 0, 0));
    return fire;
  }

  // Lighting takes five seconds, so on return the fire has burnt for about 0.2.
  void Light(const Ref<BuildingCampFire>& fire) {
    Press(
        anna, fire, [](BuildingCampFire& f, int id) { f.CmdFire(id); }, 5.2);
  }

  // Three seconds of work and a little more; the fire goes on burning until the work is done.
  void PutOut(const Ref<BuildingCampFire>& fire) {
    Press(
        anna, fire, [](BuildingCampFire& f, int id) { f.CmdUnfire(id); }, 3.2);
  }

  int MinutesLeft(const Ref<BuildingCampFire>& fire) const {
    return server->Do([&] { return fire->MinutesLeft(); });
  }

  /// What the peer shows of the fire.
  std::string Look(BedPeer& peer, const Ref<BuildingCampFire>& fire) const {
    // Reads the scene objects and not the fire's state, so it shows whether the peer has really
    // been brought up to date.
    return Read(peer, fire, [](BuildingCampFire& shown) {
      const Object& object = shown.GetObject();
      std::string look = object.Find("Wood")->ActiveSelf() ? "wood" : "embers";
      if (object.Find("Light")->ActiveSelf()) look += " light";
      if (object.Find("Fire")->Get<ParticleSystem>()->IsEmitting()) look += " flames";
      return look;
    });
  }

  // Taken from the saved record, which is what survives a stop.
  int DespawnTime(const Ref<BuildingCampFire>& fire) const {
    return server->Do([&] {
      return ConstructManager::Instance->buildings.at(Construction("camp_fire").ID).at(fire->buildingId).despawnTime;
    });
  }

  int Health() const {
    return anna.Served<PlayerStats>([](PlayerStats& stats) { return stats.health; });
  }

  static constexpr Vec3 kFire{3, 0, 0};
  BedPlayer anna = Equipped("Anna");
};

TEST_F(CampFireTest, ItTakesFiveSecondsToLightHealsThoseBesideItAndLetsEveryoneGoWhenPutOut) {
  const Ref<BuildingCampFire> fire = Pitch();
  ASSERT_TRUE(fire);
  EXPECT_TRUE(server->Do([&] { return fire->Builded(); }));
  EXPECT_EQ(MinutesLeft(fire), 30);
  EXPECT_EQ(Look(anna.peer, fire), "wood");
  const std::vector<float> lightTime = Read(anna.peer, fire, [](BuildingCampFire& f) {
    std::vector<float> times;
    // An action that needs an item is listed as -1, so the single 5 also shows that lighting needs
    // none.
    for (const auto& action : f.GetActions()) times.push_back(action.item ? -1 : action.time);
    return times;
  });
  EXPECT_EQ(lightTime, std::vector{5.f});

  // Well fed, so that hunger does not work against the healing, and far enough below full health
  // for a gain to show.
  anna.Served<PlayerStats>([](PlayerStats& stats) {
    stats.food = stats.thirst = 200;
    stats.SetHealth(40);
  });
  const int placedDespawn = DespawnTime(fire);
  // Time has to pass here, or the renewed despawn time could equal the first.
  bed.Run(2);
  Press(
      anna, fire, [](BuildingCampFire& f, int id) { f.CmdFire(id); }, 4.5);
  // After 4.5 of the five seconds; the next 0.7 carries it past the end.
  EXPECT_FALSE(server->Do([&] { return fire->Burning(); }));
  bed.Run(0.7);
  EXPECT_TRUE(server->Do([&] { return fire->Burning(); }));
  EXPECT_GT(DespawnTime(fire), placedDespawn) << "lighting starts the despawn time again";
  EXPECT_EQ(Look(anna.peer, fire), "embers light flames");

  const int before = Health();
  bed.Run(10);
  EXPECT_GT(Health(), before) << "the fire's warmth heals";
  EXPECT_FALSE(server->Do([&] { return fire->Healing()->Players().empty(); }));

  Press(
      anna, fire, [](BuildingCampFire& f, int id) { f.CmdUnfire(id); }, 2.8);
  EXPECT_TRUE(server->Do([&] { return fire->Burning(); })) << "putting out takes three seconds";
  bed.Run(0.4);
  EXPECT_TRUE(server->Do([&] { return fire->Healing()->Players().empty(); }));
  EXPECT_EQ(Look(anna.peer, fire), "embers");
  const int out = Health();
  bed.Run(6);
  EXPECT_LE(Health(), out);
}

TEST_F(CampFireTest, EachWholeMinuteOfBurningCostsOneAndTheLastBurnsItDown) {
  const Ref<BuildingCampFire> fire = Pitch();
  Light(fire);
  // With the 0.2 before and the three seconds of putting out, about 53 seconds of burning, short
  // of a minute.
  bed.Run(50);
  PutOut(fire);
  EXPECT_EQ(MinutesLeft(fire), 30) << "less than a minute at a time costs nothing";

  Light(fire);
  // Two whole minutes and a second: 30 becomes 28.
  bed.Run(121);
  EXPECT_EQ(MinutesLeft(fire), 28);
  const auto category = server->Do([] { return Construction("camp_fire").ID; });
  EXPECT_EQ(server->Do([&] { return ConstructManager::Instance->buildings.at(category).at(fire->buildingId).ints; }),
            std::vector{28});

  // With one minute left, the third minute of this burning ends within the next 60 seconds and
  // takes the fire and its record away.
  server->Do([&] { fire->intSaves.Set(BuildingCampFire::kMinutesLeft, 1); });
  bed.Run(60);
  EXPECT_FALSE(On(anna.peer, fire)) << "the fire has burnt down";
  EXPECT_TRUE(server->Do([&] { return ConstructManager::Instance->buildings.at(category).empty(); }));
}

TEST_F(CampFireTest, AFireBurningAtAStopBurnsOnAndCountsDownAfterwards) {
  const Ref<BuildingCampFire> fire = Pitch();
  Light(fire);
  bed.Run(61);
  EXPECT_EQ(MinutesLeft(fire), 29);
  // Her client leaves first, so that the same peer can join the new server later.
  game.Leave(anna.peer);
  Restart();
  // The earlier reference belongs to the server that has quit.
  const Ref<BuildingCampFire> again = server->Do([] { return Scenes::FindComponent<BuildingCampFire>(); });
  ASSERT_TRUE(again);
  EXPECT_TRUE(server->Do([&] { return again->Burning(); }));
  EXPECT_EQ(MinutesLeft(again), 29);
  bed.Run(61);
  EXPECT_EQ(MinutesLeft(again), 28);
  BedPlayer back = game.Join(anna.peer);
  back.WakeUp();
  // Someone who joins later must see the fire burning, though it was lit long before.
  EXPECT_EQ(Look(back.peer, again), "embers light flames");
}

// A host changes the lists as the server and sees them change as a client, and both ask for the counter.
TEST_F(CampTest, OnAHostABurningFireLosesOneMinuteEachMinute) {
  game.Quit(*server);
  BedPlayer host = game.Host(bed.AddPeer("Host"));
  host.WakeUp();
  Give(host, "hiking_pack");
  Give(host, "army_pack");
  // The fixture's helpers work through `server`, so it has to point at the host from here on.
  server = &host.peer;
  const Ref<BuildingCampFire> fire = Build<BuildingCampFire>(host, "camp_fire", {3, 0, 0});
  ASSERT_TRUE(fire);
  Press(
      host, fire, [](BuildingCampFire& f, int id) { f.CmdFire(id); }, 5.2);
  ASSERT_TRUE(host.peer.Do([&] { return fire->Burning(); }));
  bed.Run(121);
  // Were the counter run once for each role, the two minutes would cost four and leave 26.
  EXPECT_EQ(host.peer.Do([&] { return fire->MinutesLeft(); }), 28);
}

}  // namespace
}  // namespace df
