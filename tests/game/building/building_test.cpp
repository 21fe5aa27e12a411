#include "game/building/building_base.h"
#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "gamebed/belongings.h"
#include "platform/scene/scene.h"
#include "platform/storage/save_file.h"
#include "support/game_test.h"

namespace df {

/// A building with one slot of each kind and nothing to do, so that the registry can be tested on its own.
class TestShed final : public BuildingBase {
 public:
  static void Describe(Type<TestShed>& type) { type.Base<BuildingBase>(); }

  std::vector<BuildingAction> GetActions() override { return {}; }

 private:
  void OnIntsUpdated(ListOperation, int, int, int, bool) override {}
  void OnBoolsUpdated(ListOperation, int, bool, bool, bool) override {}
  void OnVector3Updated(ListOperation, int, Vec3, Vec3, bool) override {}
  void OnStringUpdated(ListOperation, int, const std::string&, const std::string&, bool) override {}
  void SpecificInit() override {
    intSaves.Add(7);
    boolSaves.Add(true);
    vector3Saves.Add({1, 2, 3});
    stringSaves.Add("shed");
  }
  void SpecificStart() override {}
  void SpecificLoad() override {}
  void OnDestroySpecific() override {}
};

REGISTER_COMPONENT(TestShed);

namespace {

// The test catalogue: a shed, a tent that despawns after two minutes, a crate that stores, and a trip wire.
enum Category { kShed, kTent, kCrate, kWire };
constexpr const char* kConstructions[] = {"shed", "tent", "crate", "wire"};
constexpr int kPlanks = 1;   // what each of them costs
constexpr int kCarried = 5;  // a stack, as much as a player without a bag has room for

std::string BuildingTemplate(const std::string& fields, const std::string& more = "") {
  return R"({"components": {"NetworkObject": {}, "BoxCollider": {"center": [0, 0.5, 0], "size": [1, 1, 1]},)" + more +
         R"("TestShed": {"itemBase": "items/plank", "startHealth": 3, "maxHealth": 3)" + fields + "}}}";
}

/// Every level of what is stored, each bag's contents after it.
std::vector<std::string> Nested(const PlayerItems& items) {
  std::vector<std::string> lines;
  for (const PlayerItemPtr& item : items) {
    lines.push_back(Listing({item}).front());
    for (const std::string& inside : Nested(item->savedItems.value_or(PlayerItems()))) lines.push_back("  " + inside);
  }
  return lines;
}

class BuildingTest : public BedTest {
 protected:
  /// Writes the catalogue above into the data; true.
  bool WriteCatalogue() const {
    for (const char* name : kConstructions) {
      const std::string type = name == std::string("wire") ? R"(, "constructionType": "tripwire")" : "";
      const std::string storage = name == std::string("crate") ? R"(, "isStorage": true)" : "";
      AddContent(fmt::format("constructions/test_{}.json", name),
                 fmt::format(R"({{"nameTransID": "Test", "gamePrefab": "test/{}", "materials": [{{"material":
                     "items/plank", "count": {}}}]{}{}}})",
                             name, kPlanks, type, storage));
    }
    AddContent("templates/test/shed.json", BuildingTemplate(R"(, "canBeTaken": true)"));
    AddContent("templates/test/wire.json", BuildingTemplate(""));
    AddContent("templates/test/tent.json",
               BuildingTemplate(R"(, "needDespawn": true, "despawnTimeHours": 0, "despawnTimeMinutes": 2)"));
    AddContent("templates/test/crate.json",
               BuildingTemplate("", R"("AnyStorage": {"storage": {"itemBase": "items/wooden_box"},
                                   "playerBuilded": true},)"));
    Json database = Content::ReadJson("templates/managers/items_database.json");
    Json& catalogue = database["components"]["ItemsDatabase"]["constructions"];
    catalogue = Json::Parse("[]");  // the game's own constructions would take the first categories
    for (const char* name : kConstructions) catalogue.Push(fmt::format("constructions/test_{}", name));
    AddContent("templates/managers/items_database.json", database.Dump());
    return true;
  }

  /// Steps coarsely until the server sees `done`, for at most that many seconds.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (double waited = 0; !server->Do(done); waited += 0.5) {
      if (waited >= seconds) return false;
      bed.Run(0.5, 0.1);
    }
    return true;
  }

  // Ahead of the server, which reads the catalogue once.
  const bool written = WriteCatalogue();
  GameBed game{bed, GameBed::kRange};
  BedPeer* server = &game.Serve(bed.AddPeer("server"));
  BedPlayer anna = Joined();

  BedPlayer Joined() {
    BedPlayer player = game.Join(bed.AddPeer("Anna"));
    player.WakeUp();
    Give(player, "plank", kCarried);
    return player;
  }

  void Restart() {
    game.Quit(*server);
    server = &game.Serve(bed.AddPeer("server"));
  }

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
    const std::uint32_t id = server->Do([] { return ConstructManager::Instance->buildIterator; });
    const int material = Id(kind);
    anna.Own<PlayerCraft>([&](PlayerCraft& craft) {
      const std::optional<Vec3> second = category == kWire ? std::optional(at + Vec3(2, 0, 0)) : std::nullopt;
      const std::optional<Quat> turn = category == kWire ? std::optional(Quat()) : std::nullopt;
      craft.CmdSpawnMarkupBuilding(material, count, category, at, Quat(), second, turn, "");
    });
    bed.Run(0.3);
    return id;
  }

  BuildingTable Table(int category) const {
    return server->Do([&] { return ConstructManager::Instance->buildings.at(category); });
  }

  Ref<BuildingBase> OnServer(std::uint32_t id) const {
    return server->Do([&] { return ConstructManager::Instance->FindBuilding(id); });
  }

  int SeenByAnna() const {
    return anna.peer.Do([] { return static_cast<int>(Scenes::FindComponents<TestShed>().size()); });
  }

  std::vector<int> Marked() const {
    return server->Do([] { return ConstructManager::Instance->buildingsCategoriesToSave; });
  }

  /// What the file of a category holds now.
  BuildingTable OnDisk(int category) const {
    return server->Do([&] {
      return SaveFile(SaveFile::PathOf(fmt::format("buildings{}.vkx", category)))
          .Load<BuildingTable>(fmt::format("buildings{}", category));
    });
  }

  void Hit(std::uint32_t id, int times) const {
    server->Do([&] {
      for (int n = 0; n < times; ++n) ConstructManager::Instance->FindBuilding(id)->DamageChance(1);
    });
  }
};

