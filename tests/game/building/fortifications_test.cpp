/*
 * Builds walls, spears and planks through the player's own commands and follows them from building
 * site to finished obstacle. The helpers place a construction, press entries of the menu on the
 * acting client's copy, and read progress, health and wear back from the server. Progress is
 * compared in the form in which it is saved, a list of ints and a list of bools whose slots depend
 * on the type. The helpers work through `server` and `actor`, so a test can point both at a host
 * and reuse them.
 */
#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/building/types/building_plank.h"
#include "game/building/types/building_wood_spears.h"
#include "game/building/types/building_wooden_wall.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/enemies/enemy_control.h"
#include "game/world/enemies/enemy_stats.h"
#include "game/world/zones/damage_zone.h"
#include "gamebed/armed_player.h"
#include "gamebed/bed_enemies.h"
#include "gamebed/belongings.h"
#include "platform/navigation/navigation.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

// Where things are built unless a test says otherwise; the route checks below run straight across
// this spot.
constexpr Vec3 kSite{3, 0, 0};
constexpr int kMending = 1;  // health that comes back by itself meanwhile

// Works with real inventories, so each test has to hand out the tools and materials a stage uses
// up before it presses the entry for that stage.
class FortificationsTest : public GameTest {
 protected:
  FortificationsTest() {
    Give(anna, "hiking_pack");  // into the hands, so that the next is worn
    Give(anna, "army_pack");
  }

