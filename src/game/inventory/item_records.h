#pragma once

#include <vector>

#include "game/inventory/places.h"

// Between live items and the records in which they travel and are saved.

namespace df {

/// In place of a record's `hash`: give it an identity of its own, or none.
inline constexpr int kFreshHash = -1;
inline constexpr int kNoHash = -2;

/// The record of an item at a place, with its modules and its note, but not what it contains.
PlayerItemPtr CreatePlayerItem(const ItemInfo& item, Place place, const Cells& slots = {}, bool rotated = false,
                               int hash = kFreshHash);

/// The reverse. A container comes without a grid; a kind that the catalogue lacks raises `std::out_of_range`.
ItemInfoPtr CreateItemByPlayerItem(const PlayerItem& record);

/// What a container holds, numbered without gaps, each bag with its own contents in `savedItems`. None when it is
/// empty.
std::optional<PlayerItems> SaveContents(const ItemInfo& container, int side = Side::kInsideBag);

/// A saved item with its contents; null, having logged it, for a record that names no kind. Whatever no longer fits
/// where it lay is added to `leftOver`.
ItemInfoPtr RestoreItem(const PlayerItemPtr& saved, std::vector<ItemInfoPtr>& leftOver);
void RestoreContents(ItemInfo& container, const PlayerItems& saved, std::vector<ItemInfoPtr>& leftOver);

}  // namespace df