TEST_F(BuildingTest, IdsComeFromOneCounterAndAreRenumberedAtLoad) {
  EXPECT_EQ(Build(kCrate), 0u);
  EXPECT_EQ(Build(kShed), 1u);
  Build(kCrate);
  Build(kCrate, {-3, 0, 0});
  EXPECT_EQ(Planks(), kCarried - 4 * kPlanks);
  EXPECT_EQ(SeenByAnna(), 4);
  const BuildingTable crates = Table(kCrate);
  server->Do([] {
    const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(3);
    building->intSaves.Set(0, 9);
    building->Resave();
  });

  Restart();
  EXPECT_THAT(Table(kShed), testing::ElementsAre(testing::Key(0u)));
  const BuildingTable loaded = Table(kCrate);
  ASSERT_THAT(loaded, testing::ElementsAre(testing::Key(1u), testing::Key(2u), testing::Key(3u)));
  EXPECT_TRUE(Marked().empty());
  int index = 0;
  for (const auto& [oldId, record] : crates) {
    const Ref<BuildingBase> building = OnServer(++index);
    ASSERT_TRUE(building);
    server->Do([&] {
      EXPECT_EQ(building->IntSaves(), std::vector{oldId == 3 ? 9 : 7});
      EXPECT_EQ(building->BoolSaves(), record.bools);
      EXPECT_EQ(building->Vector3Saves(), record.vectors);
      EXPECT_EQ(building->StringSaves(), record.strings);
      EXPECT_LT(Distance(building->Position(), record.pos), 0.01f);
    });
  }
}

