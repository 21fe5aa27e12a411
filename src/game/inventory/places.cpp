/*
 * Holds the tables of body places and weapon mounts, and the rules for what goes where. The
 * lookups return pointers into these constant tables, so callers neither own nor free them. The
 * member pointers in each row let one loop or lookup reach the matching field of an item, a record
 * or a body without a switch.
 */
#include "game/inventory/places.h"

#include "game/records/item_base.h"

namespace df {

// A gun's row and its ammunition's row name each other, and the two have to agree. Both weapon
// rows have the same type, so only the slot identifies a place.
const std::array<BodyPlace, 14> kBodyPlaces{{
    {BodySlot::kHands, ItemType::hands, &BodyItems::hands},
    {BodySlot::kHead, ItemType::head, &BodyItems::head},
    {BodySlot::kArmor, ItemType::armor, &BodyItems::armor},
    {.slot = BodySlot::kPistol,
     .type = ItemType::pistol,
     .item = &BodyItems::pistol,
     .ammoSlot = BodySlot::kPistolAmmo},
    {.slot = BodySlot::kPistolAmmo, .type = ItemType::ammo, .item = &BodyItems::pAmmo, .weaponSlot = BodySlot::kPistol},
    {BodySlot::kMelee, ItemType::melee, &BodyItems::melee},
    {.slot = BodySlot::kFirstWeapon,
     .type = ItemType::weapon,
     .item = &BodyItems::firstWeapon,
     .ammoSlot = BodySlot::kFirstWeaponAmmo},
    {.slot = BodySlot::kFirstWeaponAmmo,
     .type = ItemType::ammo,
     .item = &BodyItems::fwAmmo,
     .weaponSlot = BodySlot::kFirstWeapon},
    {.slot = BodySlot::kSecondWeapon,
     .type = ItemType::weapon,
     .item = &BodyItems::secondWeapon,
     .ammoSlot = BodySlot::kSecondWeaponAmmo},
    {.slot = BodySlot::kSecondWeaponAmmo,
     .type = ItemType::ammo,
     .item = &BodyItems::swAmmo,
     .weaponSlot = BodySlot::kSecondWeapon},
    {.slot = BodySlot::kBackpack,
     .type = ItemType::backpack,
     .item = &BodyItems::backpack,
     .gridSide = Side::kBackpack},
    {.slot = BodySlot::kPants, .type = ItemType::pants, .item = &BodyItems::pants, .gridSide = Side::kPants},
    {BodySlot::kBoots, ItemType::boots, &BodyItems::boots},
    {BodySlot::kEquipment, ItemType::equipment, &BodyItems::grenade},
}};

// The muzzle is the one mount that is not removable: FreeFor never offers it, but it is still
// recorded, restored and counted like the others.
const std::array<Mount, 4> kMounts{{
    {ModificationType::laser, &ItemBase::haveLaser, &ItemInfo::laserOn, &PlayerItem::laserOn},
    {ModificationType::flashlight, &ItemBase::haveFlashlight, &ItemInfo::flashlightOn, &PlayerItem::flashlightOn},
    {ModificationType::muzzle, &ItemBase::haveMuzzle, &ItemInfo::muzzleOn, &PlayerItem::muzzleOn, false},
    {ModificationType::optics, &ItemBase::haveOptics, &ItemInfo::opticsOn, &PlayerItem::opticsOn},
}};

const BodyPlace* BodyPlace::Find(int slot) {
  const auto found = std::ranges::find(kBodyPlaces, slot, &BodyPlace::slot);
  if (found != kBodyPlaces.end()) return &*found;
  Log::Error("не та часть игрока");
  return nullptr;
}

bool BodyPlace::Takes(const ItemBase& kind) const {
  // The hands go by a flag and not by type, so one kind can suit both the hands and the place of
  // its own type.
  return type == ItemType::hands ? kind.canHoldInHands : kind.type == type;
}

const Mount* Mount::Find(ModificationType type) {
  const auto found = std::ranges::find(kMounts, type, &Mount::type);
  if (found != kMounts.end()) return &*found;
  Log::Error("проблема с типом аттача");
  return nullptr;
}

const Mount* Mount::FreeFor(const ItemBase& module, const ItemInfo& weapon) {
  const auto mount = std::ranges::find(kMounts, module.mType, &Mount::type);
  // Has to come before the mount is read below, as the search may have ended at the end of the
  // table. Unlike Find, this logs nothing.
  if (module.type != ItemType::modification || mount == kMounts.end()) return nullptr;
  if (!mount->removable || !mount->IsOn(*weapon.itemBase) || weapon.*mount->item) return nullptr;
  // Only optics have to match the weapon's wepOptics; other modules need no more than an allowed,
  // empty mount.
  const bool suits =
      module.mType != ModificationType::optics || weapon.itemBase->wepOptics.Includes(module.attachOptics);
  return suits ? &*mount : nullptr;
}

int Mount::CountOn(const ItemBase& weapon) {
  return static_cast<int>(std::ranges::count_if(kMounts, [&](const Mount& mount) { return mount.IsOn(weapon); }));
}

// Without haveModifications the single flags count for nothing: a weapon with only haveLaser set
// has no mounts, and CountOn gives 0.
bool Mount::IsOn(const ItemBase& weapon) const { return weapon.haveModifications && weapon.*allowed; }

}  // namespace df
