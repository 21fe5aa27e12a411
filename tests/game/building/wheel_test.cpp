/*
 * Drives the construction wheel through a player's screen and checks what it shows and which entry
 * it chooses. Each test has one server peer and one player, Anna, whose presses and injected
 * events take effect while the bed runs between the steps. An entry is known by its index in the
 * constructions of ItemsDatabase, which is also the number in its sector's name and the value a
 * choice leaves in curMarkupId. The catalogue is extended before any peer exists, so the order of
 * the fixture's fields matters.
 */
#include "game/building/construct_manager.h"
#include "game/interface/construction_wheel.h"
#include "game/records/construction_base.h"
#include "game/records/items_database.h"
#include "gamebed/belongings.h"
#include "platform/input/inject.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/picture.h"
#include "platform/ui/theme.h"
#include "support/peer_test.h"

namespace df {
namespace {

/// The catalogue with one more entry at its end, which takes sticks and a cutting tool and a hammer.
class WheelTest : public BedTest {
 protected:
  // Returns a value only so that a field's initialiser can call it. The entry is pushed at the
  // end, which leaves the indices of the others as they were.
  bool WriteCatalogue() const {
    // In the cutting row the axe is option 0 and the hatchet option 1, so a player who holds only
    // the hatchet shows whether the wheel looks for the held tool or just takes the first.
    AddContent("test/tooled.json",
               R"({"nameTransID": "Items/Hammer", "materials": [{"material": "items/stick", "count": 2}],
      "tools": [{"toolType": "cutting", "tools": ["items/axe", "items/hatchet"]}, {"toolType": "beating", "tools": ["items/hammer"]}]})");
    Json database = Content::ReadJson("templates/managers/items_database.json");
    database["components"]["ItemsDatabase"]["constructions"].Push("test/tooled");
    AddContent("templates/managers/items_database.json", database.Dump());
    return true;
  }

  BedPlayer Joined() {
    BedPlayer player = game.Join(bed.AddPeer("Anna"));
    player.WakeUp();
    return player;
  }

  // The search runs on Anna's peer, and its result is dereferenced unchecked, so call this only
  // while a scroller exists there.
  ContrWheelScroller& Scroller() {
    return *anna.peer.Do([] { return Scenes::FindComponent<ContrWheelScroller>(); });
  }

