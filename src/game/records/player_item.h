#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/records/item_kinds.h"

namespace df {

/// The values of `PlayerItem::whatSide`.
namespace Side {

inline constexpr int kNone = -1;  ///< only in the notice that opens an empty storage
inline constexpr int kBody = 0;
inline constexpr int kPants = 1;
inline constexpr int kBackpack = 2;
inline constexpr int kModule = 10;
inline constexpr int kStorage = 100;
inline constexpr int kInsideBag = 101;  ///< only in saves

}  // namespace Side

/// The values of `PlayerItem::whatInc` on the body. In a grid it is the entry's index.
namespace BodySlot {

inline constexpr int kHands = -1;
inline constexpr int kHead = 0;
inline constexpr int kArmor = 1;
inline constexpr int kPistol = 2;
inline constexpr int kMelee = 3;
inline constexpr int kFirstWeapon = 4;
inline constexpr int kSecondWeapon = 5;
inline constexpr int kBackpack = 6;
inline constexpr int kPants = 7;
inline constexpr int kBoots = 8;
inline constexpr int kEquipment = 9;
inline constexpr int kPistolAmmo = 21;
inline constexpr int kFirstWeaponAmmo = 41;
inline constexpr int kSecondWeaponAmmo = 51;

}  // namespace BodySlot

/// Cells of a grid, as whole-numbered (x, y), row by row.
using Cells = std::vector<Vec2>;

struct PlayerItem;
using PlayerItemPtr = std::shared_ptr<PlayerItem>;
using PlayerItems = std::vector<PlayerItemPtr>;

/// An item and its place, as it travels and is saved. One that came from a client may be null or hold anything.
struct PlayerItem {
  static void Describe(auto& type) {
    type.Field("hash", &PlayerItem::hash);
    type.Field("itemID", &PlayerItem::itemID);
    type.Field("curStuck", &PlayerItem::curStuck);
    type.Field("curAmmo", &PlayerItem::curAmmo);
    type.Field("ammoDamaged", &PlayerItem::ammoDamaged);
    type.Field("whatSide", &PlayerItem::whatSide);
    type.Field("whatInc", &PlayerItem::whatInc);
    type.Field("slots", &PlayerItem::slots);
    type.Field("rotated", &PlayerItem::rotated);
    type.Field("inUse", &PlayerItem::inUse);
    type.Field("damaged", &PlayerItem::damaged);
    type.Field("noteText", &PlayerItem::noteText);
    type.Field("laserOn", &PlayerItem::laserOn);
    type.Field("flashlightOn", &PlayerItem::flashlightOn);
    type.Field("muzzleOn", &PlayerItem::muzzleOn);
    type.Field("opticsOn", &PlayerItem::opticsOn);
    type.Field("attachParentSide", &PlayerItem::attachParentSide);
    type.Field("attachParentInc", &PlayerItem::attachParentInc);
    type.Field("mType", &PlayerItem::mType);
    type.Field("storageId", &PlayerItem::storageId);
    type.Field("savedItems", &PlayerItem::savedItems);
  }

  int hash = -1;  ///< the item's identity while it stays in the inventory
  int itemID = -1;
  int curStuck = 0;
  int curAmmo = 0;
  int ammoDamaged = 0;
  int whatSide = Side::kBody;
  int whatInc = 0;
  std::optional<Cells> slots;
  bool rotated = false;
  bool inUse = false;  ///< on the owner's client: a command about it is on its way
  int damaged = 0;
  std::optional<std::string> noteText;
  PlayerItemPtr laserOn;
  PlayerItemPtr flashlightOn;
  PlayerItemPtr muzzleOn;
  PlayerItemPtr opticsOn;
  int attachParentSide = 0;  ///< of a module: its weapon's place
  int attachParentInc = 0;
  ModificationType mType = ModificationType::none;
  int storageId = -1;                     ///< in an open storage: the container's kind
  std::optional<PlayerItems> savedItems;  ///< in saves: what a bag holds
};

}  // namespace df