  /// Places a construction as the build button does, paying its material, and gives the server's building.
  template <class Type>
  Ref<Type> Build(const std::string& name, Vec3 at = kSite, const std::string& surface = "") {
    // Looks the construction up by asset name and takes its first material, which is the one paid.
    // An unknown name throws, so a misspelling cannot pass as a refused build.
    const auto [category, material, count] = server->Do([&] {
      for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
        if (entry->AssetName() == "constructions/" + name)
          return std::tuple(entry->ID, entry->materials.at(0).material->itemID, entry->materials.at(0).count);
      }
      throw std::runtime_error("No construction " + name);
    });
    // Read before the command is sent, because the next building takes this number and is found by
    // it afterwards. Anything else built in between would take its place.
    const std::uint32_t id = server->Do([] { return ConstructManager::Instance->buildIterator; });
    Give(*actor, server->Do([material = material] { return NameOfKind(*ItemsDatabase::GetItemById(material)); }),
         count);
    actor->Own<PlayerCraft>([&, material = material, count = count, category = category](PlayerCraft& craft) {
      craft.CmdSpawnMarkupBuilding(material, count, category, at, Quat(), std::nullopt, std::nullopt, surface);
    });
    bed.Run(0.3);
    const Ref<Type> building =
        server->Do([&] { return ConstructManager::Instance->FindBuilding(id).template As<Type>(); });
    // A refused command leaves no building under that number; stopping here keeps the tests from
    // working with an empty reference.
    if (!building) throw std::runtime_error("Nothing was built");
    return building;
  }

  // Each peer has its own object for a building, matched by network id. The result is empty when
  // the peer has no such object.
  template <class Type>
  Ref<Type> CopyOn(BedPeer& peer, const Type& building) const {
    const Ref<NetworkObject> copy = peer.Do([&] { return NetworkObject::Find(building.ObjectId()); });
    return copy ? copy->Get<Type>() : nullptr;
  }

  /// The menu as a player sees it: each entry's item, count and seconds.
  std::vector<std::string> Menu(const BuildingBase& building) const {
    return actor->peer.Do([&] {
      std::vector<std::string> lines;
      for (const BuildingBase::BuildingAction& entry : CopyOn(actor->peer, building)->GetActions()) {
        // An entry that needs no item is written as a dash, such as "- x0 0s" for taking a plank
        // away.
        lines.push_back(fmt::format("{} x{} {}s", entry.item ? NameOfKind(*entry.item) : "-", entry.count, entry.time));
      }
      return lines;
    });
  }

  /// Presses the menu entry for that item and lets it run, with the count for a count entry.
  void Press(const BuildingBase& building, const std::string& kind, double seconds, int count = 0) {
    actor->peer.Do([&] {
      for (const BuildingBase::BuildingAction& entry : CopyOn(actor->peer, building)->GetActions()) {
        // The first entry with that item is pressed. If none matches, the throw below ends the
        // test, so a step the menu does not offer cannot go by unnoticed.
        if ((entry.item ? NameOfKind(*entry.item) : "-") != kind) continue;
        const int player = actor->OnClient()->ObjectId();
        return entry.intAction ? entry.actionInt(player, count) : entry.action(player);
      }
      throw std::runtime_error("No entry for " + kind);
    });
    // The extra 0.3 s lets the command arrive and the last step finish before anything is checked.
    bed.Run(seconds + 0.3);
  }

  // The slots come in the order of a save's `ints` and `bools`, so the values can be compared with
  // saved data directly.
  template <class Type>
  std::pair<std::vector<int>, std::vector<bool>> Saves(const Ref<Type>& building) const {
    return server->Do([&] { return std::pair(building->IntSaves(), building->BoolSaves()); });
  }

  int Health(const BuildingBase& building) const {
    return server->Do([&] { return building.health.Get(); });
  }

  int Count(const std::string& kind) const {
    int count = 0;
    for (const PlayerItemPtr& record : ServerRecords(*actor)) {
      if (record->itemID == server->Do([&] { return KindNamed(kind)->itemID; })) count += record->curStuck;
    }
    return count;
  }

  // The condition lost since new, so it rises with use. It gives -1 when the item is no longer
  // carried, which keeps a missing tool apart from an unused one.
  int Wear(const std::string& kind) const {
    const PlayerItemPtr record = RecordOfKind(*actor, kind);
    return record ? server->Do([&] { return KindNamed(kind)->damaged; }) - record->damaged : -1;
  }

  /// Whether an enemy's way between the two points goes round something.
  bool Detour(Vec3 from, Vec3 to) const {
    // The margin of 0.2 absorbs small deviations: over a straight distance of 4 the path must be
    // longer than 4.2 to count as a detour.
    return server->Do([&] { return Navigation::CalculatePath(from, to).Length() > Distance(from, to) + 0.2f; });
  }

  /// Carries a new wall through every stage, with the tools it needs.
  void FinishWall(const BuildingWoodenWall& wall) {
    // The order is that of the stages. The axe entry appears once holes and logs are complete, the
    // mallet after the sharpening and the rope after the mallet, and `Press` throws if one is
    // tried too early.
    for (const char* tool : {"spade", "axe", "mallet"}) Give(*actor, tool);
    Give(*actor, "rope", 2);
    Press(wall, "spade", 12);
    for (int log = 0; log < 6; ++log) {
      Give(*actor, "log");
      Press(wall, "log", 0);
    }
    Press(wall, "axe", 12);
    Press(wall, "mallet", 12);
    Press(wall, "rope", 5);
  }

  ArmedPlayer anna{bed, JoinAwake("Anna")};
  // A pointer, so that the host test can hand the helpers another player.
  BedPlayer* actor = &anna;  ///< who builds
};

using Ints = std::vector<int>;
using Bools = std::vector<bool>;

