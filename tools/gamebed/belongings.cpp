/*
 * Hands items to a player and reads back what is carried, from the server's records or from the
 * tiles on the owner's screen. Both come as lists of records, which `Listing` turns into sorted
 * text so that the two sides can be compared.
 */
#include "gamebed/belongings.h"

#include "game/combat/throwables/item.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/player_inventory.h"
#include "game/inventory/screen/inventory_item.h"
#include "game/inventory/screen/inventory_slot.h"
#include "game/records/item_base.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

std::string Line(const PlayerItem& record) {
  // The number counts only on the body, where it is the slot. Elsewhere 0 is written, so records
  // that differ in nothing else give the same line.
  const bool onBody = record.whatSide == Side::kBody;
  std::string line = fmt::format("kind {} x{} loaded {} wear {}/{} at {}:{} {}", record.itemID, record.curStuck,
                                 record.curAmmo, record.damaged, record.ammoDamaged, record.whatSide,
                                 onBody ? record.whatInc : 0, record.rotated ? "turned" : "");
  for (const Vec2& cell : record.slots.value_or(Cells())) line += fmt::format("({},{})", cell.x, cell.y);
  for (const Mount& mount : kMounts) {
    // Mounted records are written in brackets by the same function, so their own mounts are
    // included.
    if (record.*mount.record) line += " [" + Line(*(record.*mount.record)) + "]";
  }
  return line + record.noteText.value_or("");
}

}  // namespace

const ItemBase* KindNamed(const std::string& name) { return &DataAsset::Load<ItemBase>("items/" + name); }

// "items/rifle" gives "rifle". Without a slash, `rfind` gives `npos`, which plus 1 is 0, and the
// whole name is kept.
std::string NameOfKind(const ItemBase& kind) { return kind.AssetName().substr(kind.AssetName().rfind('/') + 1); }

ItemInfoPtr Give(const BedPlayer& player, const std::string& kind, int count) {
  // Runs no bed time itself; let some pass before expecting the item on the client.
  return player.Served<PlayerInventory>([&](PlayerInventory& inventory) {
    const ItemInfoPtr item = MakeItem(KindNamed(kind), count);
    inventory.AddCraftedItem(item);
    return item;
  });
}

PlayerItems ServerRecords(const BedPlayer& player) {
  return player.Served<PlayerInventory>([](PlayerInventory& inventory) { return inventory.allPlayerItems.Items(); });
}

PlayerItems ShownRecords(const BedPlayer& player) {
  const Peer::Scope scope = player.peer.Enter();
  PlayerItems records;
  for (const Ref<InventoryItem>& tile : UIManager::Instance->GetObject().GetAllInTree<InventoryItem>()) {
    // Tiles in other kinds of slot are left out. The order is that of the interface's tree, not
    // the server's.
    const InventorySlot::Kind kind = tile->inventorySlot->kind;
    if (kind == InventorySlot::Kind::body || kind == InventorySlot::Kind::cell) records.push_back(tile->playerItem);
  }
  return records;
}

PlayerItemPtr RecordOfKind(const BedPlayer& player, const std::string& kind) {
  const PlayerItems records = ServerRecords(player);
  // The name is resolved on the server, but the search goes by number.
  const int id = player.server.Do([&] { return KindNamed(kind)->itemID; });
  const auto found = std::ranges::find(records, id, &PlayerItem::itemID);
  return found == records.end() ? nullptr : *found;
}

std::vector<int> StacksOfKind(const BedPlayer& player, const std::string& kind) {
  const int id = player.server.Do([&] { return KindNamed(kind)->itemID; });
  std::vector<int> stacks;
  for (const PlayerItemPtr& record : ServerRecords(player)) {
    if (record->itemID == id) stacks.push_back(record->curStuck);
  }
  std::ranges::sort(stacks, std::greater());
  return stacks;
}

std::vector<std::string> Listing(const PlayerItems& records) {
  std::vector<std::string> lines;
  for (const PlayerItemPtr& record : records) lines.push_back(Line(*record));
  // Sorting removes the order but keeps duplicates, so two equal stacks stay two lines and a lost
  // one shows.
  std::ranges::sort(lines);
  return lines;
}

std::vector<Ref<Item>> ItemsInWorld(BedPeer& peer) { return peer.Do(Scenes::FindComponents<Item>); }

}  // namespace df
