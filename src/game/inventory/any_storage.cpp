/*
 * Carries a storage's contents across the unloading of its object. One built by a player hands
 * them to `saved`; one that belongs to the map is written, on the server only, to the spawn
 * manager's mapStorages when saved or destroyed. OnStart looks there under the same key and puts
 * the contents back.
 */
#include "game/inventory/any_storage.h"

#include "game/inventory/item_records.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"
#include "game/world/land/terrain_loader_manager.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/net/network.h"

namespace df {

REGISTER_COMPONENT(AnyStorage);

void AnyStorage::Describe(Type<AnyStorage>& type) {
  type.Field("storage", &AnyStorage::storage);
  type.Field("playerBuilded", &AnyStorage::playerBuilded);
}

void AnyStorage::OnWake() {
  if (!storage->HasGrid()) storage->Init();
}

void AnyStorage::OnStart() {
  const Ref<ItemsSpawnManager> loot = ItemsSpawnManager::_instance;
  if (playerBuilded || !Network::IsServer() || !loot) return;
  // Without an entry the storage keeps what it has.
  if (const auto seen = loot->mapStorages.find(MapKey()); seen != loot->mapStorages.end()) Restore(seen->second);
}

void AnyStorage::OnDisable() {
  // Ends the inspection, so nobody goes on viewing a storage that has left.
  if (inspector && inspector->IsSpawned()) inspector->ServerStopInspectStorage();
}

// The map's part may leave while the server goes on, and come back.
void AnyStorage::OnDestroy() { Remember(); }

void AnyStorage::Save() const {
  if (playerBuilded) return saved(SaveContents(*storage, Side::kStorage));
  Remember();
}

std::string AnyStorage::MapKey() const {
  Vec3 place = Position();
  if (const Ref<TerrainLoaderManager> land = TerrainLoaderManager::Instance()) {
    const Vec3 origin = land->GetOrigin();
    // Adding the land's origin keeps the key the same when the origin shifts. Height is taken as
    // it is.
    place += Vec3(origin.x, 0, origin.z);
  }
  // Rounding absorbs tiny float differences that would otherwise give a new key: local x 12.34
  // with origin 100 becomes 11234.
  const auto centimetres = [](float metres) { return static_cast<long>(std::lround(metres * 100)); };
  return fmt::format("{} {} {} {}", GetObject().TemplateName(), centimetres(place.x), centimetres(place.y),
                     centimetres(place.z));
}

void AnyStorage::Remember() const {
  const Ref<ItemsSpawnManager> loot = ItemsSpawnManager::_instance;
  if (playerBuilded || !Network::IsServer() || !loot) return;
  loot->mapStorages[MapKey()] = SaveContents(*storage, Side::kStorage);
}

// Null contents restore as an empty list. What finds no room is dropped just above the storage and
// not lost.
void AnyStorage::Restore(const std::optional<PlayerItems>& contents) {
  std::vector<ItemInfoPtr> leftOver;
  RestoreContents(*storage, contents.value_or(PlayerItems()), leftOver);
  for (const ItemInfoPtr& item : leftOver) ItemsSpawnManager::_instance->DropItem(item, Position() + kUp);
}

}  // namespace df
