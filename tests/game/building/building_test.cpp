/*
 * Runs a server and its clients in one bed and checks placed buildings from request to record: who
 * may place them, how they are saved, reloaded, worked at, damaged, taken back and blown up. A
 * small catalogue is written into the content first; the templates it names for placed buildings
 * carry a TestShed, whose slots make the saved state easy to compare. A test mostly sends a
 * command from a client, runs the bed so that it arrives, and then reads the server's tables, the
 * save files or a client's scene. Restart() puts a new server on the same saves, after which ids
 * and references from before must be looked up again.
 */
#include "game/building/building_base.h"
#include "game/building/constr_exploding.h"
#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/combat/effects/blast_mark.h"
#include "game/combat/player_attack.h"
#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/session/server_saving.h"
#include "game/world/loot/items_spawn_manager.h"
#include "game/world/props/lifetimes.h"
#include "gamebed/armed_player.h"
#include "gamebed/belongings.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene.h"
#include "platform/storage/save_file.h"
#include "support/game_test.h"

namespace df {

/// A building with one slot of each kind and one timed job, which puts a plank into its first int slot, so that the
/// registry and the framework can be tested on their own. It is finished as soon as it stands.
class TestShed final : public BuildingBase {
 public:
  // In seconds. Tests wait this long and a little more before they expect a job to be over.
  static constexpr float kWorkTime = 2;

  static void Describe(Type<TestShed>& type) { type.Base<BuildingBase>(); }

  std::vector<BuildingAction> GetActions() override { return {}; }

  // A player does not own the building, so the command is open to all senders, and the handler
  // checks that `netId` is a player of the sender's.
  Command<int> CmdWork{this, &TestShed::OnCmdWork, Sender::anyone};

 private:
  // A request for a player that is not the sender's ends here. One that arrives while another job
  // runs changes nothing, which the test of two players relies on.
  void OnCmdWork(Connection& sender, int netId) {
    if (ActingPlayer(sender, netId)) StartAction(Work(sender.ClientId(), netId));
  }

  // Hands are emptied at the start, but the plank is checked and paid at the end, so a job stopped
  // during the wait has changed no slot and cost nothing.
  Routine Work(int connId, int netId) {
    if (const Ref<PlayerControlClient> player = ActingPlayer(connId, netId)) ClearHands(*player);
    co_await Seconds(kWorkTime);
    // Looked up a second time because the player may have left during the wait; the reference from
    // before it is not carried over.
    const Ref<PlayerControlClient> player = ActingPlayer(connId, netId);
    // The check comes before the slot is touched. Without a player or a plank the job still has to
    // be ended, or the building would stay busy.
    if (!player || !player->Get<PlayerCraft>()->PlayerHasItems(*itemBase, 1)) co_return EndAction();
    // A new shed holds 7 here, so the first finished job makes it 8.
    intSaves.Set(0, intSaves[0] + 1);
    // Brings the changed slot into the server's record, which is where the tests read it.
    Resave();
    player->PI->UseItemCraft(itemBase->itemID, 1);
    Finish(*player, false);
  }

  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  // Gives a new shed one value per slot list. The tests count on the 7, and on finding exactly one
  // int after a reload, not a second one added behind it.
  void SpecificInit() override {
    intSaves.Add(7);
    boolSaves.Add(true);
    vector3Saves.Add({1, 2, 3});
    stringSaves.Add("shed");
    InitedBuild();
  }
  void SpecificStart() override {}
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}
};

// The templates below name the component as text, "TestShed", so it has to be registered under
// that name.
REGISTER_COMPONENT(TestShed);

