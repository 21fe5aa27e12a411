/*
 * Tests bear traps, land mines and trip wires from building to going off, with a server and two
 * players. Building goes through the craft command, and later actions are started on the player's
 * own copy of the building, which is found by the object id that the peers share. Press() uses
 * what the menu offers, while Send() issues a command whatever the menu says, to show that the
 * server refuses it by itself. Outcomes are mostly read on the server, after enough time for the
 * timed actions. Some tests restart the server to check what its saves bring back.
 */
#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/building/types/building_bear_trap.h"
#include "game/building/types/building_land_mine.h"
#include "game/building/types/building_trip_wire.h"
#include "game/combat/damage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_info.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/enemies/enemy_stats.h"
#include "gamebed/bed_enemies.h"
#include "gamebed/belongings.h"
#include "platform/localization/localization.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

// The other positions in these tests are offsets from here, so how far somebody stands from a trap
// can be read off directly.
constexpr Vec3 kSpot{4, 0, 0};
/// A trip wire from `kSpot` to three metres east of it, and the middle of its wire.
constexpr Vec3 kWireEnd = kSpot + Vec3(3, 0, 0);
constexpr Vec3 kWireMiddle = kSpot + Vec3(1.5f, 0, 0);

class TrapsTest : public GameTest {
 protected:
  /// Builds a construction as the build button of its mark does, with the material handed to the builder first.
  template <class T>
  Ref<T> Build(const BedPlayer& builder, const std::string& name, Vec3 at, std::optional<Vec3> second = {}) {
    // The entry belongs to the server's peer, so plain ids and a count are brought out, not
    // pointers. An id of -1 says that the name was not found. Just the first material is looked up
    // and handed over, so an entry needs at least one.
    const auto [id, material, count] = server->Do([&] {
      for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
        if (entry->AssetName() != "constructions/" + name) continue;
        const ConstructionBase::ConstrMaterials& needs = entry->materials.front();
        return std::tuple(entry->ID, needs.material->itemID, needs.count);
      }
      return std::tuple(-1, -1, 0);
    });
    EXPECT_NE(id, -1) << name;
    Give(builder, NameOfKind(*server->Do([material = material] { return ItemsDatabase::GetItemById(material); })),
         count);
    builder.Own<PlayerCraft>([&, material = material, count = count, id = id](PlayerCraft& craft) {
      // A second point comes with a rotation of its own; a building with one point sends neither.
      const std::optional<Quat> turn = second ? std::optional(Quat()) : std::nullopt;
      craft.CmdSpawnMarkupBuilding(material, count, id, at, Quat(), second, turn, "");
    });
    bed.Run(1);
    // Finds one building of the type, not necessarily the newest, so a test that builds two has to
    // tell them apart itself.
    return server->Do([] { return Scenes::FindComponent<T>(); });
  }

  /// The copy of a building that a peer has.
  template <class T>
  Ref<T> CopyOf(BedPeer& peer, const Ref<T>& building) {
    // A ref is good on its own peer alone; the object id is the same on all of them. The result is
    // empty when the peer has no such building.
    const int id = server->Do([&] { return building->ObjectId(); });
    return peer.Do([&] {
      for (const Ref<T>& copy : Scenes::FindComponents<T>()) {
        if (copy->ObjectId() == id) return copy;
      }
      return Ref<T>();
    });
  }

  /// The labels of the menu, as the client builds it.
  template <class T>
  std::vector<std::string> Menu(const BedPlayer& player, const Ref<T>& building) {
    const Ref<T> copy = CopyOf(player.peer, building);
    return player.peer.Do([&] {
      std::vector<std::string> labels;
      for (const BuildingBase::BuildingAction& action : copy->GetActions()) labels.push_back(action.name);
      return labels;
    });
  }

  /// Presses a button of the menu on the player's client, as the interface does.
  template <class T>
  void Press(const BedPlayer& player, const Ref<T>& building, const char* key, int which = 0, int count = 0) {
    const Ref<T> copy = CopyOf(player.peer, building);
    player.peer.Do([&] {
      const int netId = player.OnClient()->ObjectId();
      for (const BuildingBase::BuildingAction& action : copy->GetActions()) {
        // `which` counts down over entries with the same label alone, as other names are skipped
        // before the decrement. With four "Place" entries, 2 passes over two of them and presses
        // the third.
        if (action.name != Localization::Get(key) || which-- > 0) continue;
        // Some actions also take a number, such as an amount; the others get just the player's
        // object id.
        return action.intAction ? action.actionInt(netId, count) : action.action(netId);
      }
      ADD_FAILURE() << "no " << key;
    });
  }

  /// Sends a command as a client would, whatever its menu offers.
  template <class T, class Call>
  void Send(const BedPlayer& player, const Ref<T>& building, Call&& send) {
    const Ref<T> copy = CopyOf(player.peer, building);
    player.peer.Do([&] { send(*copy, player.OnClient()->ObjectId()); });
    // Gives the server time to receive the command and act on it; timed actions need a further
    // run.
    bed.Run(0.3);
  }

  // Menus hold localized text, so the expected labels go through the same lookup.
  std::string Label(const char* key) const {
    return anna.peer.Do([&] { return Localization::Get(key); });
  }

  // The server's copy, so health and holds are checked where they are decided.
  PlayerStats& StatsOf(const BedPlayer& player) const { return *player.OnServer()->PS; }

  /// A trip wire that Anna builds from where she stands, with Boris waiting four metres off its middle.
  Ref<BuildingTripWire> StretchAWire(Vec3 annaAt = kSpot + Vec3(-1, 0, -3)) {
    // The wire runs along x at z = 0. Anna stands on one side and Boris on the other, both clear
    // of it, so that neither trips it before the test wants it.
    anna.Place(annaAt);
    boris.Place(kWireMiddle + Vec3(0, 0, 4));
    return Build<BuildingTripWire>(anna, "trip_wire", kSpot, kWireEnd);
  }

  /// Hands Anna the item and mounts it with the menu's `which` place button.
  void Mount(const Ref<BuildingTripWire>& wire, const char* item, int which) {
    // The item has to be in the bag before the press; the run afterwards covers the time that
    // mounting takes.
    Give(anna, item);
    Press(anna, wire, "UI/GameBuild/Place", which);
    bed.Run(3.5);
  }

  /// Mounts the charge on a new trip wire and walks Boris into it.
  void ChargeGoesOff(const char* charge, int which, double delay);

  /// Stops the server and starts it again from its saves; Anna comes back.
  BedPlayer Restart() {
    // Refs into the old server are of no use after this, so tests look up their buildings again.
    // `server` is replaced because the helpers go through it, and callers go on with the returned
    // player.
    game.Quit(*server);
    server = &game.Serve(bed.AddPeer("server"));
    BedPlayer again = game.Join(anna.peer);
    again.WakeUp();
    return again;
  }

  /// Awake, with a worn bag that has room for what the tests hand out.
  BedPlayer Packed(const std::string& name) {
    BedPlayer player = JoinAwake(name);
    Give(player, "hiking_pack");  // into the hands, so that the next is worn
    Give(player, "army_pack");
    return player;
  }

  BedPlayer anna = Packed("Anna");
  BedPlayer boris = Packed("Boris");
};

