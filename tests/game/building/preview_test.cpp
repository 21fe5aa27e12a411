/*
 * Drives the client's building preview from choosing a construction to leaving its mark. The
 * fixture adds small constructions of its own beside the catalogue's, lays slabs to aim at, and
 * opens and cancels previews through ConstructManager. Tests aim by placing and turning Anna,
 * press the buttons on her screen, and read the manager's static state through Client(). A preview
 * needs a moment to find its place before its flags mean anything, so the helper that opens one
 * also lets time pass.
 */
#include "game/building/construct_manager.h"
#include "game/building/marks/constr_mark.h"
#include "game/building/player_craft.h"
#include "game/combat/player_attack.h"
#include "game/inventory/places.h"
#include "game/inventory/player_inventory.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/world/doors/door.h"
#include "gamebed/belongings.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

// A trip wire whose sticks stand anywhere, and a sign that hangs anywhere: only the snap test decides.
constexpr std::string_view kWirePreview = R"({
  "layer": 2,
  "components": {
    "MarkTripWire": {"tripwire2": "Second", "line": "Wire", "firstPlaceCondition": "First", "conditionsController": "."},
    "ConstrComplexConditionController": {"conditions": ["First", "Second"]}
  },
  "children": [
    {"name": "First", "components": {"ConstrMarkConditionSimple": {"onlyTrigger": true}}},
    {"name": "Second", "components": {"ConstrMarkConditionSimple": {"onlyTrigger": true, "isComplex": true}}},
    {"name": "Wire", "components": {"LineRenderer": {}, "ConstrRenderLine": {"tripwire1": "../First", "tripwire2": "../Second", "line": "."}}}
  ]
})";
// The second stick and the wire start inactive; the trip wire test expects the stick to be active
// once the second press has placed it.
constexpr std::string_view kWireMark = R"({
  "components": {"MarkedTripWire": {"tripwire2": "Stick/Second", "line": "Stick/Wire"}},
  "children": [{"name": "Stick", "children": [
    {"name": "Mark", "components": {"ConstrMark": {"construction": "test/wire", "isTripwire": true, "tripwire2": "../Second",
                                                   "requireMat": {"material": "items/wire", "count": 1}}}},
    {"name": "Second", "active": false},
    {"name": "Wire", "active": false}
  ]}]
})";
// markPrefab is what is shown while aiming and markPlacedPrefab what stays after the last press.
constexpr std::string_view kWire =
    R"({"constructionType": "tripwire", "markPrefab": "test/wire_preview", "markPlacedPrefab": "test/wire_mark"})";
constexpr std::string_view kSignPreview =
    R"({"layer": 2, "components": {"ConstrMarkConditionSimple": {"onlyTrigger": true}}})";
// No test places the sign, so its preview template can serve for the mark as well.
constexpr std::string_view kSign =
    R"({"constructionType": "placeWall", "markPrefab": "test/sign_preview", "markPlacedPrefab": "test/sign_preview"})";

struct PreviewTest : GameTest {
  // Members are initialised before this body runs, so Anna has already joined when the content is
  // added. Preview() loads the test's own entries by path when they are first asked for, after
  // both.
  PreviewTest() {
    AddContent("templates/test/wire_preview.json", kWirePreview);
    AddContent("templates/test/wire_mark.json", kWireMark);
    AddContent("test/wire.json", kWire);
    AddContent("templates/test/sign_preview.json", kSignPreview);
    AddContent("test/sign.json", kSign);
  }

  // A copy of the client's state taken in one visit to its peer, so the four values belong to the
  // same moment.
  struct Seen {
    bool previewing = false;
    bool canBuild = false;
    bool snapped = false;
    int marks = 0;
  };

  Seen Client() {
    return anna.peer.Do([] {
      // An id of -1 means that nothing is being previewed; Preview() opens its markups with id 0.
      return Seen{ConstructManager::curMarkupId != -1, *ConstructManager::canBuild, *ConstructManager::canSnappedBuild,
                  static_cast<int>(Scenes::FindComponents<ConstrMark>().size())};
    });
  }

  /// A slab of ground on the client whose top faces `normal`, with its middle at `middle`.
  /// It may be a door's or a blueprint that lets things stand on it.
  void Slab(Vec3 middle, Vec3 normal, const std::string& what = "") {
    anna.peer.Do([&] {
      Object& slab = Object::Create("Slab");
      slab.SetLayer(10);
      // Moves the centre back along the normal by half the thickness of 0.2. With the normal
      // straight up and the middle at y = 0.3, the centre is at 0.2 and the top face at 0.3.
      slab.SetPose(middle - normal * 0.1f, RotationBetween(kUp, normal));
      slab.Add<BoxCollider>([](BoxCollider& box) { box.SetSize({3, 0.2f, 3}); });
      if (what == "door") slab.Add<DoorReferrer>();
      if (what == "mark") slab.Add<ConstrMark>([](ConstrMark& mark) { mark.canPlaceOver = true; });
      // canPlaceOver keeps its default here, and the tolerance test expects that to refuse the
      // box.
      if (what == "closed mark") slab.Add<ConstrMark>();
      slabs.emplace_back(slab);
    });
  }