namespace {

// The test catalogue, in place of the game's: a shed, a tent that despawns after two minutes, a crate that stores, a
// trip wire, and a mine that blows up with a test charge.
enum Category { kShed, kTent, kCrate, kWire, kMine };
// The order must match Category: the names go into the catalogue in this order, and the tests pass
// the enum's value as the category. "wire" stands at index 3, which is kWire.
constexpr const char* kConstructions[] = {"shed", "tent", "crate", "wire", "mine"};

// A charge that hurts without killing: once on a head, at most 80; on every hit box of a player, far more.
constexpr int kCharge = 40;
// Players placed 3 and 4 away from a charge are within it.
constexpr float kChargeRadius = 6;
constexpr int kPlanks = 1;   // what each of them costs
constexpr int kCarried = 5;  // a stack, as much as a player without a bag has room for

/// A building finds its construction by its template's name.
std::string BuildingTemplate(const std::string& fields, const std::string& more = "") {
  // `more` goes in front of the TestShed component and so must end with a comma; `fields` goes
  // behind maxHealth, inside it, and so must begin with one. The box is centred half its height
  // up, so it stands on the building's position. With a health of 3, the third damaging hit breaks
  // it.
  return R"({"components": {"NetworkObject": {}, "BoxCollider": {"center": [0, 0.5, 0], "size": [1, 1, 1]},)" + more +
         R"("TestShed": {"itemBase": "items/plank", "startHealth": 3, "maxHealth": 3)" + fields + "}}}";
}

/// Every level of what is stored, each bag's contents after it.
std::vector<std::string> Nested(const PlayerItems& items) {
  // Each level of recursion indents what it gets back by two more spaces. An apple in trousers in
  // a pack gives the pack, the trousers behind two spaces and the apple behind four, so two
  // listings are equal only if the nesting is too. An item without saved contents adds just its
  // own line.
  std::vector<std::string> lines;
  for (const PlayerItemPtr& item : items) {
    lines.push_back(Listing({item}).front());
    for (const std::string& inside : Nested(item->savedItems.value_or(PlayerItems()))) lines.push_back("  " + inside);
  }
  return lines;
}

// Members are initialised in the order of their declaration, and that order matters: the catalogue
// is written, the server starts on it, and then Anna joins with her five planks. A new member that
// needs the server must come after it.
class BuildingTest : public BedTest {
 protected:
  /// Writes the catalogue above into the data; true.
  bool WriteCatalogue() const {
    // The five differ only in their templates, except that the wire gets a construction type and
    // the crate is marked as storage. Doubled braces in the format strings come out as single
    // ones.
    for (const char* name : kConstructions) {
      const std::string type = name == std::string("wire") ? R"(, "constructionType": "tripwire")" : "";
      const std::string storage = name == std::string("crate") ? R"(, "isStorage": true)" : "";
      AddContent(fmt::format("constructions/test_{}.json", name),
                 fmt::format(R"({{"nameTransID": "Test", "gamePrefab": "test/{}", "markPlacedPrefab": "test/mark",
                     "buildSound": "Building/Hammer",
                     "putSound": "Building/Put Wood", "materials": [{{"material":
                     "items/plank", "count": {}}}]{}{}}})",
                             name, kPlanks, type, storage));
    }
    // The mark asks for the same material and count as the construction, so the two must be
    // changed together.
    AddContent(
        "templates/test/mark.json",
        fmt::format(
            R"({{"components": {{"ConstrMark": {{"requireMat": {{"material": "items/plank", "count": {}}}}}}}}})",
            kPlanks));
    AddContent("templates/test/shed.json", BuildingTemplate(R"(, "canBeTaken": true)"));
    AddContent("templates/test/wire.json", BuildingTemplate(""));
    // Two minutes, which the despawn test counts as 120 seconds.
    AddContent("templates/test/tent.json",
               BuildingTemplate(R"(, "needDespawn": true, "despawnTimeHours": 0, "despawnTimeMinutes": 2)"));
    AddContent("templates/test/mine.json",
               BuildingTemplate("", R"("ConstrExploding": {"itemBase": "items/test_charge", "bb": ".",
                                   "layermask": [0, 10, 11, 17, 19, 20]},)"));
    AddContent(
        "items/test_charge.json",
        fmt::format(R"({{"include": ["items/parts/material", "items/parts/explosive"], "nameTransID": "Items/LandMine",
                   "model": "items/land_mine", "pIcon": "icons/items/land_mine", "sizeX": 2, "sizeY": 2,
                   "objectTemplate": "items/explosive", "canDoDamage": true, "canDoDamageValue": {},
                   "canDoDamageExplosion": true, "canDoDamageRadius": {}}})",
                    kCharge, kChargeRadius));
    AddContent("templates/test/crate.json",
               BuildingTemplate("", R"("AnyStorage": {"storage": {"itemBase": "items/wooden_box"},
                                   "playerBuilded": true},)"));
    // The list of constructions is replaced, so that a category is an index into kConstructions,
    // while the test charge is added to the game's own items, which keeps planks, sticks and bags
    // at hand.
    Json database = Content::ReadJson("templates/managers/items_database.json");
    Json& catalogue = database["components"]["ItemsDatabase"]["constructions"] = Json::Array();
    for (const char* name : kConstructions) catalogue.Push(fmt::format("constructions/test_{}", name));
    database["components"]["ItemsDatabase"]["gameItems"].Push("items/test_charge");
    AddContent("templates/managers/items_database.json", database.Dump());
    // The result exists so that the call can initialise a member and thus run before the server is
    // made.
    return true;
  }

  /// Steps coarsely until the server sees `done`, for at most that many seconds.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    // Checks first and steps afterwards, so a condition that already holds costs no time. With a
    // limit of 61 it looks at 0, 0.5 and so on up to 61, and then gives up.
    for (double waited = 0; !server->Do(done); waited += 0.5) {
      if (waited >= seconds) return false;
      bed.Run(0.5, 0.1);
    }
    return true;
  }

  // Ahead of the server, which reads the catalogue once.
  const bool written = WriteCatalogue();
  GameBed game{bed, GameBed::kRange};
  // A pointer, because Restart() replaces the server with another peer.
  BedPeer* server = &game.Serve(bed.AddPeer("server"));
  BedPlayer anna = Joined();

  BedPlayer Joined() {
    BedPlayer player = game.Join(bed.AddPeer("Anna"));
    player.WakeUp();
    Give(player, "plank", kCarried);
    return player;
  }

  // The old server quits in the regular way, so its pending changes are to be written. Anna is not
  // joined again: a test that needs a player afterwards has to bring one in.
  void Restart() {
    game.Quit(*server);
    server = &game.Serve(bed.AddPeer("server"));
  }

  // Sums the stacks and not the records, since five planks may lie in one record. It reads the
  // server's view of Anna, whoever else is playing.
  int Planks() const {
    int planks = 0;
    for (const PlayerItemPtr& record : ServerRecords(anna)) {
      if (record->itemID == Id("plank")) planks += record->curStuck;
    }
    return planks;
  }

  int Id(const std::string& kind) const {
    return server->Do([&] { return KindNamed(kind)->itemID; });
  }

  /// Builds as the build button does, and tells the id that the building got.
  std::uint32_t Build(int category, Vec3 at = {3, 0, 0}, int count = kPlanks, const std::string& kind = "plank") {
    // The counter is read before the request, as its value is the id that the next building gets.
    // If the request is refused, the id returned belongs to no building.
    const std::uint32_t id = server->Do([] { return ConstructManager::Instance->buildIterator; });
    const int material = Id(kind);
    anna.Own<PlayerCraft>([&](PlayerCraft& craft) {
      // A wire needs its second end and a turn; the other categories go without both. The end is
      // put 2 further along x.
      const std::optional<Vec3> second = category == kWire ? std::optional(at + Vec3(2, 0, 0)) : std::nullopt;
      const std::optional<Quat> turn = category == kWire ? std::optional(Quat()) : std::nullopt;
      craft.CmdSpawnMarkupBuilding(material, count, category, at, Quat(), second, turn, "");
    });
    // Gives the command time to reach the server, and the new building time to reach the clients.
    bed.Run(0.3);
    return id;
  }

  // Returns a copy, so a table read before a restart can still be compared with the one after it.
  BuildingTable Table(int category) const {
    return server->Do([&] { return ConstructManager::Instance->buildings.at(category); });
  }

  // Null once the building is gone, which several tests use to see that it was removed.
  Ref<BuildingBase> OnServer(std::uint32_t id) const {
    return server->Do([&] { return ConstructManager::Instance->FindBuilding(id); });
  }

  // The templates of all five categories carry a TestShed, so crates, tents, wires and mines are
  // counted as well as sheds.
  int SeenByAnna() const {
    return anna.peer.Do([] { return static_cast<int>(Scenes::FindComponents<TestShed>().size()); });
  }

  // The categories with changes that the next saving pass has yet to write.
  std::vector<int> Marked() const {
    return server->Do([] { return ConstructManager::Instance->buildingsCategoriesToSave; });
  }

  /// What the file of a category holds now.
  BuildingTable OnDisk(int category) const {
    // Reads the file itself and not the server's table, so it shows what a pass has written.
    // Crates, category 2, are in buildings2.vkx under the key "buildings2". A category without a
    // file is expected to read as an empty table.
    return server->Do([&] {
      return SaveFile(SaveFile::PathOf(fmt::format("buildings{}.vkx", category)))
          .Load<BuildingTable>(fmt::format("buildings{}", category));
    });
  }

  // The building is looked up again for each hit and must still be there, so `times` has to stay
  // within what it can take.
  void Hit(std::uint32_t id, int times) const {
    server->Do([&] {
      for (int n = 0; n < times; ++n) ConstructManager::Instance->FindBuilding(id)->DamageChance(1);
    });
  }
};