TEST_F(TrapsTest, ABearTrapHoldsTheFirstToStepInAndLetsGoWhenItIsSetAgain) {
  anna.Place(kSpot + Vec3(0, 0, -2));
  boris.Place(kSpot + Vec3(3, 0, 0));
  const Ref<BuildingBearTrap> trap = Build<BuildingBearTrap>(anna, "bear_trap", kSpot);
  ASSERT_TRUE(trap);
  EXPECT_TRUE(server->Do([&] { return trap->Builded() && !trap->IsOpen(); }));
  EXPECT_EQ(Menu(anna, trap), (std::vector<std::string>{Label("UI/GameBuild/OpenTrap"), Label("UI/GameBuild/Take")}));

  Press(anna, trap, "UI/GameBuild/OpenTrap");
  bed.Run(3.5);
  ASSERT_TRUE(server->Do([&] { return trap->IsOpen(); }));
  EXPECT_TRUE(Menu(anna, trap).empty());
  // The menu is empty while the trap is open, so the command is sent past it to test the server's
  // own refusal.
  Send(anna, trap, [](BuildingBearTrap& copy, int netId) { copy.CmdTake(netId); });
  ASSERT_TRUE(trap) << "an open trap cannot be taken";

  const int health = StatsOf(boris).health;
  boris.Place(kSpot);
  // Catching somebody closes the trap and also lifts takeBlock, which an open trap holds.
  EXPECT_TRUE(server->Do([&] { return !trap->IsOpen() && !trap->takeBlock && trap->Caught(); }));
  EXPECT_LT(StatsOf(boris).health, health);
  EXPECT_FALSE(StatsOf(boris).canMove);

  // Boris is still standing in the trap. Setting it again frees him, and he must not be caught on
  // the spot, or he could not get out.
  Press(anna, trap, "UI/GameBuild/OpenTrap");
  bed.Run(4);
  EXPECT_TRUE(StatsOf(boris).canMove);
  EXPECT_TRUE(server->Do([&] { return trap->IsOpen() && !trap->Caught(); })) << "one let go is not caught at once";

  // He has to leave first: what springs the trap is stepping in, not standing there.
  boris.Place(kSpot + Vec3(2, 0, 0));
  boris.Place(kSpot);
  EXPECT_FALSE(StatsOf(boris).canMove) << "coming back in, he is caught again";
}