TEST_F(BuildingTest, ARequestThatIsNotTheMarksOwnPlacesNothingAndTakesNothing) {
  struct Case {
    int category;
    int count;
    std::string kind;
    Vec3 at;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const int connId = anna.Served<PlayerControlClient>([](PlayerControlClient& player) { return player.OwnerId(); });
  for (const Case& wrong :
       {Case{kShed, kPlanks + 1, "plank", {}}, Case{kShed, kPlanks, "stick", {}}, Case{-1, kPlanks, "plank", {}},
        Case{99, kPlanks, "plank", {}}, Case{kShed, kPlanks, "plank", {nan, 0, 0}}}) {
    const int material = Id(wrong.kind);
    server->Do([&] {
      ConstructManager::Instance->ServerSpawnMarkupBuilding(material, wrong.count, wrong.category, wrong.at, Quat(), {},
                                                            {}, "", connId);
    });
  }
  server->Do([&] {
    const int material = KindNamed("plank")->itemID;
    ConstructManager::Instance->ServerSpawnMarkupBuilding(material, kPlanks, kWire, {}, Quat(), Vec3(), {}, "", connId);
    ConstructManager::Instance->ServerSpawnMarkupBuilding(material, kPlanks, kShed, {}, Quat(), {}, {}, "", -5);
  });
  bed.Run(0.3);
  EXPECT_EQ(Planks(), kCarried);
  EXPECT_EQ(SeenByAnna(), 0);
  EXPECT_EQ(server->Do([] { return ConstructManager::Instance->buildIterator; }), 0u);

  Build(kWire);
  EXPECT_EQ(Table(kWire).size(), 1u);
  EXPECT_EQ(Planks(), kCarried - kPlanks);
}

TEST_F(BuildingTest, TheDespawnTimeIsKeptAsItIsAndDueAtTheFirstPassAfterIt) {
  bed.Run(0.7);
  const double placedAt = server->Do(Clock::Now);
  const std::uint32_t tent = Build(kTent);
  const int due = static_cast<int>(placedAt) + 120;
  EXPECT_EQ(Table(kTent).at(tent).despawnTime, due);

  // A timer set on a building that does not despawn is written down, and nothing more.
  const std::uint32_t shed = Build(kShed);
  server->Do([&] { ConstructManager::Instance->UpdateBuildingDespawnTimer(kShed, shed, 0, 0); });
  EXPECT_GE(Table(kShed).at(shed).despawnTime, static_cast<int>(placedAt));
  ASSERT_TRUE(RunUntil([] { return ConstructManager::Instance->buildingsCategoriesToSave.empty(); }, 61));
  EXPECT_TRUE(OnServer(shed));

  // Another process has another clock, and the time is not converted. The tent comes after the shed now.
  Restart();
  const std::uint32_t loaded = 1;
  EXPECT_EQ(Table(kTent).at(loaded).despawnTime, due);
  ASSERT_TRUE(RunUntil([&] { return Clock::Now() >= due - 1; }, 200));
  EXPECT_TRUE(OnServer(loaded));
  ASSERT_TRUE(RunUntil([&] { return !ConstructManager::Instance->FindBuilding(loaded); }, 62));
  EXPECT_GE(server->Do(Clock::Now), due);
  EXPECT_TRUE(Table(kTent).empty());
}

TEST_F(BuildingTest, ACategoryThatChangesOftenIsWrittenOnceAtTheNextPass) {
  const std::uint32_t shed = Build(kShed);
  Build(kCrate);
  server->Do([] { ConstructManager::Instance->buildingsCategoriesToSave.clear(); });
  for (const std::string label : {"one", "two", "three"}) {
    server->Do([&] {
      const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(shed);
      building->stringSaves.Set(0, label);
      building->Resave();
    });
  }
  EXPECT_EQ(Marked(), std::vector{static_cast<int>(kShed)});
  EXPECT_TRUE(OnDisk(kShed).empty());
  ASSERT_TRUE(RunUntil([] { return ConstructManager::Instance->buildingsCategoriesToSave.empty(); }, 61));
  bed.Run(0.5);
  ASSERT_EQ(OnDisk(kShed).size(), 1u);
  EXPECT_EQ(OnDisk(kShed).begin()->second.strings, std::vector<std::string>{"three"});
  EXPECT_TRUE(OnDisk(kCrate).empty());
}

TEST_F(BuildingTest, WhatChangedSinceThePassOutlivesAnyStop) {
  const std::uint32_t shed = Build(kShed);
  const auto change = [&](BedPeer& at, const std::string& label) {
    at.Do([&] {
      const Ref<BuildingBase> building = ConstructManager::Instance->FindBuilding(shed);
      building->stringSaves.Set(0, label);
      building->Resave();
    });
  };
  change(*server, "before the stop");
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
  game.Leave(host.peer);
  game.Host(host.peer);
  EXPECT_EQ(host.peer.Do([] { return ConstructManager::Instance->buildings.at(kShed).at(0).strings; }),
            std::vector<std::string>{"before the host left"});
}

TEST_F(BuildingTest, TakingBackGivesOneWornItemHoweverOftenItIsAsked) {
  const std::uint32_t shed = Build(kShed);
  const int netId = anna.Served<PlayerControlClient>([](PlayerControlClient& player) { return player.ObjectId(); });
  anna.peer.Do([&] {
    const Ref<TestShed> building = Scenes::FindComponent<TestShed>();
    for (int n = 0; n < 3; ++n) building->CmdTake(netId);
  });
  bed.Run(0.5);
  EXPECT_EQ(Planks(), kCarried - kPlanks + 1);
  EXPECT_EQ(SeenByAnna(), 0);
  EXPECT_FALSE(Table(kShed).contains(shed));

  // Someone else's player object is not the sender's.
  Build(kShed);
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
    shed->DamageMain(10);
    shed->CmdTake(host.OnClient()->ObjectId());
    shed->DamageMain(10);
  });
  bed.Run(0.5);
  int planks = 0;
  for (const PlayerItemPtr& record : ServerRecords(host)) {
    if (record->itemID == material) planks += record->curStuck;
  }
  EXPECT_EQ(planks, kCarried - kPlanks);
  EXPECT_FALSE(host.peer.Do([] { return Scenes::FindComponent<TestShed>(); }));
}