  void ClearSlabs() {
    // The slabs live in the client's scene, so they are destroyed on its peer, and at once, before
    // the next case lays its own.
    anna.peer.Do([&] {
      for (const Ref<Object>& slab : slabs) slab->DestroyNow();
    });
    slabs.clear();
  }

  /// Starts placing a catalogue entry, or one of the test's own.
  void Preview(const std::string& construction) {
    // Catalogue entries are matched by their nameTransID. A name without a match, such as
    // "test/wire", is taken as the path of an asset.
    anna.peer.Do([&] {
      const ConstructionBase* entry = nullptr;
      for (const ConstructionBase* candidate : ItemsDatabase::_instance->constructions) {
        if (candidate->nameTransID == construction) entry = candidate;
      }
      if (!entry) entry = &DataAsset::Load<ConstructionBase>(construction);
      ConstructManager::Instance->WannaMarkup(0, entry);
    });
    bed.Run(0.3);
  }

  void Cancel() {
    anna.peer.Do([] { ConstructManager::Instance->ClearMarkup(); });
    bed.Step();
  }

  // Turns the up vector about the right axis: 0 leaves it upright, for a floor, and 90 makes it
  // level, for an upright wall.
  static Vec3 Tilted(float degrees) { return AngleAxis(degrees, kRight) * kUp; }

  BedPlayer anna = JoinAwake("Anna");
  std::vector<Ref<Object>> slabs;
};

TEST_F(PreviewTest, TheGroundMayTiltUpToTheToleranceAndAWallMayLeanByIt) {
  struct Case {
    std::string construction;
    float degrees;  // of the surface's normal from straight up
    bool accepted;
    std::string what = "";
  };
  // Both kinds take a lean of 15 degrees. The box stands at 15 and is refused at 20; the sign
  // hangs at 75 and 105, which is 90 give or take 15, and is refused at 74. The level slabs show
  // that what they belong to counts as well.
  const Case cases[] = {{"Constructions/WoodenBox", 15, true},
                        {"Constructions/WoodenBox", 20, false},
                        {"Constructions/WoodenBox", 0, false, "door"},
                        {"Constructions/WoodenBox", 0, false, "closed mark"},
                        {"Constructions/WoodenBox", 0, true, "mark"},
                        {"test/sign", 75, true},
                        {"test/sign", 105, true},
                        {"test/sign", 74, false}};
  for (const Case& c : cases) {
    // The tilts of the cases are either at most 20 or at least 74, so 45 parts floors from walls.
    const bool ground = c.degrees < 45;
    anna.Place({0, 0, ground ? -2.2f : -1.5f});
    const Vec3 middle = ground ? Vec3(0, 0.3f, 0) : Vec3(0, 1.6f, 0);
    // A wall faces the player, who looks at it level.
    Slab(middle, ground ? Tilted(c.degrees) : AngleAxis(180, kUp) * Tilted(c.degrees), c.what);
    anna.LookAt(middle);
    Preview(c.construction);
    EXPECT_EQ(Client().snapped, c.accepted) << c.construction << " at " << c.degrees << " " << c.what;
    EXPECT_EQ(Client().canBuild, c.accepted) << c.construction << " at " << c.degrees << " " << c.what;
    Cancel();
    ClearSlabs();
  }
}

TEST_F(PreviewTest, ATripWireTakesTwoPressesAndACancelInBetweenLeavesNothing) {
  anna.Place({0, 0, -1.8f});
  anna.LookAt({0, 0, 0});
  Preview("test/wire");
  ASSERT_TRUE(Client().canBuild);
  anna.screen.Tap("Build");
  EXPECT_TRUE(Client().previewing) << "the first stick is fixed";
  // The first press fixes a stick within the preview; a mark comes into being with the second
  // press.
  EXPECT_EQ(Client().marks, 0);
  anna.screen.Tap("BuildCancel");
  EXPECT_FALSE(Client().previewing);
  EXPECT_EQ(Client().marks, 0);

  Preview("test/wire");
  anna.screen.Tap("Build");
  // Aims a metre to the side of the first stick, which is the distance checked below.
  anna.LookAt({1, 0, 0});
  bed.Run(0.3);
  anna.screen.Tap("Build");
  EXPECT_FALSE(Client().previewing);
  ASSERT_EQ(Client().marks, 1);
  anna.peer.Do([] {
    const Ref<ConstrMark> mark = Scenes::FindComponents<ConstrMark>().front();
    // Measures from the mark's own stick to the second one. The margin of 0.2 allows for where the
    // aim meets the ground.
    EXPECT_NEAR(Distance(mark->tripwire2->Position(), mark->PoseObject().Position()), 1, 0.2f);
    EXPECT_TRUE(mark->tripwire2->Active());
  });
}

