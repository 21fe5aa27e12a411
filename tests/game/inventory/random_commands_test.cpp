/*
 * Two players stand at one supply crate and play up to 1200 random steps, each followed by a full
 * stocktaking. TakeAnyStep picks a player and sends one action, often with a forged or missing
 * record; the bed then runs a few frames so that the answers arrive. CheckAndCount compares each
 * owner's records with the server's and with those derived from the items, and adds up what exists
 * into a map. That map must equal `expected`, taken before the first step and lowered only by Eat.
 * The crate's contents are also compared with what it last saved.
 */
#include <set>

#include "game/combat/throwables/item.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/world/loot/items_spawn_manager.h"
#include "gamebed/belongings.h"
#include "platform/core/random.h"
#include "support/game_test.h"

namespace df {
namespace {

constexpr int kSteps = 1200;
// Commands and their answers need these frames to travel; checking at once would compare an
// owner's old records with the server's new ones.
constexpr int kFramesPerStep = 7;
const Vec3 kStorageAt{0, 0, 0};

/// Counts everything that exists, and notices an item that is met twice.
struct Census {
  // Follows an item into its mounts and its grid, so callers pass the outermost items and a rifle
  // in a bag in the crate is still reached. An item met twice fails the insertion into `seen` and
  // also raises the totals.
  void Add(const ItemInfoPtr& item) {
    if (!item) return;
    const ItemBase& kind = *item->itemBase;
    EXPECT_TRUE(seen.insert(item.get()).second) << kind.AssetName() << " is in two places";
    // An emptied box stays a valid item with curStuck 0, while a stack of anything else must
    // disappear when it reaches 0.
    EXPECT_TRUE(item->curStuck >= (kind.isBox ? 0 : 1) && item->curStuck <= kind.maxStuck) << kind.AssetName();
    // A box counts as one piece and its curStuck as loose cartridges: one holding 30 adds 1 to its
    // own kind and 30 to the cartridges' kind. Unloading 30 rounds therefore leaves the totals as
    // they were.
    totals[NameOfKind(kind)] += kind.isBox ? 1 : item->curStuck;
    // Rounds inside a gun count under the same kind as loose ones, so loading and unloading cancel
    // out.
    if (kind.isBox || kind.IsGun()) totals[NameOfKind(*kind.cartridges)] += kind.isBox ? item->curStuck : item->curAmmo;
    for (const Mount& mount : kMounts) Add((*item).*mount.item);
    for (const ItemInfo::Entry& entry : item->GetAllItemsShifted()) Add(entry->itemInfo);
  }

  std::set<const ItemInfo*> seen;
  std::map<std::string, int> totals;
};

// The parameter seeds the random source. The helpers draw from it, so adding or reordering a draw
// changes the whole course of a seed.
class RandomCommandsTest : public GameTest, public testing::WithParamInterface<int> {
 protected:
  RandomCommandsTest() {
    for (const char* name : {"Anna", "Boris"}) players.push_back(std::make_unique<BedPlayer>(JoinAwake(name)));
    // Needs only kStorageAt, so it can come before the crate exists. Anna stands at x = 2 and
    // Boris at x = -2, both in front of the same crate, so that their commands compete for it.
    for (const auto& player : players) FaceTheStorage(*player);
    server->Do([this] { storage = Template("storage/supply_crate").Instantiate(kStorageAt, {}).Get<AnyStorage>(); });
    for (const auto& player : players) Stock(*player);
    bed.Run(0.5);
  }

  static void Stock(const BedPlayer& player) {
    for (const char* kind : {"knife", "army_pack", "cargo_pants", "rifle", "smg", "pistol", "school_bag", "sack",
                             "jeans", "helmet", "laser", "reflex_sight", "sniper_scope", "hatchet", "flashlight"}) {
      Give(player, kind);
    }
    for (const auto& [kind, count] : {std::pair("ammo_9mm", 40),
                                      {"ammo_rifle", 50},
                                      {"box_9mm", 90},
                                      {"apple", 4},
                                      {"rag", 15},
                                      {"grenade", 2},
                                      {"plank", 3}}) {
      Give(player, kind, count);
    }
  }

  void FaceTheStorage(BedPlayer& player) {
    player.Place(kStorageAt + Vec3(player.peer.Name() == "Anna" ? 2 : -2, 0, 0));
    player.LookAt(kStorageAt + kUp * 0.3f);
  }

