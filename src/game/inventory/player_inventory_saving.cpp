/*
 * Turns what a player wears and carries into records and back. Saving walks the body places and
 * copies the record of whatever is worn and not spent, with its contents nested inside, except
 * that a backpack's contents are returned as a list of their own. Loading puts items back on the
 * body first and hands out whatever found no place at the very end.
 */
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"

namespace df {

PlayerItems PlayerInventory::GetPlayerItems() const {
  PlayerItems saved;
  for (const BodyPlace& place : kBodyPlaces) {
    const Carried worn = At(Place::Body(place.slot));
    if (!worn || worn.Spent()) continue;
    // A copy, so that filling in `savedItems` leaves the live record alone.
    saved.push_back(std::make_shared<PlayerItem>(*worn.record));
    if (place.slot != BodySlot::kBackpack) saved.back()->savedItems = SaveContents(*worn.item);
  }
  return saved;
}

std::optional<PlayerItems> PlayerInventory::GetBackpackItems() const {
  if (!body.backpack) return std::nullopt;
  // No value means no backpack; an empty list means a backpack with nothing in it.
  return SaveContents(*body.backpack, Side::kBackpack).value_or(PlayerItems());
}

void PlayerInventory::SetPlayerItems(const PlayerItems& playerItems, const std::optional<PlayerItems>& backpackItems) {
  std::vector<ItemInfoPtr> leftOver;
  for (const PlayerItemPtr& saved : playerItems) {
    const ItemInfoPtr item = RestoreItem(saved, leftOver);
    if (!item) continue;
    // The backpack is filled before it is put on, from the separate list.
    if (saved->whatInc == BodySlot::kBackpack && backpackItems) RestoreContents(*item, *backpackItems, leftOver);
    const BodyPlace* place = BodyPlace::Find(saved->whatInc);
    if (place && CanAddToPlayerItem(item, *place)) continue;
    Log::Error("не смог полождить итем в игрока после загрузки предметов, inc: {0}, side: {1}", saved->whatInc,
               saved->whatSide);
    leftOver.push_back(item);
  }
  for (const ItemInfoPtr& item : leftOver) Give(item, true);
}

std::vector<ItemInfoPtr> PlayerInventory::GetPlayerItemsInfo() const {
  std::vector<ItemInfoPtr> items;
  if (!RequireServer()) return items;
  for (const BodyPlace& place : kBodyPlaces) {
    if (const Carried worn = At(Place::Body(place.slot)); worn && !worn.Spent()) items.push_back(worn.item);
  }
  return items;
}

}  // namespace df
