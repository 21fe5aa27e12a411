#pragma once

#include "platform/core/data_codec.h"

// The numbers go into saves and onto the wire, so these lists only grow at the end.

namespace df {

enum class ItemType {
  head,
  armor,
  pistol,
  melee,
  weapon,
  backpack,
  pants,
  boots,
  ammo,
  material,
  foodHeal,
  hands,
  equipment,
  modification,
  storage
};
enum class MatType { none, note };
enum class GrenadeType { HE };
enum class EquipmentType { none, flashlight, grenade, horn, plan, key };
enum class KeyType { none, card, lockpick };
enum class CardType { none, green, blue, red };
enum class WeaponType { melee, singleshot, shotgun, grenade };
enum class UseSpecial { none, note };
enum class ModificationType { none, laser, flashlight, optics, muzzle };
enum class UseSoundGroup { food, drink, pills };
enum class CraftFilters { survival, electrician };

/// The capital in the first name is a Cyrillic letter. It is every item's default, so no real ammunition has it.
enum class AmmoType { smallСaliber, mediumCaliber, largeCaliber, mm9, mm7x62, nails, colt45, g12, acp45, pkmBox };

enum class Optics { camera_1 = 2, pistol_1 = 4, x2Kol_1 = 8, x2x4_1 = 16, x4_1 = 32, sniper_x6_1 = 64 };

/// Any number of `Optics` flags. Data writes one name or a list of them.
struct OpticsSet {
  OpticsSet() = default;
  OpticsSet(Optics flag) : bits(static_cast<int>(flag)) {}

  bool Includes(OpticsSet other) const { return (other.bits & ~bits) == 0; }
  bool operator==(const OpticsSet&) const = default;

  int bits = 0;
};

template <>
struct DataCodec<OpticsSet> {
  static void Read(const DataReader& reader, OpticsSet& to);
};

}  // namespace df
