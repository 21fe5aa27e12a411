/*
 * Tracks loot in two ways: items of no zone sit in a list here with an expiry time, while zones
 * hold their own records and are only registered here. Both put objects into the world through
 * Place and draw item ids from one counter. One routine clears away expired items; the other,
 * started by the first zone to register, wakes the zones near players. Zone id 0 stands for no
 * zone.
 */
#include "game/world/loot/items_spawn_manager.h"

#include <ranges>

#include "game/combat/throwables/item.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/quad_tree_base.h"
#include "game/records/singleton.h"
#include "game/world/loot/items_spawn_zone.h"
#include "game/world/player_sweep.h"
#include "platform/core/random.h"
#include "platform/net/network.h"

namespace df {
namespace {

// Seconds between passes, so an item may stay a little longer than its lifetime.
constexpr float kExpiryPeriod = 10;

}  // namespace

REGISTER_COMPONENT(ItemsSpawnManager);

void ItemsSpawnManager::Describe(Type<ItemsSpawnManager>& type) {
  type.Field("withoutZonesLifetime", &ItemsSpawnManager::withoutZonesLifetime);
  type.Field("zonesRespawnTime", &ItemsSpawnManager::zonesRespawnTime);
  type.Field("offsetTime", &ItemsSpawnManager::offsetTime);
  type.Field("searchRange", &ItemsSpawnManager::searchRange);
}

void ItemsSpawnManager::OnWake() { ClaimInstance(_instance, this); }

void ItemsSpawnManager::OnStart() { StartRoutine(Checking()); }

// With the default 1200 and an offset of 20 this gives a moment 1180 to 1220 seconds ahead, so
// that things set up together do not all fall due together.
double ItemsSpawnManager::SpreadFromNow(float seconds) const {
  return Clock::Now() + seconds + RandomFloat(-offsetTime, offsetTime);
}

// Stamps the record's id on the object, which ZoneItem::InWorld compares later to tell whether the
// object still belongs to this record.
Item& ItemsSpawnManager::Place(ZoneItem& record, int zoneId) {
  Object& object = Network::Retrieve(record.itemInfo->itemBase->objectTemplate, record.pos, record.rot);
  Network::Server().Spawn(object);
  record.nob = object.Get<Item>();
  record.nob->SetItem(record.itemInfo);
  record.nob->zoneId = zoneId;
  record.nob->itemId = record.itemId;
  return *record.nob;
}

Item* ItemsSpawnManager::SpawnItem(const ItemInfoPtr& item, Vec3 position, Quat rotation, bool needDrop) {
  if (!RequireServer()) return nullptr;
  ZoneItem record{GetNewItemId(), nullptr, item, position, rotation, SpreadFromNow(withoutZonesLifetime)};
  Item& spawned = Place(record, 0);
  // The record is stored only after Place has filled in its object. The pointer returned is to
  // that object, so growth of the list does not affect it.
  itemsWithoutZone.push_back(std::move(record));
  if (needDrop) spawned.DropItem();
  return &spawned;
}

Item* ItemsSpawnManager::DropItem(const ItemInfoPtr& item, Vec3 position) {
  return SpawnItem(item, position, Item::RestRotation(*item->itemBase), true);
}

void ItemsSpawnManager::RemoveItemWhenPlayerTake(int zoneId, std::uint32_t itemId) {
  if (!RequireServer()) return;
  if (zoneId != 0) {
    // Zone 3 sits at index 2. The slot of a zone that is gone stays in the list, empty, which
    // keeps the ids of the others valid.
    if (const Ref<ItemsSpawnZone>& zone = zones.at(zoneId - 1)) zone->RemoveItem(itemId);
  } else if (!std::erase_if(itemsWithoutZone, [itemId](const ZoneItem& record) { return record.itemId == itemId; })) {
    Log::Error("NO ID");
  }
}

ItemsSpawnManager::Counts ItemsSpawnManager::GetTotalCount() const {
  Counts counts{static_cast<int>(zones.size()), static_cast<int>(itemsWithoutZone.size())};
  for (const Ref<ItemsSpawnZone>& zone : zones) counts.spawnedWithZone += zone ? zone->GetSpawnedCount() : 0;
  return counts;
}

int ItemsSpawnManager::GetZoneId(ItemsSpawnZone& zone) {
  zones.emplace_back(zone);
  QTref_ItemsSpawners::Instance->Tree().Insert(zone);
  if (zones.size() == 1) StartRoutine(CheckingZones());
  // The size is taken after the insertion, so the first zone gets 1 and never the 0 of items
  // without a zone.
  return static_cast<int>(zones.size());
}

Routine ItemsSpawnManager::Checking() {
  RoutineHandle pass;
  while (true) {
    // A pass takes a frame for each expired item and can outlast the period: 900 items at 60
    // frames a second take 15 seconds. A second pass then waits for the next check.
    if (!pass.Running()) pass = StartRoutine(CheckingItems());
    co_await Seconds(kExpiryPeriod);
  }
}

// The expired items go one a frame, so that many of them cause no hitch.
Routine ItemsSpawnManager::CheckingItems() {
  const auto expired = [](const ZoneItem& record) { return record.withoutZoneLifetime < Clock::Now(); };
  std::vector<ZoneItem> leaving;
  std::copy_if(itemsWithoutZone.rbegin(), itemsWithoutZone.rend(), std::back_inserter(leaving), expired);
  // The expired records leave the list before the first wait, so the list may change freely
  // between frames while the copies are worked off, newest first.
  std::erase_if(itemsWithoutZone, expired);
  for (const ZoneItem& record : leaving) {
    if (Item* item = record.InWorld()) item->Despawn();
    co_await NextFrame();
  }
}

Routine ItemsSpawnManager::CheckingZones() {
  return SweepPlayers([this](const PlayerControlClient& player) {
    WakeZones(QTref_ItemsSpawners::Instance->Tree(), player, searchRange, zonesNear);
  });
}

}  // namespace df