TEST_F(TrapsTest, ABearTrapStopsAnEnemyAndClosesEmptyOnAnythingElse) {
  anna.Place(kSpot + Vec3(0, 0, -3));
  // Far enough away that the trap cannot catch him instead.
  boris.Place(kSpot + Vec3(20, 0, 0));
  const Ref<BuildingBearTrap> trap = Build<BuildingBearTrap>(anna, "bear_trap", kSpot);
  Press(anna, trap, "UI/GameBuild/OpenTrap");
  bed.Run(3.5);

  const Ref<Object> thing = server->Do([] {
    Object& stone = Object::Create("Stone");
    // Made three metres above the trap and moved down later, so that its arrival counts as coming
    // in.
    stone.SetLayer(22);
    stone.SetPosition(kSpot + Vec3(0, 3, 0));
    stone.Add<BoxCollider>().SetSize({0.1f, 0.1f, 0.1f});
    return Ref<Object>(stone);
  });
  server->Do([&] { thing->SetPosition(kSpot + Vec3(0, 0.1f, 0)); });
  bed.Run(0.3);
  EXPECT_TRUE(server->Do([&] { return !trap->IsOpen() && !trap->Caught(); }));
  // Out of the way before the trap is set again, so that the enemy is the next thing to enter it.
  server->Do([&] { thing->Destroy(); });

  Press(anna, trap, "UI/GameBuild/OpenTrap");
  bed.Run(3.5);
  const Ref<EnemyControl> enemy = PlaceEnemy(*server, 0, kSpot);
  bed.Run(1);
  EXPECT_TRUE(server->Do([&] { return !trap->IsOpen() && trap->Caught() && trap->Caught()->isEnemy; }));
  EXPECT_TRUE(server->Do([&] { return enemy->enemyStats->health < enemy->enemyStats->Kind().spawnHealth; }));
}