  template <class T>
  T OneOf(const std::vector<T>& choices) {
    // Int leaves out its upper bound, so the size itself is the right limit. The list must not be
    // empty: `at` would throw.
    return choices.at(random.Int(0, static_cast<int>(choices.size())));
  }

  // True once in 15 draws, since 15 is never drawn.
  bool Rarely() { return random.Int(0, 15) == 0; }
  Vec2 AnyCell() {
    // Mostly a whole cell with x from 0 to 5 and y from 0 to 4; otherwise fractions, negatives and
    // huge values, which the server has to refuse without harm to the grid.
    return Rarely() ? Vec2(random.Float(-3, 9), random.Float(-1e9f, 1e9f)) : Vec2(random.Int(0, 6), random.Int(0, 5));
  }
  Vec2 AnyMountCell() { return Rarely() ? AnyCell() : Vec2(random.Int(0, 3), 0); }

  /// Mostly one that the player has, by preference one that `wanted` accepts; now and then a forgery.
  PlayerItemPtr AnyRecord(const BedPlayer& player, const std::function<bool(const PlayerItem&)>& wanted = {}) {
    PlayerItems records = ShownRecords(player), preferred;
    // Walks over a copy, because push_back may move the elements of `records` and would invalidate
    // the loop's iterators. The copy also keeps the search to the mounts of the records shown.
    for (const PlayerItemPtr& record : PlayerItems(records)) {
      for (const Mount& mount : kMounts) {
        if ((*record).*mount.record) records.push_back((*record).*mount.record);
      }
    }
    if (wanted)
      std::ranges::copy_if(records, std::back_inserter(preferred), wanted, [](auto& record) { return *record; });
    // Null stands for a command sent without a record, so it also comes up for a player who has
    // plenty.
    if (records.empty() || Rarely()) return nullptr;
    // Copies the record before tampering with it; changing the shown one would spoil the owner's
    // list, which CheckAndCount compares with the server's. If nothing met `wanted`, the choice
    // falls back to all records, so a wrong kind can be sent too.
    const auto record = std::make_shared<PlayerItem>(*OneOf(preferred.empty() || Rarely() ? records : preferred));
    // May point at another item, at an index nobody uses or at a negative one, while the other
    // fields still describe the record chosen.
    if (Rarely()) record->whatInc = random.Int(-2, 60);
    if (Rarely()) record->curStuck = record->curAmmo = 999;
    return record;
  }

  static auto OfKinds(std::vector<std::string> kinds) {
    // Captures the names by value, because the returned lambda outlives the parameter.
    return [kinds](const PlayerItem& record) {
      return std::ranges::any_of(kinds,
                                 [&](const std::string& kind) { return KindNamed(kind)->itemID == record.itemID; });
    };
  }

  void SendAnyCommand(const BedPlayer& player, PlayerInventory& inventory) {
    // The two are drawn independently and may describe the same item, so swapping or stacking
    // something with itself is tried as well.
    const PlayerItemPtr record = AnyRecord(player), other = AnyRecord(player);
    const PlayerItemPtr gun = AnyRecord(player, OfKinds({"rifle", "smg", "pistol"}));
    // Sides 2 and 100 are listed twice to come up twice as often as 1. The rare branch gives -1 to
    // 11, including sides that no grid of the player need have.
    const int side = Rarely() ? random.Int(-1, 12) : OneOf<int>({1, 2, 2, 100, 100});
    const Vec2 cell = AnyCell(), mountCell = AnyMountCell();
    // The null check must stay first, since AnyRecord may return null. Without a known cell, or
    // now and then on purpose, kNoCell is sent.
    const Vec2 cellOfOther = other && !other->slots->empty() && !Rarely() ? other->slots->front() : kNoCell;
    const bool rotated = random.Int(0, 2);
    // Draws 0 to 19, so the number of labels is a command's weight: moving into a grid and
    // replacing or stacking have 4 chances in 20 each, and `default` is reached by 19 alone.
    switch (random.Int(0, 20)) {
      case 0:
      case 1:
      case 2:
        // Offers one record to eight places, since few of the 14 suit a given item. If one place
        // does, eight draws hit it in about 45% of cases, a single draw in 7%.
        for (int tries = 0; tries < 8; ++tries)
          inventory.CmdPlaceToPlayer(record, kBodyPlaces.at(random.Int(0, 14)).slot);
        return;
      case 3: return inventory.CmdPlaceToSameInventory(record, cell, rotated);
      case 4:
      case 5:
      case 6:
      case 7: return inventory.CmdPlaceToEmptyInventory(record, side, cell, rotated);
      case 8:
      case 9:
      case 10:
      case 11: return inventory.CmdReplaceOrStuckToInventory(other, record, cellOfOther);
      case 12: return inventory.CmdDropItem(record);
      case 13: return inventory.CmdUnloadSomething(AnyRecord(player, OfKinds({"box_9mm", "rifle"})));
      case 14: return inventory.CmdSplit(record, random.Int(-1, 12));
      case 15:
        return inventory.CmdAddAttach(AnyRecord(player, OfKinds({"laser", "reflex_sight", "sniper_scope"})), gun,
                                      mountCell);
      case 16: return inventory.CmdReplaceAttach(AnyMountCell(), gun, mountCell);
      case 17: return inventory.CmdTakeInHands(random.Int(0, 5));
      case 18: return Rarely() ? inventory.CmdDropAllFrom(random.Int(0, 2)) : inventory.CmdStopInspectStorage();
      default: return inventory.InteractRequest();
    }
  }

