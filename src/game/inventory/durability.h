#pragma once

namespace df {

/// How worn an item is. Stacks in a grid merge by themselves only within one category.
enum class DamageCategory { invalid = -1, ruined, badlyDamaged, damaged, worn, pristine };

/// `stranght` is the kind's full durability.
DamageCategory GetItemDamageCategory(int damage, int stranght);

/// The durability of fresh loot: whole three times in ten, and otherwise worn.
int GetItemDamageSpawn(int stranght);
int GetItemDamageWorn(int stranght);

}  // namespace df
