#pragma once

#include <string>
#include <vector>

#include "game/records/item_info.h"
#include "gamebed/game_bed.h"

// Short cuts for what a `BedPlayer` carries. Kinds are named as "rifle".

namespace df {

class Item;

/// The current peer's copy of a kind.
const ItemBase* KindNamed(const std::string& name);
std::string NameOfKind(const ItemBase& kind);

/// Hands the player a new item as a pick-up would, on the server.
ItemInfoPtr Give(const BedPlayer& player, const std::string& kind, int count = 1);

/// Every record, the open storage's too, as the server has them and as the owner's tiles do.
PlayerItems ServerRecords(const BedPlayer& player);
PlayerItems ShownRecords(const BedPlayer& player);

/// The server's first record of that kind, or null.
PlayerItemPtr RecordOfKind(const BedPlayer& player, const std::string& kind);

/// The stacks of a kind that the server has the player carry, largest first.
std::vector<int> StacksOfKind(const BedPlayer& player, const std::string& kind);

/// The records in a form to compare, whatever their order, identities and entry numbers.
std::vector<std::string> Listing(const PlayerItems& records);

/// The items that lie in that peer's world.
std::vector<Ref<Item>> ItemsInWorld(BedPeer& peer);

}  // namespace df