// Crates and the shed are built in turn, so the crates hold ids 0, 2 and 3 and the shed 1. Loading
// goes category by category: the shed becomes 0 and the crates 1, 2 and 3.
TEST_F(BuildingTest, IdsComeFromOneCounterAndAreRenumberedAtLoad) {
  EXPECT_EQ(Build(kCrate), 0u);
  EXPECT_EQ(Build(kShed), 1u);
  Build(kCrate);
  Build(kCrate, {-3, 0, 0});
  EXPECT_EQ(Planks(), kCarried - 4 * kPlanks);
  EXPECT_EQ(SeenByAnna(), 4);
  // Taken before the change below, so its ints are out of date for one crate, while its other
  // slots and positions still hold for the comparison.
  const BuildingTable crates = Table(kCrate);
  server->Do([] {
    const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(3);
    // Number 3 is the last crate. Its 9 tells it from the others, which keep 7, once the ids have
    // changed.
    building->intSaves.Set(0, 9);
    building->Resave();
  });

  Restart();
  EXPECT_THAT(Table(kShed), testing::ElementsAre(testing::Key(0u)));
  const BuildingTable loaded = Table(kCrate);
  ASSERT_THAT(loaded, testing::ElementsAre(testing::Key(1u), testing::Key(2u), testing::Key(3u)));
  // Loading and renumbering alone must not count as a change to be written.
  EXPECT_TRUE(Marked().empty());
  int index = 0;
  // The old table runs in the order of its ids, so 0, 2 and 3 meet the new 1, 2 and 3.
  for (const auto& [oldId, record] : crates) {
    const Ref<BuildingBase> building = OnServer(++index);
    ASSERT_TRUE(building);
    // The structured bindings are captured by naming them anew, as C++17 does not let a lambda
    // capture them directly.
    server->Do([&, oldId = oldId, &record = record] {
      EXPECT_EQ(building->IntSaves(), std::vector{oldId == 3 ? 9 : 7});
      EXPECT_EQ(building->BoolSaves(), record.bools);
      EXPECT_EQ(building->Vector3Saves(), record.vectors);
      EXPECT_EQ(building->StringSaves(), record.strings);
      EXPECT_LT(Distance(building->Position(), record.pos), 0.01f);
    });
  }
}