TEST_F(TrapsTest, SettingATrapThatSomeoneBrokeFreeOfLeavesAnotherHoldAlone) {
  anna.Place(kSpot + Vec3(0, 0, -2));
  boris.Place(kSpot + Vec3(0, 0, 3));
  const Ref<BuildingBearTrap> first = Build<BuildingBearTrap>(anna, "bear_trap", kSpot);
  Build<BuildingBearTrap>(anna, "bear_trap", kSpot + Vec3(2, 0, 0));
  // Build() may return either trap when two exist, so the second is found as the one that is not
  // the first.
  const Ref<BuildingBearTrap> second = server->Do([&] {
    for (const Ref<BuildingBearTrap>& trap : Scenes::FindComponents<BuildingBearTrap>()) {
      if (trap != first) return trap;
    }
    return Ref<BuildingBearTrap>();
  });
  for (const Ref<BuildingBearTrap>& trap : {first, second}) {
    Press(anna, trap, "UI/GameBuild/OpenTrap");
    bed.Run(3.5);
  }
  boris.Place(kSpot);
  ASSERT_FALSE(StatsOf(boris).canMove);
  // More punches than are needed does no harm here; the assertion below makes sure that they were
  // enough.
  for (int punch = 0; punch < 12; ++punch) boris.Own<PlayerStats>([](PlayerStats& stats) { stats.CmdGetOutPunch(); });
  bed.Run(0.5);
  ASSERT_TRUE(StatsOf(boris).canMove) << "he has broken free";

  boris.Place(kSpot + Vec3(2, 0, 0));
  ASSERT_FALSE(StatsOf(boris).canMove) << "the second trap holds him";
  // Setting a trap frees whoever it holds. This one caught Boris earlier, but he has freed himself
  // since, so it must not undo the hold of the second.
  Press(anna, first, "UI/GameBuild/OpenTrap");
  bed.Run(3.5);
  EXPECT_FALSE(StatsOf(boris).canMove) << "the second trap still does";
  // Rules out that he stands still because the two traps have killed him.
  EXPECT_FALSE(*StatsOf(boris).isDead);
}

TEST_F(TrapsTest, AnOpenTrapComesBackOpenAndCannotBeTaken) {
  anna.Place(kSpot + Vec3(0, 0, -2));
  const Ref<BuildingBearTrap> trap = Build<BuildingBearTrap>(anna, "bear_trap", kSpot);
  Press(anna, trap, "UI/GameBuild/OpenTrap");
  bed.Run(3.5);

  BedPlayer back = Restart();
  back.Place(kSpot + Vec3(0, 0, -2));
  // The ref from before belonged to the stopped server, so the loaded trap is looked up afresh.
  const Ref<BuildingBearTrap> loaded = server->Do([] { return Scenes::FindComponent<BuildingBearTrap>(); });
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(server->Do([&] { return loaded->IsOpen() && loaded->takeBlock; }));
  const Ref<BuildingBearTrap> seen = CopyOf(back.peer, loaded);
  // The client has to show the loaded state too: it has just joined and saw no opening that could
  // have swapped the two models.
  EXPECT_TRUE(back.peer.Do(
      [&] { return seen->GetObject().Find("Open")->Active() && !seen->GetObject().Find("Closed")->Active(); }));
  EXPECT_TRUE(Menu(back, loaded).empty());
  Send(back, loaded, [](BuildingBearTrap& copy, int netId) { copy.CmdTake(netId); });
  EXPECT_TRUE(loaded);
}

TEST_F(TrapsTest, ADugInMineCannotBeTakenAndAnArmedOneGoesOffInTheTakersHands) {
  anna.Place(kSpot + Vec3(0, 0, -2));
  boris.Place(kSpot + Vec3(20, 0, 0));
  const Ref<BuildingLandMine> mine = Build<BuildingLandMine>(anna, "land_mine", kSpot);
  ASSERT_TRUE(mine);
  EXPECT_EQ(Menu(anna, mine), (std::vector<std::string>{Label("UI/GameBuild/Activate"), Label("UI/GameBuild/DigIn"),
                                                        Label("UI/GameBuild/Take")}));
  // Digging needs the spade, both in and out.
  Give(anna, "spade");
  Press(anna, mine, "UI/GameBuild/DigIn");
  bed.Run(5.5);
  // Digging in takes away the entries for arming and taking; digging out is what is left.
  EXPECT_EQ(Menu(anna, mine), std::vector<std::string>{Label("UI/GameBuild/DigOut")});
  // Neither command is on the menu now, and the server has to turn down both.
  Send(anna, mine, [](BuildingLandMine& copy, int netId) { copy.CmdTake(netId); });
  Send(anna, mine, [](BuildingLandMine& copy, int netId) { copy.CmdTakeSpecific(netId); });
  ASSERT_TRUE(mine) << "a dug-in mine stays";
  Press(anna, mine, "UI/GameBuild/DigOut");
  bed.Run(5.5);

  // Either take command sets off an armed mine.
  const std::function<void(BuildingLandMine&, int)> takes[] = {
      [](BuildingLandMine& copy, int netId) { copy.CmdTake(netId); },
      [](BuildingLandMine& copy, int netId) { copy.CmdTakeSpecific(netId); }};
  for (const auto& take : takes) {
    // In the first round the mine dug out above is still there and Anna takes it. It blows up,
    // which empties `mine`, so in the second round Boris builds a new one.
    const BedPlayer& taker = mine ? anna : boris;
    // Until now he stood 20 m away, out of the first blast, so his health still tells what the
    // second one does.
    if (!mine) boris.Place(kSpot + Vec3(2, 0, 0));
    const Ref<BuildingLandMine> armed = mine ? mine : Build<BuildingLandMine>(boris, "land_mine", kSpot);
    ASSERT_TRUE(armed);
    Press(taker, armed, "UI/GameBuild/Activate");
    bed.Run(1.5);
    EXPECT_EQ(Menu(taker, armed).front(), Label("UI/GameBuild/DeActivate"));
    const int health = StatsOf(taker).health;
    Send(taker, armed, take);
    bed.Run(1);
    EXPECT_FALSE(armed);
    EXPECT_LT(StatsOf(taker).health, health) << "the taker is hurt";
    // The mine is used up by the blast and does not end up in the bag as well.
    EXPECT_FALSE(RecordOfKind(taker, "land_mine"));
  }
}

