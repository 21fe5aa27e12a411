/*
 * Holds the lists of items, recipes and constructions that data fills, and on waking writes the
 * list index into items and constructions as their id. GetItemById goes the other way by indexing
 * through `_instance`, so a lookup has to come after the registry has woken.
 */
#include "game/records/items_database.h"

#include "game/records/construction_base.h"
#include "game/records/craft_base.h"
#include "game/records/item_base.h"
#include "game/records/singleton.h"

namespace df {

REGISTER_COMPONENT(ItemsDatabase);
REGISTER_COMPONENT(Interactable);

void ItemsDatabase::Describe(Type<ItemsDatabase>& type) {
  type.Field("gameCrafts", &ItemsDatabase::gameCrafts);
  type.Field("constructions", &ItemsDatabase::constructions);
  type.Field("gameItems", &ItemsDatabase::gameItems);
}

const ItemBase* ItemsDatabase::GetItemById(int id) {
  if (id < 0 || id >= std::ssize(_instance->gameItems)) {
    throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
  }
  return _instance->gameItems[id];
}

void ItemsDatabase::OnWake() {
  // A registry that fails to claim the instance numbers nothing and does not persist.
  if (!ClaimInstance(_instance, this)) return;
  GetObject().Persist();
  for (int id = 0; id < std::ssize(gameItems); ++id) gameItems[id]->itemID = id;
  for (int id = 0; id < std::ssize(constructions); ++id) constructions[id]->ID = id;
}

}  // namespace df