// The int slots hold raw logs, sharpened logs, holes, logs driven in and ropes, in that order.
// Finishing a later stage clears the counts it used up, while the bools stay set.
TEST_F(FortificationsTest, AWallGoesThroughItsStagesAndHurtsOnlyOnceFinished) {
  const Ref<BuildingWoodenWall> wall = Build<BuildingWoodenWall>("wooden_wall");
  anna.Place(kSite + Vec3(0, 0, 0.6f));  // against its spikes
  const int start = anna.Health();
  EXPECT_EQ(Saves(wall), std::pair(Ints{0, 0, 0, 0, 0}, Bools{false, false, false, false}));
  EXPECT_EQ(Health(*wall), 100);
  EXPECT_THAT(Menu(*wall), testing::ElementsAre("log x1 0s", "spade x1 12s"));

  // Holes first, before any log: six of them at two seconds each, the spade wearing by one a hole.
  Give(anna, "spade");
  Press(*wall, "spade", 12);
  EXPECT_EQ(Saves(wall).first, (Ints{0, 0, 6, 0, 0}));
  EXPECT_EQ(Wear("spade"), 6);

  for (int log = 1; log <= 6; ++log) {
    Give(anna, "log");
    Press(*wall, "log", 0);
    // Each log adds 50, which takes the wall from 100 to 400. Driving the logs in and tying them
    // add 300 each, up to 1000.
    EXPECT_EQ(Health(*wall), 100 + 50 * log);
  }
  EXPECT_EQ(Count("log"), 0);
  EXPECT_THAT(Menu(*wall), testing::ElementsAre("knife x1 24s", "stone_knife x1 24s", "axe x1 12s", "hatchet x1 12s",
                                                "stone_axe x1 12s"));

  Give(anna, "axe");
  // Runs 2.3 s of a 12 s job, enough for one of six logs at 2 s each. The job goes on by itself in
  // the run that follows.
  Press(*wall, "axe", 2);
  EXPECT_EQ(Saves(wall).first, (Ints{5, 1, 6, 0, 0})) << "one log is sharpened after each wait";
  bed.Run(10);
  EXPECT_EQ(Saves(wall), std::pair(Ints{0, 6, 6, 0, 0}, Bools{true, true, true, false}));
  EXPECT_EQ(Wear("axe"), 6);
  EXPECT_EQ(Health(*wall), 400) << "sharpening and digging add nothing";
  EXPECT_THAT(Menu(*wall), testing::ElementsAre("mallet x1 12s", "hammer x1 12s"));

  Give(anna, "mallet");
  Press(*wall, "mallet", 12);
  EXPECT_EQ(Saves(wall).first, (Ints{0, 0, 0, 6, 0}));
  EXPECT_EQ(Health(*wall), 700);
  EXPECT_THAT(Menu(*wall), testing::ElementsAre("rope x2 5s"));

  EXPECT_GE(anna.Health(), start - kMending) << "nobody is hurt while it is being built";
  // Measured anew just before the last stage, so that healing during the long build does not blur
  // the damage.
  const int before = anna.Health();
  Give(anna, "rope", 2);
  Press(*wall, "rope", 5);
  EXPECT_EQ(Saves(wall), std::pair(Ints{0, 0, 0, 0, 2}, Bools{true, true, true, true}));
  EXPECT_TRUE(server->Do([&] { return wall->Builded(); }));
  EXPECT_EQ(Health(*wall), 1000);
  EXPECT_EQ(Count("rope"), 0);
  EXPECT_EQ(Count("marker_stakes"), 1) << "the builder gets the stakes back";
  EXPECT_TRUE(Menu(*wall).empty());
  EXPECT_NEAR(anna.Health(), before - 4, kMending) << "its spikes hurt at once";
  bed.Run(2);
  // One hit of 4 on finishing and two more in the next 2 s make 12.
  EXPECT_NEAR(anna.Health(), before - 12, kMending) << "and at each second after";
}

