/*
 * Checks that game records survive the trip through bytes and JSON, and that broken bytes end in a
 * WireError. Records are compared by encoding them again, so equal bytes stand for equal records.
 * Exact byte lists pin the format first, then Mistreat feeds damaged copies to the reader, and the
 * last test finds the nesting depth it refuses.
 */
#include "game/records/create_player_message.h"
#include "game/records/impact_records.h"
#include "game/records/player_item.h"
#include "game/records/tree_instance_sync.h"
#include "platform/core/random.h"
#include "platform/core/type.h"
#include "platform/net/wire.h"
#include "support/peer_test.h"

namespace df {
namespace {

using WireRecordsTest = PeerTest;

// Chains depth items through laserOn: Nest(2) is an item that holds an item, and Nest(0) is a null
// pointer.
PlayerItemPtr Nest(int depth) {
  return depth == 0 ? nullptr : std::make_shared<PlayerItem>(PlayerItem{.laserOn = Nest(depth - 1)});
}

/// Reads the bytes cut off at every length, and with random damage.
template <class Record>
void Mistreat(const Record& record) {
  const Bytes whole = Encode(record);
  EXPECT_EQ(Encode(WireReader(whole).Read<Record>()), whole);
  EXPECT_THROW(WireReader(ByteView(whole).first(whole.size() - 1)).Read<Record>(), WireError);
  for (int round = 0; round < 300; ++round) {
    // Drops at most size - 1 bytes, so one is left for RandomElement to pick. A record of 13 bytes
    // is whole again in round 13, and every seventh round tests the cut without other damage.
    Bytes bytes(whole.begin(), whole.end() - round % whole.size());
    for (int i = 0; i < round % 7; ++i) RandomElement(bytes) = static_cast<std::uint8_t>(RandomInt(0, 256));
    try {
      WireReader(bytes).Read<Record>();
    } catch (const WireError&) {
    }
  }
}

TEST_F(WireRecordsTest, RecordsTravelAsTheirFieldsInOrder) {
  EXPECT_EQ(Encode(PlayerItemPtr()), Bytes{1});
  const auto item = std::make_shared<PlayerItem>(PlayerItem{.hash = 1,
                                                            .itemID = 2,
                                                            .curStuck = 3,
                                                            .curAmmo = 4,
                                                            .ammoDamaged = 5,
                                                            .whatSide = 100,
                                                            .whatInc = -1,
                                                            .slots = Cells{{0, 2}},
                                                            .rotated = true,
                                                            .damaged = 6,
                                                            .noteText = "a",
                                                            .attachParentSide = 7,
                                                            .attachParentInc = 8,
                                                            .mType = ModificationType::muzzle});
  // Integers go as zigzag varints: 1 becomes 2, -1 becomes 1, and 100 becomes 200, which needs the
  // two bytes 0xc8 and 1. A set pointer starts with 0, while a null one is a lone 1. The slot's 2
  // is a little-endian float ending in 0x40.
  EXPECT_EQ(Encode(item), (Bytes{0, 2,    4, 6, 8,  10, 0xc8, 1, 1, 2, 0, 0,  0,  0, 0, 0,
                                 0, 0x40, 1, 0, 12, 2,  'a',  1, 1, 1, 1, 14, 16, 8, 1, 1}));
  EXPECT_EQ(Encode(CreatePlayerMessage{"n", "s", {"g"}, "i", "", 1, 2, -1}),
            (Bytes{2, 'n', 2, 's', 2, 2, 'g', 2, 'i', 0, 2, 4, 1}));

  item->savedItems = {Nest(2), nullptr};
  EXPECT_EQ(Encode(FromJson<PlayerItemPtr>(Json::Parse(ToJson(item).Dump()), "save")), Encode(item));
  Mistreat(item);
  Mistreat(CreatePlayerMessage{"name", "skin", {"wave", "null"}, "id"});
  Mistreat(std::make_shared<SpawnImpactInfo>(SpawnImpactInfo{.tag = "Wood"}));
  Mistreat(std::make_shared<SpawnDecalInfo>());
  Mistreat(std::vector<TreeInstanceSync>(2));
  bed.TakeErrors();  // about the damaged strings
}

TEST_F(WireRecordsTest, NestingIsBounded) {
  // Only reading is bounded: nine items are still encoded without an exception, but eight are the
  // most that can be read back.
  const Bytes deepest = Encode(Nest(8)), tooDeep = Encode(Nest(9));
  EXPECT_TRUE(WireReader(deepest).Read<PlayerItemPtr>());
  EXPECT_THROW(WireReader(tooDeep).Read<PlayerItemPtr>(), WireError);
}

}  // namespace
}  // namespace df