  // Brings a lying item to the player instead of walking to it, then has the owner interact. With
  // nothing lying about, the step does nothing.
  void PickUpAnything(const BedPlayer& player) {
    const std::vector<Ref<Item>> lying = ItemsInWorld(*server);
    if (lying.empty()) return;
    const Ref<Item> item = OneOf(lying);
    const auto hold = [&](PlayerControlClient& control) {
      const Vec3 ahead = control.cameraT->Position() + control.cameraT->Forward();
      // Subtracting the centre of the model's bounds puts the middle of the item, not its origin,
      // one unit ahead of the camera. With a centre 0.1 above the origin, the object is set 0.1
      // lower.
      item->GetObject().SetPose(ahead - item->itemInfo->itemBase->model->whole->bounds.Center(), {});
    };
    player.Served<PlayerControlClient>(hold);
    player.Own<PlayerInventory>([](PlayerInventory& inventory) { inventory.InteractRequest(); });
  }

  void Eat(const BedPlayer& player) {
    const PlayerItemPtr apple = RecordOfKind(player, "apple");
    player.Own<PlayerInventory>([&](PlayerInventory& inventory) { inventory.CmdUse(apple); });
    // Counts the apple off only if there was a record to send; a null one must change nothing. The
    // entry goes at zero because a census has no entry for a kind it did not meet, and {"apple",
    // 0} would differ from no entry.
    if (apple && --expected["apple"] == 0) expected.erase("apple");
  }

  // Leaves `expected` alone: what the dead player carried must turn up elsewhere in the next
  // census. Respawning waits out curRespawnTime, and the player has to be woken and put back at
  // the crate, or later steps would do little.
  void Die(BedPlayer& player) {
    player.Own<PlayerStats>([](PlayerStats& stats) { stats.CmdDie(); });
    player.WaitFor("Dead");
    EXPECT_THAT(ServerRecords(player), testing::IsEmpty());
    player.Own<PlayerStats>([](PlayerStats& stats) { stats.CmdAdWatched(); });
    bed.Run(player.Served<PlayerStats>([](PlayerStats& stats) { return stats.curRespawnTime; }) + 2, 0.1);
    player.Own<PlayerStats>([](PlayerStats& stats) { stats.CmdRespawn(); });
    player.WaitFor("Asleep");
    player.WakeUp();
    FaceTheStorage(player);
  }

  // Takes the pointer by reference so that the new player replaces the old one in `players`. The
  // old one lives until the assignment, which is why its peer can still be used for joining.
  void Rejoin(std::unique_ptr<BedPlayer>& player) {
    PlayerItems carried = ServerRecords(*player);
    // The crate's records are shown only while it is inspected, and somebody who has just joined
    // inspects nothing, so they are not expected back.
    std::erase_if(carried, [](const PlayerItemPtr& record) { return record->whatSide == Side::kStorage; });
    game.Leave(player->peer);
    player = std::make_unique<BedPlayer>(game.Join(player->peer));
    player->WakeUp();
    FaceTheStorage(*player);
    EXPECT_EQ(Listing(ServerRecords(*player)), Listing(carried));
  }

  void TakeAnyStep() {
    std::unique_ptr<BedPlayer>& player = players.at(random.Int(0, 2));
    // Out of 400 rolls one is a death, three rejoin, two eat and 64 pick something up; the other
    // 330 send a command. In 1200 steps that makes about three deaths and nine rejoinings.
    const int roll = random.Int(0, 400);
    if (roll == 0) return Die(*player);
    if (roll < 4) return Rejoin(player);
    if (roll < 6) return Eat(*player);
    if (roll < 70) return PickUpAnything(*player);
    player->Own<PlayerInventory>([&](PlayerInventory& inventory) { SendAnyCommand(*player, inventory); });
  }