// The int slots hold short sticks, unsharpened long sticks, sharpened ones and ropes. With a knife
// a stick takes 4 s, a sixth of the 24 s in the menu.
TEST_F(FortificationsTest, SpearsStopWhereTheToolRunsOutAndGoOnFromThere) {
  const Ref<BuildingWoodSpears> spears = Build<BuildingWoodSpears>("wood_spears");
  BedPlayer boris = JoinAwake("Boris");
  EXPECT_EQ(Saves(spears), std::pair(Ints{0, 0, 0, 0}, Bools{false, false, false}));
  EXPECT_THAT(Menu(*spears), testing::ElementsAre("stick x1 0s"));
  Give(anna, "stick", 4);
  Give(anna, "long_stick", 6);
  // Sent directly, since the menu does not offer long sticks yet. Anna does carry them, so the
  // refusal has to come from the state of the building.
  anna.peer.Do([&] { CopyOn(anna.peer, *spears)->CmdPutLongStick(anna.OnClient()->ObjectId()); });
  bed.Run(0.3);
  EXPECT_EQ(Saves(spears).first, (Ints{0, 0, 0, 0})) << "long sticks wait for the short ones";
  for (int stick = 0; stick < 4; ++stick) Press(*spears, "stick", 0);
  EXPECT_EQ(Health(*spears), 110);
  for (int stick = 0; stick < 6; ++stick) Press(*spears, "long_stick", 0);
  EXPECT_EQ(Health(*spears), 200);
  EXPECT_THAT(Menu(*spears), testing::ElementsAre("knife x1 24s", "stone_knife x1 24s", "axe x1 12s", "hatchet x1 12s",
                                                  "stone_axe x1 12s"));

  const ItemInfoPtr knife = Give(anna, "knife");
  Press(*spears, "knife", 8);
  Give(boris, "axe");
  // Boris joins in while Anna's job is running. At 2 s a stick his axe would push the count past
  // two if the command were accepted.
  boris.Own<PlayerCraft>(
      [&](PlayerCraft&) { CopyOn(boris.peer, *spears)->CmdSharpStickAxe(boris.OnClient()->ObjectId()); });
  // Takes the knife away during the third stick. When that stick's wait ends at 12 s there is no
  // tool, so the job stops, keeps the two finished sticks and frees the building for another go.
  server->Do([&] { anna.OnServer()->PI->UseItemCraft(KindNamed("knife")->itemID, 1); });
  bed.Run(4);
  EXPECT_EQ(Saves(spears).first, (Ints{4, 4, 2, 0})) << "two sticks done, the second player's command ignored";
  EXPECT_FALSE(server->Do([&] { return spears->IsBusy(); }));

  Give(anna, "knife");
  // Four sticks are left, at 4 s each. The new knife loses 10 on each of them, which gives the 40
  // checked below.
  Press(*spears, "knife", 16);
  EXPECT_EQ(Saves(spears), std::pair(Ints{4, 0, 6, 0}, Bools{true, true, true}));
  EXPECT_EQ(Wear("knife"), 40);

  // She stands among the spears before the rope is tied, so the damage begins as soon as they are
  // finished.
  anna.Place(kSite + Vec3(0, 0, 0.3f));
  const int before = anna.Health();
  Give(anna, "rope");
  Press(*spears, "rope", 5);
  EXPECT_EQ(Saves(spears).first, (Ints{0, 0, 0, 1}));
  EXPECT_EQ(Health(*spears), 350) << "each stick adds its share once";
  EXPECT_EQ(Count("marker_stakes"), 1);
  bed.Run(0.5);
  EXPECT_NEAR(anna.Health(), before - 8, kMending);

  // A client that comes later sees the finished spears and runs no zone; destroying them lets everyone go.
  BedPlayer vera = JoinAwake("Vera");
  vera.peer.Do([&] {
    const Ref<BuildingWoodSpears> copy = CopyOn(vera.peer, *spears);
    EXPECT_TRUE(copy->GetObject().FindInTree("Final")->Active());
    EXPECT_FALSE(copy->GetObject().FindInTree("Markup")->Active());
    EXPECT_TRUE(copy->GetObject().Find("Frame")->Get<Collider>()->Enabled());
    // Passes when the copy has no zone object or when that object has no collider.
    EXPECT_FALSE(copy->GetObject().Find("Zone") && copy->GetObject().Find("Zone")->Get<Collider>());
  });
  server->Do([&] {
    const Ref<DamageZone> zone = spears->GetObject().Find("Zone")->Get<DamageZone>();
    EXPECT_EQ(zone->Players().size(), 1u);
    // More damage than the 350 health left. The list of players is read in the same call, with no
    // time run in between, so the zone must let them go at once and not on a later tick.
    spears->DamageMain(1000);
    EXPECT_TRUE(zone->Players().empty());
  });
  const int after = anna.Health();
  bed.Run(2);
  EXPECT_NEAR(anna.Health(), after, kMending);
}

