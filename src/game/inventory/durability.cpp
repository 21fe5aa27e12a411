/*
 * Sorts a durability into a category and rolls durabilities for loot, both measured against the
 * kind's full durability.
 */
#include "game/inventory/durability.h"

#include "game/records/item_info.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace df {
namespace {

// The shares of full durability up to which an item counts as that.
constexpr float kBadlyDamaged = 0.1f;
constexpr float kDamaged = ItemInfo::kMostWorn;

constexpr int kPercentWorn = 70;

}  // namespace

DamageCategory GetItemDamageCategory(int damage, int stranght) {
  // Tested before equality, so 0 of 0 counts as ruined and not as pristine.
  if (damage == 0) return DamageCategory::ruined;
  if (damage == stranght) return DamageCategory::pristine;
  if (damage < 0 || damage > stranght) {
    Log::Error("Wrong Damage Category");
    return DamageCategory::invalid;
  }
  const auto full = static_cast<float>(stranght);
  // The limits round upwards: a tenth of 15 is 1.5, so 2 is still badly damaged.
  if (damage <= CeilToInt(kBadlyDamaged * full)) return DamageCategory::badlyDamaged;
  return damage <= CeilToInt(kDamaged * full) ? DamageCategory::damaged : DamageCategory::worn;
}

int GetItemDamageSpawn(int stranght) {
  return RandomInt(0, 100) < kPercentWorn ? GetItemDamageWorn(stranght) : stranght;
}

int GetItemDamageWorn(int stranght) {
  const auto full = static_cast<float>(stranght);
  // Pristine takes exact equality, so the roll ends one short of full: at most 99 of 100.
  return RoundToInt(RandomFloat(kDamaged * full, full - 1));
}

}  // namespace df