TEST_F(PreviewTest, ASecondMarkReplacesTheFirstAndThePlanInHandsPlacesNone) {
  anna.Place({0, 0, -1.8f});
  // The first mark is still standing when the second is placed, so a count of 1 in both rounds
  // shows the replacement.
  for (const float x : {-0.8f, 0.8f}) {
    anna.LookAt({x, 0, 0});
    Preview("Constructions/WoodenBox");
    ASSERT_TRUE(Client().canBuild);
    anna.screen.Tap("Build");
    bed.Step();
    EXPECT_FALSE(Client().previewing);
    EXPECT_EQ(Client().marks, 1) << x;
  }
  // The first spot was at x = -0.8 and the second at 0.8, so a positive x means that the newer
  // mark is the one left.
  anna.peer.Do([] { EXPECT_GT(Scenes::FindComponents<ConstrMark>().front()->Position().x, 0); });
  // Takes away the remaining mark, so that the count of 0 at the end speaks for the plan alone.
  anna.peer.Do([] { ConstructManager::Instance->ClearSingleMark(); });

  Give(anna, "building_plan");
  anna.Own<PlayerInventory>(
      [](PlayerInventory& inventory) { inventory.CmdTakeInHands(QuickAccessNumberOf(BodySlot::kEquipment)); });
  bed.Run(1);
  // The rest of the test depends on the plan being in hand on Anna's client, so it stops here if
  // it is not.
  ASSERT_TRUE(anna.Own<PlayerAttack>(
      [](PlayerAttack& attack) { return attack.curBaseItemInHands == KindNamed("building_plan"); }));
  Preview("Constructions/WoodenBox");
  ASSERT_TRUE(Client().canBuild);
  anna.screen.Tap("Build");
  // The spot itself is good, as canBuild has just shown; with the plan in hand the press leaves
  // the preview open and puts down no mark.
  EXPECT_TRUE(Client().previewing);
  EXPECT_EQ(Client().marks, 0);
}

TEST_F(PreviewTest, TheYawOfOnePlacementIsKeptForTheNextAndOnlyWhatStandsOnTheFloorTurns) {
  anna.Place({0, 0, -1.8f});
  anna.LookAt({0, 0, 0});
  // Reads the first mark found, which is clear because a new mark replaces the one before.
  const auto yaw = [&] {
    return anna.peer.Do([] {
      const Ref<ConstrMark> mark = Scenes::FindComponents<ConstrMark>().front();
      return mark->GetObject().Euler().y;
    });
  };
  Preview("Constructions/WoodenBox");
  anna.screen.Hold("BuildRotateRight", 1);
  anna.screen.Tap("Build");
  bed.Step();
  const float first = yaw();
  // Holding the button for a second turns the box by about 60 degrees.
  EXPECT_NEAR(first, 60, 3);
  // No turning this time: the yaw has to come from the placement before.
  Preview("Constructions/WoodenBox");
  anna.screen.Tap("Build");
  bed.Step();
  EXPECT_NEAR(yaw(), first, 0.5f);

  // The box comes last, so its buttons have to come back after two previews that hide them.
  for (const std::string construction : {"test/wire", "test/sign", "Constructions/WoodenBox"}) {
    Preview(construction);
    const bool turns = construction == "Constructions/WoodenBox";
    EXPECT_TRUE(anna.screen.Shows("Build")) << construction;
    EXPECT_EQ(anna.screen.Shows("BuildRotateLeft"), turns) << construction;
    EXPECT_EQ(anna.screen.Shows("BuildRotateRight"), turns) << construction;
    Cancel();
  }
}

TEST_F(PreviewTest, AnyToolOfAGroupWillDoAndEveryMaterialIsNeeded) {
  ConstructionBase chop;
  // The kinds are looked up on the client's peer because CanBeConstructed compares them there.
  anna.peer.Do([&] {
    chop.materials = {{KindNamed("stick"), 2}};
    chop.tools = {{"axe", {KindNamed("axe"), KindNamed("hatchet")}}};
  });
  const auto can = [&] {
    // Gives the items just handed out time to arrive in the client's inventory.
    bed.Run(0.3);
    return anna.Own<PlayerCraft>([&](PlayerCraft& craft) { return craft.CanBeConstructed(chop); });
  };
  Give(anna, "hatchet");  // into the hands, so that the bag is worn
  Give(anna, "school_bag");
  EXPECT_FALSE(can()) << "no sticks";
  Give(anna, "stick", 1);
  EXPECT_FALSE(can()) << "one stick of two";
  // The two single sticks count together towards the two that are needed.
  Give(anna, "stick", 1);
  EXPECT_TRUE(can()) << "the hatchet, second of its group";
}

}  // namespace
}  // namespace df
