/*
 * Answers how a kind of item is held or worn, from two tables read as data. Held weapons are
 * searched directly, while `Validate` first flattens the six worn lists into `allItems`, and
 * `WornGear::Find` gives places in that.
 */
#include "game/player/gear.h"

#include <ranges>

#include "game/records/item_base.h"

namespace df {

void HeldGear::Weapon::Describe(Type<Weapon>& type) {
  type.Field("item", &Weapon::item);
  type.Field("animName", &Weapon::animName);
  type.Field("position", &Weapon::position);
  type.Field("object", &Weapon::object);
  type.Field("wepCamOffset", &Weapon::wepCamOffset);
  type.Field("opticsCamOffset", &Weapon::opticsCamOffset);
}

void HeldGear::Describe(Type<HeldGear>& type) {
  type.Field("allWeapons", &HeldGear::allWeapons);
  type.Field("closedOptics", &HeldGear::closedOptics);
  type.Field("flashlight", &HeldGear::flashlight);
  type.Field("laser", &HeldGear::laser);
}

const HeldGear::Weapon* HeldGear::Find(const ItemBase* kind) const {
  // Going backwards lets a later entry override an earlier one for the same kind. The result
  // points into `allWeapons`, so it holds only while that list is unchanged.
  for (auto entry = allWeapons.rbegin(); entry != allWeapons.rend(); ++entry) {
    if (entry->item == kind) return &*entry;
  }
  return nullptr;
}

void WornGear::Hook::Describe(Type<Hook>& type) {
  type.Field("socket", &Hook::socket);
  type.Field("position", &Hook::position);
  type.Field("rotation", &Hook::rotation);
  type.Field("items", &Hook::items);
}

void WornGear::Describe(Type<WornGear>& type) {
  type.Field("OnPlayerBackpacks", &WornGear::OnPlayerBackpacks);
  type.Field("OnPlayerMainWeps", &WornGear::OnPlayerMainWeps);
  type.Field("OnPlayerMelees", &WornGear::OnPlayerMelees);
  type.Field("OnPlayerPistols", &WornGear::OnPlayerPistols);
  type.Field("OnPlayerEquipment", &WornGear::OnPlayerEquipment);
  type.Field("OnPlayerSecWeps", &WornGear::OnPlayerSecWeps);
}

void WornGear::Validate(const DataReader&) {
  for (const std::vector<Hook>* list : {&OnPlayerBackpacks, &OnPlayerMainWeps, &OnPlayerMelees, &OnPlayerPistols,
                                        &OnPlayerEquipment, &OnPlayerSecWeps}) {
    for (const Hook& hook : *list) {
      // Each entry points at its hook inside the lists, which must not grow or move afterwards.
      // The order of the lists fixes the places that `Find` returns, and `PlayerAnimations`
      // replicates such places, so peers need the same table in the same order.
      for (const ItemBase* item : hook.items) allItems.push_back({item, &hook, list != &OnPlayerSecWeps});
    }
  }
}

int WornGear::Find(int itemID, bool isMain) const {
  // A long gun may hang in both the main and the second list, and `isMain` tells the two apart.
  // Among equals the first wins, unlike in `HeldGear::Find`.
  const auto found = std::ranges::find_if(
      allItems, [&](const VisualItem& entry) { return entry.item->itemID == itemID && entry.isMain == isMain; });
  return found == allItems.end() ? -1 : static_cast<int>(found - allItems.begin());
}

}  // namespace df
