/*
 * Fills a box with random loot while players are near and takes the objects away when they leave,
 * keeping the records so that the same loot can return. Waking turns the table's chances into
 * running totals, which Pick searches. When players come, CalcAndSpawn rolls a new set if the
 * respawn time has passed, then spawns whatever is on record.
 */
#include "game/world/loot/items_spawn_zone.h"

#include "game/combat/throwables/item.h"
#include "game/inventory/durability.h"
#include "game/records/item_base.h"
#include "game/records/quad_tree_base.h"
#include "game/world/loot/items_spawn_manager.h"
#include "platform/core/random.h"

namespace df {
namespace {

constexpr int kFullAmmoDurability = 100;

// Fractions are cut off and the upper bound is left out, so {1, 5} gives 1 to 4.
int RandomIn(Vec2 range) { return RandomInt(static_cast<int>(range.x), static_cast<int>(range.y)); }

}  // namespace

REGISTER_COMPONENT(ItemsSpawnZone);

void SpawnItems::Describe(Type<SpawnItems>& type) {
  type.Field("item", &SpawnItems::item);
  type.Field("minSpawnStuck", &SpawnItems::minSpawnStuck);
  type.Field("maxSpawnStuck", &SpawnItems::maxSpawnStuck);
  type.Field("spawnChance", &SpawnItems::spawnChance);
  type.Field("minMaxAmmoRange", &SpawnItems::minMaxAmmoRange);
}

ItemInfoPtr SpawnItems::Roll() const {
  // At least one item comes out even if the row's minimum is 0. The clamp needs a maxStuck of 1 or
  // more, as its bounds must not cross.
  const int count = std::clamp(RandomInt(minSpawnStuck, maxSpawnStuck), 1, item->maxStuck);
  ItemInfoPtr rolled = MakeItem(item, count, GetItemDamageSpawn(item->damaged));
  if (item->IsGun()) {
    rolled->curAmmo = std::clamp(RandomIn(minMaxAmmoRange), 1, item->maxAmmo);
    rolled->ammoDamaged = GetItemDamageSpawn(kFullAmmoDurability);
  }
  return rolled;
}

void ItemsSpawnZone::Describe(Type<ItemsSpawnZone>& type) {
  type.Base<SpawnZone>();
  type.Field("items", &ItemsSpawnZone::items);
  type.Field("minMaxItemsRange", &ItemsSpawnZone::minMaxItemsRange);
}

void ItemsSpawnZone::OnWake() {
  float totalZoneChance = 0;
  // Chances of 25, 30 and 10 become 25, 55 and 65.
  for (const SpawnItems& row : items) itemChance.push_back(totalZoneChance += row.spawnChance);
}

bool ItemsSpawnZone::IsChangeMoreThen100() const { return !itemChance.empty() && itemChance.back() > 100; }

const SpawnItems* ItemsSpawnZone::Pick(float roll) const {
  // Finds the first total that is not below the roll. With totals 25, 55 and 65, a roll of 25
  // takes the first row, 40 the second, and 70 none. A row of zero chance repeats the total before
  // it and is never found; the test for roll > 0 covers such a row in first place.
  const auto row = std::ranges::lower_bound(itemChance, roll);
  return roll > 0 && row != itemChance.end() ? &items[row - itemChance.begin()] : nullptr;
}

void ItemsSpawnZone::StartLogic() {
  zoneId = ItemsSpawnManager::_instance->GetZoneId(*this);
  GetObject().SetLayer(Layer::kItemZone);
}

// Its scene may be unloaded while the game goes on.
void ItemsSpawnZone::OnDestroy() {
  // Without an id the zone was never registered, so it is in no tree and has spawned nothing.
  if (zoneId == 0) return;
  if (QTref_ItemsSpawners::Instance) QTref_ItemsSpawners::Instance->Tree().Remove(*this);
  Despawn();
}

void ItemsSpawnZone::CalcAndSpawn() {
  // The time runs from the last roll, not from when the players left. It starts at 0, so the first
  // visit rolls.
  if (Clock::Now() > despawningTime) {
    Calc();
    despawningTime = ItemsSpawnManager::_instance->NextRespawnTime();
  }
  Spawn();
}

void ItemsSpawnZone::Calc() {
  zoneItems.clear();
  for (int picks = RandomIn(minMaxItemsRange); picks > 0; --picks) {
    const SpawnItems* row = Pick(RandomFloat(0, 100));
    // An empty pick still counts, so a zone can end up with fewer items than picks, or none.
    if (!row) continue;
    const Vec3 inBox{RandomFloat(-0.5f, 0.5f), RandomFloat(-0.5f, 0.5f), RandomFloat(-0.5f, 0.5f)};
    zoneItems.push_back({ItemsSpawnManager::_instance->GetNewItemId(), nullptr, row->Roll(), GetObject().ToWorld(inBox),
                         Item::RestRotation(*row->item)});
  }
}

void ItemsSpawnZone::Spawn() {
  for (ZoneItem& record : zoneItems) ItemsSpawnManager::Place(record, zoneId).DropItem();
}

void ItemsSpawnZone::Despawn() {
  for (ZoneItem& record : zoneItems) {
    Item* item = record.InWorld();
    // The link is cut even when nothing is left to despawn, so the record holds on to no object
    // that may be reused.
    record.nob = nullptr;
    if (!item || !item->IsSpawned()) continue;
    // The place is noted before the object goes, so the next Spawn puts the item back where it
    // lay.
    record.pos = item->Position();
    record.rot = item->Rotation();
    item->Despawn();
  }
}

void ItemsSpawnZone::RemoveItem(std::uint32_t itemId) {
  // Erasing the record is what keeps a taken item from coming back with the next Spawn. An unknown
  // id changes nothing.
  std::erase_if(zoneItems, [itemId](const ZoneItem& record) { return record.itemId == itemId; });
}

}  // namespace df
