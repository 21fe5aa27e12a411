/*
 * Clears an item's loot data when it is disabled, so that the next use of the object starts fresh.
 */
#include "game/combat/throwables/item.h"

namespace df {

REGISTER_COMPONENT(Item);

void Item::OnDisable() {
  Throwable::OnDisable();
  zoneId = 0;
  itemId = 0;
  busy = false;
}

}  // namespace df