  // Fields are initialised in the order of their declaration, so this one has to stay above the
  // three below.
  const bool written = WriteCatalogue();  // ahead of the peers, which read the catalogue once
  GameBed game{bed, GameBed::kRange};
  BedPeer* server = &game.Serve(bed.AddPeer("server"));
  BedPlayer anna = Joined();
};

TEST_F(WheelTest, TheCostsShowTheFirstToolRowThatIsHeldAndTheOtherFinger) {
  Give(anna, "hatchet");  // into the hands, so that the bag is worn
  Give(anna, "school_bag");
  Give(anna, "hammer");
  bed.Run(0.5);
  anna.screen.Tap("OpenConstructions");
  bed.Run(0.5);
  ASSERT_TRUE(anna.screen.Shows("ConstructionWheel"));
  const int last = anna.peer.Do([] { return static_cast<int>(ItemsDatabase::_instance->constructions.size()) - 1; });
  // This finger stays down, because lifting it would choose the sector and close the wheel before
  // the second finger has had its turn.
  const int finger = anna.screen.PressAt(anna.screen.CenterOf(fmt::format("Sector{}/Face", last)));
  bed.Run(0.5);
  EXPECT_EQ(anna.screen.Text("ConstructionName"), "Hammer");
  EXPECT_EQ(anna.screen.Find("Tools/Content")->ChildCount(), 2);
  EXPECT_EQ(Scroller().curElement, 1) << "the hatchet's row, which is held";
  EXPECT_TRUE(anna.screen.Shows("ChangeTools"));
  EXPECT_TRUE(anna.screen.Shows("Split"));

  // The row has two options, so one step on from 1 wraps round to 0.
  anna.screen.Lift(anna.screen.PressAt({400, 300}));
  bed.Run(0.5);
  EXPECT_EQ(Scroller().curElement, 0) << "the other finger turns to the next row, round to the first";

  anna.screen.Lift(finger);
  bed.Run(0.3);
  EXPECT_FALSE(anna.screen.Shows("ConstructionWheel"));
  EXPECT_FALSE(anna.peer.Do([] { return ConstructManager::curMarkupId != -1; })) << "it has no preview to show";
}

TEST_F(WheelTest, AClickOrATapWithinOneFrameChoosesItsSector) {
  const int box = anna.peer.Do([] {
    const auto& catalogue = ItemsDatabase::_instance->constructions;
    // Found by name, so that the test doesn't depend on the order of the catalogue. A missing name
    // would give the catalogue's size, which is no valid index.
    return static_cast<int>(std::ranges::find(catalogue, "Constructions/WoodenBox", &ConstructionBase::nameTransID) -
                            catalogue.begin());
  });
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "a click" : "a tap");
    anna.screen.Tap("OpenConstructions");
    bed.Run(0.5);
    ASSERT_TRUE(anna.screen.Shows("ConstructionWheel"));
    const Vec2 point = anna.screen.CenterOf(fmt::format("Sector{}/Face", box));
    // The pointer is moved a frame ahead of its click, while a finger has no position until it
    // touches.
    if (mouse) anna.peer.Do([&] { Inject::MouseMove(point); });
    bed.Step();
    // Down and up are injected with no step between them, so code that only asked whether the
    // button is held at a frame's end would miss both.
    anna.peer.Do([&] {
      mouse ? Inject::MouseDown(MouseButton::left, point) : Inject::FingerDown(7, point);
      mouse ? Inject::MouseUp(MouseButton::left, point) : Inject::FingerUp(7, point);
    });
    bed.Run(0.5);
    EXPECT_FALSE(anna.screen.Shows("ConstructionWheel"));
    EXPECT_EQ(anna.peer.Do([] { return *ConstructManager::curMarkupId; }), box);
    // Drops the chosen entry, so that the tap starts from the same state as the click did.
    anna.screen.Tap("BuildCancel");
    bed.Run(0.5);
  }
}

TEST_F(WheelTest, WhatCannotBeBuiltYetCanStillBeMarkedButNotBuilt) {
  anna.Place({0, 0, -1.8f});
  anna.LookAt({0, 0, 0});
  anna.screen.Tap("OpenConstructions");
  bed.Run(0.5);
  const int box = anna.peer.Do([] {
    const auto& catalogue = ItemsDatabase::_instance->constructions;
    return static_cast<int>(std::ranges::find(catalogue, "Constructions/WoodenBox", &ConstructionBase::nameTransID) -
                            catalogue.begin());
  });
  const std::string sector = fmt::format("Sector{}/Face", box);
  const int finger = anna.screen.PressAt(anna.screen.CenterOf(sector));
  bed.Run(0.3);
  // The expected colour comes from the theme by name, so a change of palette doesn't break the
  // test.
  EXPECT_EQ(anna.peer.Do([&] { return anna.screen.Find(sector + "/Icon")->Get<Picture>()->GetColor(); }),
            anna.peer.Do([] { return *Theme::ParseColor("bad"); }))
      << "the box is painted as not buildable";
  // Lifting over the sector still chooses the box, whatever its colour, and Build then sets up the
  // site whose first action is checked below.
  anna.screen.Lift(finger);
  bed.Run(0.5);
  anna.screen.Tap("Build");
  bed.Run(0.5);
  ASSERT_TRUE(anna.screen.Shows("BuildAction0"));
  EXPECT_FALSE(anna.peer.Do([&] { return anna.screen.Find("BuildAction0")->Get<Button>()->Interactable(); }));
}

}  // namespace
}  // namespace df