TEST_F(FortificationsTest, OnAHostTheSpearsShowEachStickAndHurtOnceFinished) {
  // The client leaves before its server. From here on Anna and the old server must not be used, so
  // both pointers are set to the host before any helper is called.
  game.Quit(anna.peer);
  game.Quit(*server);
  BedPlayer host = game.Host(bed.AddPeer("Host"));
  host.WakeUp();
  server = &host.peer;
  actor = &host;
  Give(host, "hiking_pack");
  Give(host, "army_pack");
  const Ref<BuildingWoodSpears> spears = Build<BuildingWoodSpears>("wood_spears");
  // On a host the server's building is also the one on screen, so its stage objects can be looked
  // at without fetching a copy.
  const auto shown = [&](const char* stage) {
    return host.peer.Do([&] { return spears->GetObject().FindInTree(stage)->Active(); });
  };
  Give(host, "stick", 4);
  Press(*spears, "stick", 0);
  EXPECT_TRUE(shown("Short0"));
  EXPECT_FALSE(shown("Short1"));
  for (int stick = 1; stick < 4; ++stick) Press(*spears, "stick", 0);
  Give(host, "long_stick", 6);
  for (int stick = 0; stick < 6; ++stick) Press(*spears, "long_stick", 0);
  Give(host, "axe");
  Press(*spears, "axe", 12);
  // A sharpened stick replaces the long one with the same number, so the two must not show
  // together.
  EXPECT_TRUE(shown("Sharp5") && !shown("Long5"));
  host.Place(kSite + Vec3(0, 0, 0.3f));
  const int before = host.Own<PlayerStats>([](PlayerStats& stats) { return stats.health; });
  Give(host, "rope");
  Press(*spears, "rope", 5);
  EXPECT_TRUE(shown("Final") && !shown("Sharp5") && !shown("Markup"));
  EXPECT_LT(host.Own<PlayerStats>([](PlayerStats& stats) { return stats.health; }), before);
  // Placed within the finished spears; its health is read before time runs on, so the drop is due
  // to the wait that follows.
  const Ref<EnemyControl> zombie = PlaceEnemy(*server, ZombieType::kShambler, kSite + Vec3(0.4f, 0, 0.2f));
  const int whole = server->Do([&] { return zombie->enemyStats->health; });
  bed.Run(1.2);
  EXPECT_LT(server->Do([&] { return zombie->enemyStats->health; }), whole) << "zombies are hurt too";
}

// The int slots hold the kind of surface, 0 on wood, and the nails put in. Four nails are needed
// and may come in parts, here 3 and then 1.
TEST_F(FortificationsTest, APlankOnWoodIsNailedInPartsHammeredAndOnlyBrokenOff) {
  const Ref<BuildingPlank> plank = Build<BuildingPlank>("plank", {3, 1.1f, 0}, "Wood");
  EXPECT_EQ(Saves(plank), std::pair(Ints{0, 0}, Bools{false, false}));
  EXPECT_THAT(Menu(*plank), testing::ElementsAre("nails x4 0s", "- x0 0s"));
  Give(anna, "nails", 3);
  // Five is more than the four missing and more than the three she has. The request is refused as
  // a whole, not cut down to what would fit.
  Press(*plank, "nails", 0, 5);
  EXPECT_EQ(Saves(plank).first, (Ints{0, 0})) << "more nails than are missing";
  Press(*plank, "nails", 0, 3);
  EXPECT_THAT(Menu(*plank), testing::ElementsAre("nails x1 0s", "- x0 0s"));
  Give(anna, "nails", 1);
  Press(*plank, "nails", 0, 1);
  EXPECT_THAT(Menu(*plank), testing::ElementsAre("- x0 0s", "hammer x1 5s")) << "no screwing on wood";

  // Damage before the hammering tells adding from resetting: the plank ends at 280, 20 short of
  // the 300 it would have without the damage.
  server->Do([&] { plank->DamageMain(20); });
  Give(anna, "hammer");
  Press(*plank, "hammer", 5);
  EXPECT_EQ(Saves(plank), std::pair(Ints{0, 4}, Bools{false, true}));
  EXPECT_EQ(Health(*plank), 280) << "hammering adds what was missing at placement to what is left";
  EXPECT_THAT(Menu(*plank), testing::ElementsAre("crowbar x1 10s", "axe x1 10s", "hatchet x1 10s"));

  const int netId = anna.OnClient()->ObjectId();
  // The null pointer stands for `CmdTakeSpecific`; the cast gives both list entries the same type.
  // Each pass tries one take command together with a break.
  for (const auto& take : {&BuildingBase::CmdTake, static_cast<Command<int> BuildingBase::*>(nullptr)}) {
    anna.peer.Do([&] {
      const Ref<BuildingPlank> copy = CopyOn(anna.peer, *plank);
      take ? (copy.Get()->*take)(netId) : copy->CmdTakeSpecific(netId);
      copy->CmdBreak(netId);  // with no breaking tool
    });
    // Longer than the 10 s a break takes, so one that had wrongly started would be over by now.
    bed.Run(11);
  }
  EXPECT_TRUE(plank) << "neither take command nor a break without a tool takes a finished plank";
  EXPECT_EQ(Count("plank"), 0);

  Give(anna, "crowbar");
  Press(*plank, "crowbar", 10);
  EXPECT_FALSE(plank);
  EXPECT_EQ(Count("plank") + Count("nails"), 0) << "breaking gives nothing back";
  EXPECT_EQ(Wear("crowbar"), 6);
}