TEST_F(TrapsTest, AMineLoadedDugInAndArmedCannotBeTakenAndBlowsUpAnEnemy) {
  // Twelve metres off, so that neither the builder now nor the returning player later is near when
  // it blows up.
  anna.Place(kSpot + Vec3(0, 0, -12));
  const Ref<BuildingLandMine> mine = Build<BuildingLandMine>(anna, "land_mine", kSpot);
  Give(anna, "spade");
  Press(anna, mine, "UI/GameBuild/DigIn");
  bed.Run(5.5);
  // A dug-in mine offers nothing but digging out, so arming it goes past the menu.
  Send(anna, mine, [](BuildingLandMine& copy, int netId) { copy.CmdActivate(netId); });
  bed.Run(1.5);

  BedPlayer back = Restart();
  back.Place(kSpot + Vec3(0, 0, -12));
  const Ref<BuildingLandMine> loaded = server->Do([] { return Scenes::FindComponent<BuildingLandMine>(); });
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(server->Do([&] { return loaded->IsDugIn() && loaded->IsArmed() && loaded->takeBlock; }));
  Send(back, loaded, [](BuildingLandMine& copy, int netId) { copy.CmdTakeSpecific(netId); });
  // Dug in, an armed mine is neither taken nor set off by the command; one lying open would have
  // gone off.
  ASSERT_TRUE(loaded);

  const Ref<EnemyControl> enemy = PlaceEnemy(*server, ZombieType::kShambler, kSpot + Vec3(0.5f, 0, 0));
  bed.Run(1);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(server->Do([&] { return enemy->enemyStats->health < enemy->enemyStats->Kind().spawnHealth; }));
}

