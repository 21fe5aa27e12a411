#pragma once

#include <cstdint>

#include "game/records/item_info.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace df {

class Item;

/// The server's note of one item that has been put into the world.
struct ZoneItem {
  /// Its object, unless that has left the world or been reused for another item.
  Item* InWorld() const;

  std::uint32_t itemId = 0;
  Ref<Item> nob;

  // What a zone needs to put its loot back.
  ItemInfoPtr itemInfo;
  Vec3 pos;
  Quat rot;

  double withoutZoneLifetime = -1;  ///< when an item of no zone expires
};

}  // namespace df
