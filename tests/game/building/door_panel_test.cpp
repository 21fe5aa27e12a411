/*
 * Serves a range with extra card doors and compares the locks set on the server with the cards a
 * joined client shows. The scene is edited and written out before the server starts, so that the
 * doors are there when it loads.
 */
#include "game/building/types/building_door_panel.h"
#include "game/world/doors/door.h"
#include "game/world/doors/doors_manager.h"
#include "platform/scene/scene.h"
#include "support/game_test.h"

namespace df {
namespace {

/// A range with a green and a blue card door, and a reader without a colour between two doors of its own.
class DoorPanelTest : public BedTest {
 protected:
  DoorPanelTest() {
    Json scene = Content::ReadJson("scenes/Range.json");
    scene["objects"].Push(Json::Parse(R"({"template": "world/door_green", "position": [-8, 0, 5]})"));
    scene["objects"].Push(Json::Parse(R"({"template": "world/door_blue", "position": [0, 0, 5]})"));
    // The link paths start at the reader: `..` goes up to Twin, then down to the leaf under A or
    // B.
    scene["objects"].Push(Json::Parse(R"({"name": "Twin", "position": [8, 0, 5], "children": [
      {"name": "A", "children": [{"template": "world/door_leaf"}]},
      {"name": "B", "position": [3, 0, 0], "children": [{"template": "world/door_leaf"}]},
      {"template": "world/card_reader", "position": [1.5, 1.35, 0.1],
       "components": {"BuildingDoorPanel": {"linkedDoor": "../A/Leaf", "secondLinkderDoor": "../B/Leaf"}}}]})"));
    bed.Folder().Write("scenes/Range.json", scene.Dump());
    game.Serve(server);
  }

  GameBed game{bed, GameBed::kRange};
  BedPeer& server = bed.AddPeer("server");
};

TEST_F(DoorPanelTest, EachReaderLocksItsDoorsForItsCardAndShowsThatCard) {
  BedPlayer anna = game.Join(bed.AddPeer("Anna"));
  bed.Run(0.5);
  const int panels = server.Do([] {
    const DoorsManager& doors = **DoorsManager::_instance;
    // Counts links from reader to door, so a door with two readers counts twice.
    int locked = 0;
    for (const Ref<BuildingDoorPanel>& panel : Scenes::FindComponents<BuildingDoorPanel>()) {
      for (const Ref<Door>& door : {panel->linkedDoor, panel->secondLinkderDoor}) {
        // A reader with a single door leaves the other link empty.
        if (!door) continue;
        EXPECT_TRUE(door->locked && doors.IsPanelDoor(door->doorId));
        EXPECT_EQ(doors.GetDoorCard(door->doorId), panel->cardType);
        ++locked;
      }
    }
    return locked;
  });
  // The twin reader accounts for two links and the other four readers for the remaining four.
  EXPECT_EQ(panels, 6);

  anna.peer.Do([] {
    const std::vector<Ref<BuildingDoorPanel>> seen = Scenes::FindComponents<BuildingDoorPanel>();
    ASSERT_EQ(seen.size(), 5u);
    for (const Ref<BuildingDoorPanel>& panel : seen) {
      const CardType card = panel->cardType;
      EXPECT_EQ(panel->greenCardObj->ActiveSelf(), card == CardType::green);
      EXPECT_EQ(panel->blueCardObj->ActiveSelf(), card == CardType::blue);
      // Red is the fallback, so the reader without a colour has to show the red card as well.
      EXPECT_EQ(panel->redCardObj->ActiveSelf(), card != CardType::green && card != CardType::blue);
      EXPECT_TRUE(panel->GetActions().empty());
      EXPECT_FALSE(panel->canBeDestroyed || panel->canBeTaken || panel->needDespawn);
    }
  });
}

}  // namespace
}  // namespace df