// Calls the server's method directly, past the client, with requests that each break one rule, and
// then shows that a proper one still goes through.
TEST_F(BuildingTest, ARequestThatIsNotTheMarksOwnPlacesNothingAndTakesNothing) {
  struct Case {
    int category;
    int count;
    std::string kind;
    Vec3 at;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Anna's real connection, so that these requests are refused for what they ask and not for who
  // asks.
  const int connId = anna.Served<PlayerControlClient>([](PlayerControlClient& player) { return player.OwnerId(); });
  // In turn: two planks where one is due, the wrong material, a category below the range, one
  // above it, and a position that is not a number.
  for (const Case& wrong :
       {Case{kShed, kPlanks + 1, "plank", {}}, Case{kShed, kPlanks, "stick", {}}, Case{-1, kPlanks, "plank", {}},
        Case{99, kPlanks, "plank", {}}, Case{kShed, kPlanks, "plank", {nan, 0, 0}}}) {
    const int material = Id(wrong.kind);
    server->Do([&] {
      ConstructManager::Instance->ServerSpawnMarkupBuilding(material, wrong.count, wrong.category, wrong.at, Quat(), {},
                                                            {}, "", connId);
    });
  }
  // A wire whose second end lies on its first and which has no turn, and then a sound request from
  // a connection that no player has.
  server->Do([&] {
    const int material = KindNamed("plank")->itemID;
    ConstructManager::Instance->ServerSpawnMarkupBuilding(material, kPlanks, kWire, {}, Quat(), Vec3(), {}, "", connId);
    ConstructManager::Instance->ServerSpawnMarkupBuilding(material, kPlanks, kShed, {}, Quat(), {}, {}, "", -5);
  });
  bed.Run(0.3);
  EXPECT_EQ(Planks(), kCarried);
  EXPECT_EQ(SeenByAnna(), 0);
  // A refused request must not use up an id either.
  EXPECT_EQ(server->Do([] { return ConstructManager::Instance->buildIterator; }), 0u);

  // The same category that was refused above is placed when its end and turn are right, and costs
  // one of the five planks.
  Build(kWire);
  EXPECT_EQ(Table(kWire).size(), 1u);
  EXPECT_EQ(Planks(), kCarried - kPlanks);
}

TEST_F(BuildingTest, TheDespawnTimeIsKeptAsItIsAndDueAtTheFirstPassAfterIt) {
  bed.Run(0.7);
  const double placedAt = server->Do(Clock::Now);
  const std::uint32_t tent = Build(kTent);
  // The time is kept in whole seconds: a tent placed at 10.7 is due at 10 + 120 = 130.
  const int due = static_cast<int>(placedAt) + 120;
  EXPECT_EQ(Table(kTent).at(tent).despawnTime, due);

  // A timer set on a building that does not despawn is written down, and nothing more.
  const std::uint32_t shed = Build(kShed);
  // Zero hours and minutes make the shed due at once. It must survive the next pass all the same,
  // because its template does not ask for despawning.
  server->Do([&] { ConstructManager::Instance->UpdateBuildingDespawnTimer(kShed, shed, 0, 0); });
  EXPECT_GE(Table(kShed).at(shed).despawnTime, static_cast<int>(placedAt));
  // An empty list of marks is the sign that a pass has run; it has to come within about a minute.
  ASSERT_TRUE(RunUntil([] { return ConstructManager::Instance->buildingsCategoriesToSave.empty(); }, 61));
  EXPECT_TRUE(OnServer(shed));

  // Another process has another clock, and the time is not converted. The tent comes after the shed now.
  Restart();
  // Before the stop the tent was 0 and the shed 1. Sheds are loaded first, so now it is the other
  // way round.
  const std::uint32_t loaded = 1;
  EXPECT_EQ(Table(kTent).at(loaded).despawnTime, due);
  // Stops a second short of the due time, to show that the tent is not removed early.
  ASSERT_TRUE(RunUntil([&] { return Clock::Now() >= due - 1; }, 200));
  EXPECT_TRUE(OnServer(loaded));
  // Removal waits for a pass, so it may come up to a minute after the due time; 62 covers the
  // second before it as well.
  ASSERT_TRUE(RunUntil([&] { return !ConstructManager::Instance->FindBuilding(loaded); }, 62));
  EXPECT_GE(server->Do(Clock::Now), due);
  EXPECT_TRUE(Table(kTent).empty());
}

TEST_F(BuildingTest, ACategoryThatChangesOftenIsWrittenOnceAtTheNextPass) {
  const std::uint32_t shed = Build(kShed);
  Build(kCrate);
  // Building marks a category too. With those marks dropped, only the changes to the shed count,
  // and the crates' file must stay empty to the end.
  server->Do([] { ConstructManager::Instance->buildingsCategoriesToSave.clear(); });
  for (const std::string label : {"one", "two", "three"}) {
    server->Do([&] {
      const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(shed);
      building->stringSaves.Set(0, label);
      building->Resave();
    });
  }
  // Three changes leave one mark.
  EXPECT_EQ(Marked(), std::vector{static_cast<int>(kShed)});
  // Nothing is written at the moment of a change; the file comes with the pass.
  EXPECT_TRUE(OnDisk(kShed).empty());
  ASSERT_TRUE(RunUntil([] { return ConstructManager::Instance->buildingsCategoriesToSave.empty(); }, 61));
  // Leaves time for the file to be finished after the mark has gone.
  bed.Run(0.5);
  ASSERT_EQ(OnDisk(kShed).size(), 1u);
  EXPECT_EQ(OnDisk(kShed).begin()->second.strings, std::vector<std::string>{"three"});
  EXPECT_TRUE(OnDisk(kCrate).empty());
}

TEST_F(BuildingTest, WhatChangedSinceThePassOutlivesAnyStop) {
  const std::uint32_t shed = Build(kShed);
  // Takes the peer as a parameter because the second half changes a building on the host. The id
  // is 0 in both cases.
  const auto change = [&](BedPeer& at, const std::string& label) {
    at.Do([&] {
      const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(shed);
      building->stringSaves.Set(0, label);
      building->Resave();
    });
  };
  change(*server, "before the stop");
  // No time passes between the change and the stop, so no pass can have written it; the stop has
  // to.
  Restart();
  EXPECT_EQ(Table(kShed).at(shed).strings, std::vector<std::string>{"before the stop"});

  // A host's own stop, when its player goes back to the menu.
  game.Quit(*server);
  BedPlayer host = game.Host(bed.AddPeer("Host"));
  host.WakeUp();
  Give(host, "plank", 2);
  const int material = host.peer.Do([] { return KindNamed("plank")->itemID; });
  host.Own<PlayerCraft>([&](PlayerCraft& craft) {
    craft.CmdSpawnMarkupBuilding(material, kPlanks, kShed, {3, 0, 0}, Quat(), {}, {}, "");
  });
  bed.Run(0.3);
  change(host.peer, "before the host left");
  // Leaving for the menu and hosting again on the same peer loads what the first session wrote
  // when it ended.
  game.Leave(host.peer);
  game.Host(host.peer);
  EXPECT_EQ(host.peer.Do([] { return ConstructManager::Instance->buildings.at(kShed).at(0).strings; }),
            std::vector<std::string>{"before the host left"});
}

TEST_F(BuildingTest, DeletingTheWorldDeletesItsBuildings) {
  Build(kShed);
  Build(kCrate);
  // The stop writes both buildings to disk, so that there is something to delete.
  Restart();
  server->Do([] {
    ServerSaving::ClearSinglePlayerSaves();
    EXPECT_FALSE(ServerSaving::IsHaveSaves());
  });
  // This server still has the buildings in memory when the saves are cleared. Its own stop must
  // not write them back.
  Restart();
  EXPECT_TRUE(Table(kShed).empty() && Table(kCrate).empty());
}

TEST_F(BuildingTest, TakingBackGivesOneWornItemHoweverOftenItIsAsked) {
  const std::uint32_t shed = Build(kShed);
  const int netId = anna.Served<PlayerControlClient>([](PlayerControlClient& player) { return player.ObjectId(); });
  anna.peer.Do([&] {
    const Ref<TestShed> building = Scenes::FindComponent<TestShed>();
    // The three requests leave together, before the server can have removed the shed after the
    // first.
    for (int n = 0; n < 3; ++n) building->CmdTake(netId);
  });
  bed.Run(0.5);
  // Five planks, one paid and one returned: five again, and not seven.
  EXPECT_EQ(Planks(), kCarried - kPlanks + 1);
  EXPECT_EQ(SeenByAnna(), 0);
  EXPECT_FALSE(Table(kShed).contains(shed));

  // Someone else's player object is not the sender's.
  Build(kShed);
  // An object id that is not Anna's, sent over her connection, must leave the shed standing.
  anna.peer.Do([&] { Scenes::FindComponent<TestShed>()->CmdTake(netId + 1000); });
  bed.Run(0.5);
  EXPECT_EQ(SeenByAnna(), 1);
}

// On a host the broken building stands until its own client has shown the effects.
TEST_F(BuildingTest, ABuildingThatIsBrokenPaysNothingWhileItLingers) {
  game.Quit(*server);
  BedPlayer host = game.Host(bed.AddPeer("Host"));
  host.WakeUp();
  Give(host, "plank", kCarried);
  const int material = host.peer.Do([] { return KindNamed("plank")->itemID; });
  host.Own<PlayerCraft>([&](PlayerCraft& craft) {
    craft.CmdSpawnMarkupBuilding(material, kPlanks, kShed, {3, 0, 0}, Quat(), {}, {}, "");
  });
  bed.Run(0.3);
  host.peer.Do([&] {
    const Ref<TestShed> shed = Scenes::FindComponent<TestShed>();
    // Ten is more than the shed's health of 3, so it is broken at once. The taking and the second
    // blow come before the bed runs again, while the object is still there.
    shed->DamageMain(10);
    shed->CmdTake(host.OnClient()->ObjectId());
    shed->DamageMain(10);
  });
  bed.Run(0.5);
  // Counted here because Planks() reads Anna's records and not the host's.
  int planks = 0;
  for (const PlayerItemPtr& record : ServerRecords(host)) {
    if (record->itemID == material) planks += record->curStuck;
  }
  // One plank was paid and none came back.
  EXPECT_EQ(planks, kCarried - kPlanks);
  EXPECT_FALSE(host.peer.Do([] { return Scenes::FindComponent<TestShed>(); }));
}

TEST_F(BuildingTest, OneJobRunsAtATimeAndAStoppedOneChangesNothing) {
  const std::uint32_t shed = Build(kShed, {0, 0, -7});
  ArmedPlayer boris(bed, game.Join(bed.AddPeer("Boris")));
  boris.WakeUp();
  Give(boris, "plank", 2);
  const ItemInfoPtr axe = ArmedPlayer(bed, anna).Arm("axe");
  // From here on the test counts on Anna having just these two planks.
  Give(anna, "plank", 2);
  // The player's object id comes from the server, but the command goes out from that player's own
  // client, so that sender and id belong together.
  const auto work = [&](const BedPlayer& who) {
    const int netId = who.Served<PlayerControlClient>([](PlayerControlClient& player) { return player.ObjectId(); });
    who.peer.Do([&] { Scenes::FindComponent<TestShed>()->CmdWork(netId); });
    bed.Run(0.3);
  };
  // Read from the table, so a slot that was changed but not recorded would show up as a failure.
  const auto slot = [&] { return Table(kShed).at(shed).ints.at(0); };
  const auto busy = [&] {
    return server->Do([&] { return ConstructManager::Instance->FindBuilding(shed)->IsBusy(); });
  };

  work(anna);
  EXPECT_TRUE(busy());
  // The axe is put away when the job starts, not when it ends.
  EXPECT_EQ(anna.Served<PlayerAttack>([](PlayerAttack& hands) { return hands.curBaseItemInHands; }), nullptr);
  // Boris asks while Anna is at work and is turned down; then he stops her job, which anyone may
  // do. The slot still being 7 after the full time shows that his own request was not kept for
  // later either.
  work(boris);
  boris.peer.Do([] { Scenes::FindComponent<TestShed>()->CmdStopAction(); });
  bed.Run(TestShed::kWorkTime + 0.5);
  EXPECT_FALSE(busy());
  EXPECT_EQ(slot(), 7);
  EXPECT_EQ(Planks(), 2);

  work(boris);
  EXPECT_TRUE(busy());
  // Now it is Anna who comes second. One finished job makes 8, and her two planks are untouched
  // because Boris paid.
  work(anna);
  bed.Run(TestShed::kWorkTime);
  EXPECT_FALSE(busy());
  EXPECT_EQ(slot(), 8);
  EXPECT_EQ(Planks(), 2);
  EXPECT_EQ(boris.Heard("Building/Put Wood"), 1);
}

TEST_F(BuildingTest, ALateComerHearsANewBuildingGoUpButNotOneFromTheSave) {
  Build(kShed, {0, 0, -7});
  const auto hammering = [&](const std::string& name) {
    BedPeer& late = bed.AddPeer(name);
    // Shared with the listener, which stays registered after this function has returned.
    const auto heard = std::make_shared<int>(0);
    // The listener is added before the player joins, since the sound in question is played while
    // the world arrives.
    late.Do([&] {
      Audio::Started().Add([heard](const AudioSource&, const SoundClip& clip) {
        *heard += clip.sound.database == "Building" && clip.sound.name == "Hammer";
      });
    });
    game.Join(late);
    bed.Run(0.5);
    return *heard;
  };
  EXPECT_EQ(hammering("Boris"), 1);
  // The same shed now comes from the save, so the next newcomer must hear no hammer.
  Restart();
  EXPECT_EQ(hammering("Clara"), 0);
}

TEST_F(BuildingTest, HitsDamageByChanceAndTheLastOneRemovesTheRecord) {
  struct Case {
    int chance;
    bool canBeDestroyed;
    int healthAfterTwoHits;
  };
  // A chance of 0 does nothing, a chance of 100 does nothing to a building that cannot be
  // destroyed, and only the last case loses two of its 3 health. The three sheds get the ids 0, 1
  // and 2.
  for (const Case& kind : {Case{0, true, 3}, Case{100, false, 3}, Case{100, true, 1}}) {
    const std::uint32_t shed = Build(kShed);
    server->Do([&] {
      const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(shed);
      building->damageChance = kind.chance;
      building->canBeDestroyed = kind.canBeDestroyed;
    });
    Hit(shed, 2);
    EXPECT_EQ(server->Do([&] { return ConstructManager::Instance->FindBuilding(shed)->health.Get(); }),
              kind.healthAfterTwoHits);
    EXPECT_EQ(Table(kShed).at(shed).health, kind.healthAfterTwoHits);
  }
  const std::uint32_t last = 2;
  server->Do([&] {
    const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(last);
    // The shed with 1 health left is hit twice through one reference: the first blow breaks it,
    // and the second meets a building that is already broken.
    building->DamageChance(1);
    building->DamageChance(1);
  });
  bed.Run(0.5);
  EXPECT_FALSE(OnServer(last));
  EXPECT_FALSE(Table(kShed).contains(last));
  EXPECT_EQ(SeenByAnna(), 2);
  // A late write for it is ignored without a word.
  server->Do([&] { ConstructManager::Instance->SaveChange(kShed, last, 5, true, {}, {}, {}, {}); });
  EXPECT_FALSE(Table(kShed).contains(last));
}

TEST_F(BuildingTest, ACrateComesBackWithBagsInsideBagsAndSkipsWhatNoLongerFits) {
  const std::uint32_t crate = Build(kCrate);
  const auto listing = [&] {
    return server->Do([&] {
      const Ref<AnyStorage> storage = ConstructManager::Instance->FindBuilding(crate)->Get<AnyStorage>();
      return Nested(SaveContents(*storage->storage, Side::kStorage).value_or(PlayerItems()));
    });
  };
  // Packed from the inside out: the apple into the trousers, these into the pack, and the pack
  // into the crate. The slots asked for must be free, as the results are used without a check.
  server->Do([&] {
    const ItemInfoPtr pack = MakeItem(KindNamed("hiking_pack")), pants = MakeItem(KindNamed("cargo_pants"));
    const ItemInfoPtr apple = MakeItem(KindNamed("apple"));
    pants->AddItem(apple, *pants->GetEmptySlots(apple->itemBase, 2, 0, false), false);
    pack->AddItem(pants, *pack->GetEmptySlots(pants->itemBase, 0, 0, false), false);
    const Ref<AnyStorage> storage = ConstructManager::Instance->FindBuilding(crate)->Get<AnyStorage>();
    storage->storage->AddItem(pack, *storage->storage->GetEmptySlots(pack->itemBase, 1, 1, false), false);
    const ItemInfoPtr stick = MakeItem(KindNamed("stick"));
    storage->storage->AddItem(stick, *storage->storage->GetEmptySlots(stick->itemBase, 4, 0, false), false);
    // Hands the filled storage to the crate's record, which is what the next save writes.
    ConstructManager::Instance->SaveChangeStorage(kCrate, crate, SaveContents(*storage->storage, Side::kStorage));
  });
  const std::vector<std::string> stored = listing();
  // The pack, the trousers, the apple and the stick.
  ASSERT_EQ(stored.size(), 4u);
  Restart();
  EXPECT_EQ(listing(), stored);

  // A second item saved on the first one's cells.
  server->Do([&] {
    BuildingSave& record = ConstructManager::Instance->buildings[kCrate].at(0);
    // A deep copy, so that the two entries are separate items that claim the same cells.
    record.storageItems->push_back(DeepCopy(record.storageItems->back()));
    // The record was edited by hand, which marks nothing, so the category is written explicitly.
    ConstructManager::Instance->SaveBuildings(kCrate);
  });
  Restart();
  ExpectError("не вышло положить итем в ящик при загрузки сохранения");
  // The first item keeps its cells, the second is reported and dropped, and the rest of the crate
  // still loads.
  EXPECT_EQ(listing(), stored);
}

// Adds charges, players at full health and walls. The inherited Anna is in the world too, and her
// place matters only where a test sets it.
class ExplosionTest : public BuildingTest {
 protected:
  /// A test charge in the world, as it was placed.
  Ref<ConstrExploding> Charge(Vec3 at) const {
    // Spawned through the item manager, which reuses its objects; a later charge can therefore be
    // the same object as one that has gone off.
    return server->Do([&] {
      Item& item = *ItemsSpawnManager::_instance->SpawnItem(MakeItem(KindNamed("test_charge")), at, Quat(), false);
      return item.Get<ConstrExploding>();
    });
  }

  // A blast leaves one DelayDestroy object on the server. Those of earlier blasts are counted too,
  // so the expected number grows within a test.
  int Blasts() const { return static_cast<int>(server->Do(Scenes::FindComponents<DelayDestroy>).size()); }

  ArmedPlayer Enter(const std::string& name, Vec3 place) {
    ArmedPlayer player(bed, game.Join(bed.AddPeer(name)));
    player.WakeUp();
    player.Place(place);
    // Brings the player to 100, the number from which the tests reckon the damage.
    player.Served<PlayerStats>([](PlayerStats& stats) { stats.AddHealth(100); });
    return player;
  }

  // Made in the server's scene, which is where the blast looks for obstacles.
  Ref<Object> BuildWall(Vec3 center) const {
    const Peer::Scope scope = server->Enter();
    Object& wall = Object::Create("Wall");
    wall.SetPosition(center);
    wall.Add<BoxCollider>().SetSize({4, 3, 0.2f});
    return wall;
  }
};

TEST_F(ExplosionTest, ABlastHurtsEachoneInReachOnceAndNobodyBehindAWall) {
  ArmedPlayer boris = Enter("Boris", {0, 0, 3}), clara = Enter("Clara", {0, 0, 4}), dora = Enter("Dora", {0, 0, -3});
  // Dora is as near as Boris, at 3, but the wall stands halfway between her and the charge.
  BuildWall({0, 1.5f, -1.5f});
  bed.Run(0.5);
  // Counted before the charge exists; the same number afterwards shows that the item was taken out
  // of the world.
  const int blasted = server->Do([] { return ItemsSpawnManager::_instance->GetTotalCount().spawnedWithoutZone; });
  const Ref<ConstrExploding> charge = Charge({0, 0.05f, 0});
  server->Do([&] {
    charge->Explode(false);
    // The second call comes before the bed runs and must not make a second blast.
    charge->Explode(false);
  });
  bed.Run(0.5);
  for (const ArmedPlayer* player : {&boris, &clara}) {
    EXPECT_LT(player->Health(), 100);
    // At most twice 40, so at least 20 health is left. More damage would mean that a player was
    // counted once per hit box.
    EXPECT_GE(player->Health(), 100 - 2 * kCharge);
  }
  EXPECT_EQ(dora.Health(), 100);
  EXPECT_EQ(Blasts(), 1);
  EXPECT_EQ(server->Do([] { return ItemsSpawnManager::_instance->GetTotalCount().spawnedWithoutZone; }), blasted);
  // The blast lay on the ground, so it left a scorch there.
  EXPECT_TRUE(boris.peer.Do([] { return Scenes::FindComponent<BlastMark>(); }));

  // A pooled charge that comes back can go off again; high in the air it leaves no scorch.
  const Ref<ConstrExploding> again = Charge({20, 6, 20});
  ASSERT_EQ(again.Get(), charge.Get());
  server->Do([&] { again->Explode(false); });
  bed.Run(0.5);
  EXPECT_EQ(Blasts(), 2);
  EXPECT_EQ(boris.peer.Do([] { return Scenes::FindComponents<BlastMark>(); }).size(), 1u);

  // A charge that nothing removes still goes off only once.
  const Ref<ConstrExploding> fixed = server->Do([] {
    ConstrExploding& explosive = Object::Create("Charge").Add<ConstrExploding>();
    explosive.itemBase = KindNamed("test_charge");
    return &explosive;
  });
  for (int n = 0; n < 2; ++n) {
    server->Do([&] { fixed->Explode(false); });
    bed.Run(0.2);
  }
  EXPECT_EQ(Blasts(), 3);
}

// A grenade's charge counts its force and its radius, which no other explosive has.
TEST_F(ExplosionTest, AGrenadeChargeHitsWithItsForceAsFarAsItsRadius) {
  // Boris stands between the two distances checked below: beyond canDoDamageRadius but within
  // radius. He is hurt only if the latter counts.
  ArmedPlayer boris = Enter("Boris", {0, 0, 6});
  const Ref<ConstrExploding> charge = server->Do([] {
    Object& object = Object::Create("Grenade charge");
    object.SetPosition({0, 0.3f, 0});
    ConstrExploding& explosive = object.Add<ConstrExploding>();
    explosive.itemBase = KindNamed("grenade");
    explosive.layermask = LayerMask::Of({0, 10, 11, 17, 19, 20});
    return &explosive;
  });
  const ItemBase& grenade = *server->Do([] { return KindNamed("grenade"); });
  ASSERT_GT(grenade.radius, 6);
  ASSERT_LT(grenade.canDoDamageRadius, 6);
  server->Do([&] { charge->Explode(false); });
  bed.Run(0.5);
  // At least half the force must arrive. A force of 120, say, would leave at most 100 - 60 = 40;
  // the lower bound of 0 covers forces above 200.
  EXPECT_LE(boris.Health(), std::max(0, 100 - static_cast<int>(grenade.explosionForce) / 2));
}

// Covers both ways in which a charge is held: as an item that a shot sets off, and as part of a
// building, which must go together with its record.
TEST_F(ExplosionTest, AShotgunSetsAChargeOffOnceAndAMineTakesItsRecordAlong) {
  anna.Place({0, 0, 0});
  const Ref<ConstrExploding> charge = Charge({0, 0.05f, 1.5f});
  ArmedPlayer boris = Enter("Boris", {3, 0, 1.5f});
  const ItemInfoPtr shotgun = ArmedPlayer(bed, anna).Arm("shotgun");
  anna.LookAt({0, 0.05f, 1.5f});
  const int wear = shotgun->damaged;
  ArmedPlayer(bed, anna).Use("Fire", 0.6);
  // One blast, however many of the shot's pellets hit the charge.
  EXPECT_EQ(Blasts(), 1);
  EXPECT_GE(boris.Health(), 100 - 2 * kCharge);
  EXPECT_LT(boris.Health(), 100);
  // Wear counts down, by one for the one shot.
  EXPECT_EQ(shotgun->damaged, wear - 1);

  Give(anna, "plank", kCarried);
  const std::uint32_t mine = Build(kMine, {0, 0, 5});
  server->Do([&] { ConstructManager::Instance->FindBuilding(mine)->Get<ConstrExploding>()->Explode(true); });
  bed.Run(0.5);
  EXPECT_FALSE(OnServer(mine));
  EXPECT_FALSE(Table(kMine).contains(mine));
  // One from the charge and one from the mine.
  EXPECT_EQ(Blasts(), 2);
}

TEST_F(ExplosionTest, ShotsAndStrikesDamageABuildingByItsChance) {
  anna.Place({0, 0, 0});
  const std::uint32_t shed = Build(kShed, {0, 0, 1.4f});
  // A chance of 100 makes each hit count, so the results do not depend on luck.
  server->Do([&] { ConstructManager::Instance->FindBuilding(shed)->damageChance = 100; });
  ArmedPlayer armed(bed, anna);
  armed.Arm("pistol");
  // Half a metre up is the middle of the shed's box.
  anna.LookAt({0, 0.5f, 1.4f});
  armed.Use("Fire", 0.6);
  EXPECT_EQ(Table(kShed).at(shed).health, 2);
  armed.Arm("bat");
  anna.LookAt({0, 0.5f, 1.4f});
  // A swing gets longer than a shot before its result is read.
  armed.Use("Fire", 1.2);
  EXPECT_EQ(Table(kShed).at(shed).health, 1);
}

}  // namespace
}  // namespace df