TEST_F(TrapsTest, AShotgunOnAWireShootsWhoeverTripsItWhileItHasCartridges) {
  const Ref<BuildingTripWire> wire = StretchAWire();
  ASSERT_TRUE(wire);
  // One place button for each thing that can be mounted. The tests press them by index: 0 for the
  // grenade, 1 for the directional mine, 2 for the shotgun and 3 for the phone.
  EXPECT_EQ(Menu(anna, wire), std::vector<std::string>(4, Label("UI/GameBuild/Place")));
  // The far end is the first of the saved vectors; a centimetre is allowed for rounding.
  EXPECT_LT(server->Do([&] { return Distance(wire->Vector3Saves()[0], kWireEnd); }), 0.01f);

  const ItemInfoPtr gun = anna.Served<PlayerInventory>([](PlayerInventory& inventory) {
    const ItemInfoPtr made = MakeItem(KindNamed("shotgun"));
    // Loaded with 4, so that there is room for some cartridges but not for the 5 offered later.
    made->curAmmo = 4;
    inventory.AddCraftedItem(made);
    return made;
  });
  Press(anna, wire, "UI/GameBuild/Place", 2);
  bed.Run(3.5);
  // The first number is the index of the place button used and the third the cartridges, here the
  // 4 that came with the gun.
  EXPECT_EQ(server->Do([&] { return wire->IntSaves(); }), (std::vector{2, 0, 4, -1}));
  EXPECT_FALSE(RecordOfKind(anna, "shotgun"));

  Give(anna, "grenade");
  Send(anna, wire, [](BuildingTripWire& copy, int netId) { copy.CmdPlaceGrenade(netId); });
  bed.Run(3.5);
  EXPECT_EQ(server->Do([&] { return wire->MountedKind(); }), BuildingTripWire::kFireArm)
      << "a stale menu mounts nothing";
  EXPECT_TRUE(RecordOfKind(anna, "grenade"));

  Give(anna, "ammo_shotgun", 10);
  // Asks for 5 where 2 fit: the gun goes from 4 to 6 and the stack from 10 to 8.
  Send(anna, wire, [](BuildingTripWire& copy, int netId) { copy.CmdPutAmmo(netId, 5); });
  bed.Run(3.5);
  EXPECT_EQ(server->Do([&] { return wire->Cartridges(); }), 6) << "only what fits goes in";
  EXPECT_EQ(RecordOfKind(anna, "ammo_shotgun")->curStuck, 8);
  EXPECT_TRUE(Menu(anna, wire) ==
              (std::vector<std::string>{Label("UI/GameBuild/TakeWep"), Label("UI/GameBuild/Place")}));

  // The pellets fly low, so a healthy player lives through them.
  const auto trip = [&] {
    // Heals him before each trip, so that one shot does not add to another and the comparison
    // starts from a known state.
    boris.Served<PlayerStats>([](PlayerStats& stats) { stats.AddHealth(100); });
    const int health = StatsOf(boris).health;
    boris.Place(kWireMiddle);
    // Steps back off the wire, so that the next call is a fresh crossing.
    boris.Place(kWireMiddle + Vec3(0, 0, 4));
    return StatsOf(boris).health < health;
  };
  EXPECT_TRUE(trip());
  // One trip costs one cartridge, 6 down to 5, and cuts the wire.
  EXPECT_TRUE(server->Do([&] { return !wire->Stretched() && wire->Cartridges() == 5; }));
  EXPECT_FALSE(trip()) << "a cut wire trips nothing";

  // Restringing uses up all 15, as the missing record below shows.
  Give(anna, "wire", 15);
  Press(anna, wire, "UI/GameBuild/PutThread");
  bed.Run(3.5);
  EXPECT_TRUE(server->Do([&] { return wire->Stretched(); }));
  EXPECT_FALSE(RecordOfKind(anna, "wire"));
  // Index 2 is the cartridge count; setting it to 0 empties the gun without further trips.
  server->Do([&] { wire->intSaves.Set(2, 0); });
  EXPECT_FALSE(trip()) << "an empty gun does not fire";
  // The wire is cut by the crossing itself, whether or not the gun had anything to fire.
  EXPECT_FALSE(server->Do([&] { return wire->Stretched(); }));
}

// A charge's blast kills whoever trips it, so each case has a test of its own.
void TrapsTest::ChargeGoesOff(const char* charge, int which, double delay) {
  // Anna builds from further off than usual, some 9.6 m from the middle of the wire, because this
  // charge will explode.
  const Ref<BuildingTripWire> wire = StretchAWire(kSpot + Vec3(-6, 0, -6));
  Mount(wire, charge, which);
  EXPECT_EQ(server->Do([&] { return wire->IntSaves(); }), (std::vector{which, -1, 0, -1}));

  const int health = StatsOf(boris).health;
  boris.Place(kWireMiddle);
  // A charge with a delay counts down first: the wire is cut, the menu is empty and the building
  // still stands. With a delay of 0 it has to be gone right after the step onto the wire.
  if (delay > 0) {
    EXPECT_TRUE(server->Do([&] { return wire->IsExploding() && !wire->Stretched() && wire->GetActions().empty(); }));
    // Keeps Boris half a metre from the middle, within the blast when the countdown ends.
    boris.Place(kWireMiddle + Vec3(0.5f, 0, 0));
    bed.Run(delay);
  }
  EXPECT_FALSE(wire);
  EXPECT_LT(StatsOf(boris).health, health);
}