  /// What the records should be, going by the items alone.
  PlayerItems TrueRecords(const PlayerInventory& inventory) const {
    PlayerItems records;
    const auto addGrid = [&](const ItemInfo& grid, int side) {
      for (const ItemInfo::Entry& entry : grid.GetAllItemsShifted()) {
        records.push_back(CreatePlayerItem(*entry->itemInfo, {side, 0}, entry->slots, entry->rotated));
      }
    };
    for (const BodyPlace& place : kBodyPlaces) {
      const ItemInfoPtr& item = inventory.Body().*place.item;
      if (!item) continue;
      EXPECT_TRUE(place.Takes(*item->itemBase));
      // What lies in a weapon place must also be found under the slot number of that place, the
      // second way by which the inventory is asked for it.
      EXPECT_TRUE(place.weaponSlot == BodyPlace::kNone || inventory.FindItemOnPlayer(Place::Body(place.weaponSlot)));
      records.push_back(CreatePlayerItem(*item, Place::Body(place.slot)));
      if (place.gridSide != BodyPlace::kNone) addGrid(*item, place.gridSide);
    }
    // The crate belongs to the records of its inspector alone; the other player must not be shown
    // its contents.
    if (storage->inspector == &inventory) addGrid(*storage->storage, Side::kStorage);
    return records;
  }

  // Checks three views of each player against one another: shown to the owner, recorded by the
  // server, and rebuilt from the items. The census then covers players, crate and world.
  std::map<std::string, int> CheckAndCount() {
    Census census;
    for (const auto& player : players) {
      const std::vector<std::string> records = Listing(ServerRecords(*player));
      EXPECT_EQ(Listing(ShownRecords(*player)), records);
      player->Served<PlayerInventory>([&](const PlayerInventory& inventory) {
        EXPECT_EQ(Listing(TrueRecords(inventory)), records);
        for (const ItemInfoPtr& item : inventory.GetPlayerItemsInfo()) census.Add(item);
      });
    }
    // Counted once and outside the loop over the players, since the crate's contents are nobody's
    // own even while someone inspects it.
    for (const ItemInfo::Entry& entry : storage->storage->GetAllItemsShifted()) census.Add(entry->itemInfo);
    for (const Ref<Item>& item : ItemsInWorld(*server)) census.Add(item->itemInfo);
    // The players themselves are a source of this kind, so its number may grow without any
    // command.
    census.totals.erase("poop");
    return census.totals;
  }

  RandomSource random{static_cast<std::uint64_t>(GetParam())};
  std::vector<std::unique_ptr<BedPlayer>> players;
  Ref<AnyStorage> storage;
  std::map<std::string, int> expected;
};

TEST_P(RandomCommandsTest, NothingIsLostOrDoubledAndTheOwnersSeeWhatTheServerHas) {
  // Whatever a storage holds must be what it last saved.
  std::vector<std::string> lastSaved;
  storage->playerBuilded = true;
  // The listener holds a reference to the local `lastSaved`, hence the Clear at the end of the
  // test. A save without a value counts as an empty crate, and so does no save at all.
  storage->saved.Add(
      [&](const std::optional<PlayerItems>& saved) { lastSaved = Listing(saved.value_or(PlayerItems())); });

  expected = CheckAndCount();
  int changes = 0;
  // Stops at the first failing step, so the trace names the step that did the damage and not the
  // many that would fail after it.
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    const std::vector<std::string> before = Listing(ServerRecords(*players.front()));
    TakeAnyStep();
    bed.Run(kFramesPerStep * TestBed::kFrame);
    EXPECT_EQ(CheckAndCount(), expected);
    const auto stored = server->Do([this] { return SaveContents(*storage->storage, Side::kStorage); });
    EXPECT_EQ(lastSaved, Listing(stored.value_or(PlayerItems())));
    changes += before != Listing(ServerRecords(*players.front()));
  }
  storage->saved.Clear();
  // Guards against a run that passes because everything was refused: the first player's records
  // must have changed in more than 60 of the 1200 steps.
  EXPECT_GT(changes, kSteps / 20) << "the commands hardly did anything";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommandsTest, testing::Values(1, 2, 3));

}  // namespace
}  // namespace df