// On a surface other than wood the first int is 1, and the screwdriver has to come before the
// hammer. Each pass takes the plank back by one of the two commands, before it is hammered.
TEST_F(FortificationsTest, APlankElsewhereIsScrewedFirstAndEitherTakeGivesItsNailsBack) {
  for (const bool framework : {true, false}) {
    const Ref<BuildingPlank> plank = Build<BuildingPlank>("plank", {3, 1.1f, 0}, "Metal");
    EXPECT_EQ(Saves(plank).first, (Ints{1, 0}));
    Give(anna, "nails", 4);
    Press(*plank, "nails", 0, 4);
    EXPECT_THAT(Menu(*plank), testing::ElementsAre("- x0 0s", "screwdriver x1 5s"));
    Give(anna, "hammer");
    // The menu offers no hammer at this point, so the command is sent directly. She has the tool,
    // which leaves the missing screws as the reason for the refusal.
    anna.peer.Do([&] { CopyOn(anna.peer, *plank)->CmdHammerIt(anna.OnClient()->ObjectId()); });
    bed.Run(6);
    EXPECT_EQ(Saves(plank).second, (Bools{false, false})) << "no hammering before screwing";
    Give(anna, "screwdriver");
    Press(*plank, "screwdriver", 5);
    EXPECT_THAT(Menu(*plank), testing::ElementsAre("- x0 0s", "hammer x1 5s"));

    const int netId = anna.OnClient()->ObjectId();
    anna.peer.Do([&] {
      const Ref<BuildingPlank> copy = CopyOn(anna.peer, *plank);
      framework ? copy->CmdTake(netId) : copy->CmdTakeSpecific(netId);
    });
    bed.Run(0.5);
    EXPECT_FALSE(plank);
    EXPECT_EQ(Count("plank"), 1);
    EXPECT_EQ(Count("nails"), 4);
    server->Do([&] {
      // Clears what was given back, or the second pass would count two planks and eight nails.
      anna.OnServer()->PI->UseItemCraft(KindNamed("plank")->itemID, 1);
      anna.OnServer()->PI->UseItemCraft(KindNamed("nails")->itemID, 4);
    });
  }
}

