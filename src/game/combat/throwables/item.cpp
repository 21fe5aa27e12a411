#include "game/combat/throwables/item.h"

namespace df {

REGISTER_COMPONENT(Item);

void Item::SetItem(ItemInfoPtr item) { Throwable::SetItem(std::move(item)); }

void Item::OnDisable() {
  Throwable::OnDisable();
  zoneId = 0;
  itemId = 0;
  busy = false;
}

}  // namespace df
