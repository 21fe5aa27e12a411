#include "game/inventory/any_storage.h"

#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"
#include "game/world/loot/items_spawn_manager.h"

namespace df {

REGISTER_COMPONENT(AnyStorage);

void AnyStorage::Describe(Type<AnyStorage>& type) {
  type.Field("storage", &AnyStorage::storage);
  type.Field("playerBuilded", &AnyStorage::playerBuilded);
}

void AnyStorage::OnWake() {
  if (!storage->HasGrid()) storage->Init();
}

void AnyStorage::OnDisable() {
  if (inspector && inspector->IsSpawned()) inspector->ServerStopInspectStorage();
}

void AnyStorage::Save() const {
  if (playerBuilded) saved(SaveContents(*storage, Side::kStorage));
}

void AnyStorage::Restore(const std::optional<PlayerItems>& contents) {
  std::vector<ItemInfoPtr> leftOver;
  RestoreContents(*storage, contents.value_or(PlayerItems()), leftOver);
  for (const ItemInfoPtr& item : leftOver) ItemsSpawnManager::_instance->DropItem(item, Position() + kUp);
}

}  // namespace df