// A save from before a type had all its slots, or one cut short, is filled out with a new building's values.
TEST_F(FortificationsTest, ASaveWithTooFewSlotsLoadsAsANewBuildingWithWhatItHolds) {
  // The ID serves as an index into the save tables below, which have one entry for each
  // construction.
  const auto category = [&](const std::string& name) {
    return server->Do([&] {
      for (const ConstructionBase* entry : ItemsDatabase::_instance->constructions) {
        if (entry->AssetName() == "constructions/" + name) return entry->ID;
      }
      throw std::runtime_error("No construction " + name);
    });
  };
  const int plankCategory = category("plank"), wallCategory = category("wooden_wall");
  server->Do([&] {
    std::vector<BuildingTable> tables(ConstructManager::Instance->constructions.size());
    // Saved with no slots at all, so both lists come from a new plank, whose first int is -1. The
    // wall has one value in each list; those are kept and the rest filled in.
    tables[plankCategory][0] = {.pos = {3, 1.1f, 0}, .health = 60};
    tables[wallCategory][0] = {.pos = {-3, 0, 0}, .health = 100, .ints = {3}, .bools = {true}};
    ConstructManager::Instance->LoadAllBuildings(tables);
  });
  bed.Run(0.5);
  // Loading gives no reference back, so the buildings are searched by construction. One of each
  // was loaded, so the first match will do; an empty reference is caught by the assertion below.
  const auto find = [&](int kind) {
    return server->Do([&] {
      for (const Ref<BuildingBase>& building : Scenes::FindComponents<BuildingBase>()) {
        if (building->construction && building->construction->ID == kind) return building;
      }
      return Ref<BuildingBase>();
    });
  };
  const Ref<BuildingPlank> plank = find(plankCategory).As<BuildingPlank>();
  const Ref<BuildingWoodenWall> wall = find(wallCategory).As<BuildingWoodenWall>();
  ASSERT_TRUE(plank && wall);
  EXPECT_EQ(Saves(plank), std::pair(Ints{-1, 0}, Bools{false, false}));
  EXPECT_EQ(Saves(wall), std::pair(Ints{3, 0, 0, 0, 0}, Bools{true, false, false, false}));

  // Nailing the loaded plank shows that the filled slots can be written to and that it does not
  // stay busy afterwards.
  Give(anna, "nails", 4);
  Press(*plank, "nails", 0, 4);
  EXPECT_EQ(Saves(plank).first, (Ints{-1, 4}));
  EXPECT_EQ(Count("nails"), 0);
  EXPECT_FALSE(server->Do([&] { return plank->IsBusy(); }));
}

TEST_F(FortificationsTest, EnemiesGoRoundAPlankAndAFinishedWallAlsoAfterARestart) {
  // The straight line between these points crosses the building site, as the second pair does at
  // the plank.
  const Vec3 before{3, 0, -2}, behind{3, 0, 2};
  const Ref<BuildingWoodenWall> wall = Build<BuildingWoodenWall>("wooden_wall");
  bed.Run(0.5);
  EXPECT_FALSE(Detour(before, behind)) << "a site is no obstacle";
  FinishWall(*wall);
  // Paths are asked for after some time has run, so that the change to the building can reach the
  // navigation.
  bed.Run(0.5);
  EXPECT_TRUE(Detour(before, behind));

  const Vec3 left{-3, 0, -2}, right{-3, 0, 2};
  const Ref<BuildingPlank> plank = Build<BuildingPlank>("plank", {-3, 1.1f, 0}, "Wood");
  bed.Run(0.5);
  // A plank blocks the way as soon as it is placed, before any nail, while the wall has to be
  // finished first.
  EXPECT_TRUE(Detour(left, right));
  const Ref<BuildingPlank> gone = Build<BuildingPlank>("plank", {-3, 1.1f, 6}, "Wood");
  bed.Run(0.5);
  EXPECT_TRUE(Detour({-3, 0, 4}, {-3, 0, 8}));
  // The obstacle has to go with its building, or enemies would keep walking round an empty spot.
  server->Do([&] { gone->MyDestroy(); });
  bed.Run(0.5);
  EXPECT_FALSE(Detour({-3, 0, 4}, {-3, 0, 8}));

  game.Quit(anna.peer);
  game.Quit(*server);
  // A new server under the same name has to bring back the buildings and their obstacles. The wall
  // must return as finished, since a mere site would leave the way straight.
  server = &game.Serve(bed.AddPeer("server"));
  bed.Run(0.5);
  EXPECT_TRUE(Detour(before, behind));
  EXPECT_TRUE(Detour(left, right));
}

}  // namespace
}  // namespace df