TEST_F(TrapsTest, AGrenadeOnAWireGoesOffThreeSecondsAfterTheTrip) { ChargeGoesOff("grenade", 0, 3); }

TEST_F(TrapsTest, AClaymoreOnAWireGoesOffAtOnce) { ChargeGoesOff("directional_mine", 1, 0); }

TEST_F(TrapsTest, AGrenadeThatStartsCountingDownWhileItIsTakenOffStaysAndGoesOff) {
  const Ref<BuildingTripWire> wire = StretchAWire();
  Mount(wire, "grenade", 0);
  ASSERT_FALSE(RecordOfKind(anna, "grenade"));
  Press(anna, wire, "UI/GameBuild/TakeWep");
  bed.Run(0.5);
  boris.Place(kWireMiddle);  // a second
  // By now 0.5 + 1 + 1.8 = 3.3 s have passed since the press, but at most 2.8 s since the trip.
  // The three-second countdown is thus still running, and the further second below ends it.
  bed.Run(1.8);
  EXPECT_TRUE(server->Do([&] { return wire && wire->MountedKind() == BuildingTripWire::kGrenade; }));
  EXPECT_FALSE(RecordOfKind(anna, "grenade")) << "nothing comes off a charge that counts down";
  bed.Run(1);
  EXPECT_FALSE(wire);
}

TEST_F(TrapsTest, APhoneOnAWireSendsItsMessageOnceAndKeepsItsSetUpWhenTaken) {
  const Ref<BuildingTripWire> wire = StretchAWire();
  Mount(wire, "phone_alarm", 3);
  ASSERT_TRUE(server->Do([&] { return wire->NotifierMounted(); }));
  // Her device's push id, as it comes with her join.
  const std::string id = anna.Served<PlayerInfo>([](PlayerInfo& info) { return info.oneSignalId = "anna-phone"; });

  // Setting up with true makes the sender the receiver. Boris then sends false, which changes the
  // message and leaves Anna's id and name in place.
  Send(anna, wire, [](BuildingTripWire& copy, int netId) { copy.SetupPhoneNot(netId, "At the gate", true); });
  Send(boris, wire, [](BuildingTripWire& copy, int netId) { copy.SetupPhoneNot(netId, "Someone came", false); });
  EXPECT_EQ(server->Do([&] { return wire->StringSaves(); }), (std::vector<std::string>{id, "Anna", "Someone came"}));

  Send(anna, wire, [](BuildingTripWire& copy, int netId) { copy.CmdTakePhoneNot(netId); });
  bed.Run(3.5);
  EXPECT_TRUE(RecordOfKind(anna, "phone_alarm"));
  // The set-up stays with the wire when the phone comes off, so the phone mounted again below
  // needs none.
  EXPECT_EQ(server->Do([&] { return wire->StringSaves(); }), (std::vector<std::string>{id, "Anna", "Someone came"}));
  Press(anna, wire, "UI/GameBuild/Place", 3);
  bed.Run(3.5);

  // Out here the message cannot reach her by nearness, so it has to go by the saved receiver.
  anna.Place(kSpot + Vec3(-60, 0, -40));  // far from the wire
  boris.Place(kWireMiddle);
  // Sending clears the id, the name and the message, so another trip has nothing to send; the
  // phone itself stays mounted.
  EXPECT_EQ(server->Do([&] { return wire->StringSaves(); }), std::vector<std::string>(3, ""));
  EXPECT_TRUE(server->Do([&] { return wire->NotifierMounted() && !wire->Stretched(); }));
  EXPECT_TRUE(anna.screen.Reads("Someone came")) << "the message reaches its receiver";
  // Boris tripped the wire and wrote the message, but he is not its receiver.
  EXPECT_FALSE(boris.screen.Reads("Someone came"));
}

}  // namespace
}  // namespace df
