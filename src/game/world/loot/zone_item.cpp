/*
 * Finds a record's object, comparing ids because a reused object carries another item's.
 */
#include "game/world/loot/zone_item.h"

#include "game/combat/throwables/item.h"

namespace df {

Item* ZoneItem::InWorld() const { return nob && nob->itemId == itemId ? nob.Get() : nullptr; }

}  // namespace df
