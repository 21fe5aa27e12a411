#include "game/combat/player_attack.h"
#include "game/inventory/player_inventory.h"
#include "game/records/item_base.h"

namespace df {
namespace {

const Mount* MountAt(const ItemInfo& gun, Vec2 cell) {
  const auto found = std::ranges::find_if(kMounts, [&](const Mount& mount) {
    return gun.*mount.item && std::ranges::count((gun.*mount.item)->slots, cell) > 0;
  });
  return found == kMounts.end() ? nullptr : &*found;
}

/// The panel is one row with a cell for each mount.
bool IsFreePanelCell(const ItemInfo& gun, Vec2 cell) {
  const auto width = static_cast<float>(Mount::CountOn(*gun.itemBase));
  return cell == Vec2(std::floor(cell.x), 0) && cell.x >= 0 && cell.x < width && !MountAt(gun, cell);
}

}  // namespace

void PlayerInventory::AddAttach(const PlayerItemPtr& attachItem, const PlayerItemPtr& gunItem, Vec2 slot) {
  const Carried module = Find(attachItem);
  const Carried gun = Find(gunItem);
  if (!module || !gun || !IsFreePanelCell(*gun.item, slot)) return;
  const Mount* mount = Mount::FreeFor(module.Kind(), *gun.item);
  if (!mount) return;
  ManualRemoveItem(module, false);
  PutAttach(module.item, gun, *mount, slot);
}

void PlayerInventory::ReplaceAttach(Vec2 gunAttachSlot, const PlayerItemPtr& gunItem, Vec2 toSlot) {
  const Carried gun = Find(gunItem);
  if (!gun || !IsFreePanelCell(*gun.item, toSlot)) return;
  const Mount* mount = MountAt(*gun.item, gunAttachSlot);
  if (mount && mount->removable) PutAttach((*gun.item).*mount->item, gun, *mount, toSlot);
}

void PlayerInventory::PutAttach(const ItemInfoPtr& module, const Carried& gun, const Mount& mount, Vec2 slot) {
  module->slots = {slot};
  (*gun.item).*mount.item = module;
  Rebuild(gun);
}

// Takes a module off its weapon, for `put` to place.
void PlayerInventory::PlaceAttach(const Carried& module, const PutDown& put) {
  const Carried gun = At(Place::ParentOf(*module.record));
  (*gun.item).*Mount::Find(module.record->mType)->item = nullptr;
  put(kFreshHash);
  Rebuild(gun);
}

// Gives a weapon whose modules have changed their records anew. If it is in use, it is put away.
void PlayerInventory::Rebuild(const Carried& gun) {
  if (gun.Where().OnBody()) PA->CheckRemove(gun.item);
  const PlayerItemPtr fresh = CreatePlayerItem(*gun.item, gun.Where());
  for (const Mount& mount : kMounts) (*gun.record).*mount.record = (*fresh).*mount.record;
  Refresh(gun);
}

}  // namespace df
