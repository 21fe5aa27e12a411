#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "game/records/item_info.h"

namespace df {

/// Where an item is: a side (`Side`), and on it a body slot (`BodySlot`) or the entry of a grid.
struct Place {
  static Place Of(const PlayerItem& record) { return {record.whatSide, record.whatInc}; }
  static Place Body(int slot) { return {Side::kBody, slot}; }

  /// Where the weapon is that a module's record is mounted on.
  static Place ParentOf(const PlayerItem& module) { return {module.attachParentSide, module.attachParentInc}; }

  bool OnBody() const { return side == Side::kBody; }
  bool operator==(const Place&) const = default;

  int side = Side::kBody;
  int inc = 0;
};

/// In a command: the item was not let go over a grid.
inline const Vec2 kNoCell{-1, -1};

/// The sides that are grids, in the order in which they are filled.
inline constexpr std::array kGridSides{Side::kPants, Side::kBackpack, Side::kStorage};

/// How the calls that empty a grid number them.
namespace Bag {

inline constexpr int kBackpack = 0;
inline constexpr int kPants = 1;
inline constexpr int kStorage = 100;

}  // namespace Bag

/// What a player holds and wears.
struct BodyItems {
  ItemInfoPtr hands, head, armor, boots, backpack, pants;
  ItemInfoPtr pistol, firstWeapon, secondWeapon, melee;
  ItemInfoPtr pAmmo, fwAmmo, swAmmo;
  ItemInfoPtr grenade;  ///< any equipment
};

/// The rules of one place on the body.
struct BodyPlace {
  static constexpr int kNone = -10;

  /// Null, having logged it, for a code that is no body slot.
  static const BodyPlace* Find(int slot);

  /// Whether that sort of item goes here, whatever else is carried.
  bool Takes(const ItemBase& kind) const;
  bool ShowsOnBody() const { return type != ItemType::hands && type != ItemType::ammo; }

  int slot;
  ItemType type;
  ItemInfoPtr BodyItems::*item;
  int ammoSlot = kNone;    ///< of a gun
  int weaponSlot = kNone;  ///< of ammunition
  int gridSide = kNone;    ///< of a bag
};

/// In the order in which they are filled and saved: a gun comes before its ammunition.
extern const std::array<BodyPlace, 14> kBodyPlaces;

/// The body slots behind the quick-access buttons, from left to right.
inline constexpr std::array kQuickAccessSlots{BodySlot::kMelee, BodySlot::kPistol, BodySlot::kFirstWeapon,
                                              BodySlot::kSecondWeapon, BodySlot::kEquipment};

inline int QuickAccessNumberOf(int slot) {
  return static_cast<int>(std::ranges::find(kQuickAccessSlots, slot) - kQuickAccessSlots.begin());
}

/// The place on a weapon for one type of module.
struct Mount {
  /// Null, having logged it, for a type that is none.
  static const Mount* Find(ModificationType type);

  /// Where a player can mount that item on the weapon as it is; null if nowhere.
  static const Mount* FreeFor(const ItemBase& module, const ItemInfo& weapon);

  /// The number of cells on the weapon's panel.
  static int CountOn(const ItemBase& weapon);

  bool IsOn(const ItemBase& weapon) const;

  ModificationType type;
  bool ItemBase::*allowed;
  ItemInfoPtr ItemInfo::*item;
  PlayerItemPtr PlayerItem::*record;
  bool removable = true;  ///< players mount it and move it themselves
};

extern const std::array<Mount, 4> kMounts;

}  // namespace df