TEST_F(BuildingTest, HitsDamageByChanceAndTheLastOneRemovesTheRecord) {
  struct Case {
    int chance;
    bool canBeDestroyed;
    int healthAfterTwoHits;
  };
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
    building->DamageChance(1);
    building->DamageChance(1);
  });
  bed.Run(0.5);
  EXPECT_FALSE(OnServer(last));
  EXPECT_FALSE(Table(kShed).contains(last));
  EXPECT_EQ(SeenByAnna(), 2);
}

TEST_F(BuildingTest, ACrateComesBackWithBagsInsideBagsAndSkipsWhatNoLongerFits) {
  const std::uint32_t crate = Build(kCrate);
  const auto listing = [&] {
    return server->Do([&] {
      const Ref<AnyStorage> storage = ConstructManager::Instance->FindBuilding(crate)->Get<AnyStorage>();
      return Nested(SaveContents(*storage->storage, Side::kStorage).value_or(PlayerItems()));
    });
  };
  server->Do([&] {
    const ItemInfoPtr pack = MakeItem(KindNamed("hiking_pack")), pants = MakeItem(KindNamed("cargo_pants"));
    const ItemInfoPtr apple = MakeItem(KindNamed("apple"));
    pants->AddItem(apple, *pants->GetEmptySlots(apple->itemBase, 2, 0, false), false);
    pack->AddItem(pants, *pack->GetEmptySlots(pants->itemBase, 0, 0, false), false);
    const Ref<AnyStorage> storage = ConstructManager::Instance->FindBuilding(crate)->Get<AnyStorage>();
    storage->storage->AddItem(pack, *storage->storage->GetEmptySlots(pack->itemBase, 1, 1, false), false);
    const ItemInfoPtr stick = MakeItem(KindNamed("stick"));
    storage->storage->AddItem(stick, *storage->storage->GetEmptySlots(stick->itemBase, 4, 0, false), false);
    ConstructManager::Instance->SaveChangeStorage(kCrate, crate, SaveContents(*storage->storage, Side::kStorage));
  });
  const std::vector<std::string> stored = listing();
  ASSERT_EQ(stored.size(), 4u);
  Restart();
  EXPECT_EQ(listing(), stored);

  // A second item saved on the first one's cells.
  server->Do([&] {
    BuildingSave& record = ConstructManager::Instance->buildings[kCrate].at(0);
    record.storageItems->push_back(DeepCopy(record.storageItems->back()));
    ConstructManager::Instance->SaveBuildings(kCrate);
  });
  Restart();
  ExpectError("не вышло положить итем в ящик при загрузки сохранения");
  EXPECT_EQ(listing(), stored);
}

}  // namespace
}  // namespace df
