#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/records/item_kinds.h"
#include "platform/core/data_asset.h"
#include "platform/scene/template.h"

// How each kind of item is held and worn. All figures share these two tables, from "gear/held.json" and
// "gear/worn.json"; the models are the kinds' own.

namespace df {

struct ItemBase;

struct HeldGear final : DataAsset {
  struct Weapon {
    using OpticsDictionary = std::map<int, Vec3>;  ///< by `Optics` flag

    static void Describe(Type<Weapon>& type);

    const ItemBase* item = nullptr;
    std::string animName;  ///< the state that holds it, on the arms and on the body
    Vec3 position;         ///< in the fist
    Template object;       ///< takes the place of the bare model, for a weapon with loose parts

    Vec3 wepCamOffset;  ///< the eye's place; zero for the usual one
    OpticsDictionary opticsCamOffset;
  };

  static void Describe(Type<HeldGear>& type);

  /// The last entry for that kind, or null.
  const Weapon* Find(const ItemBase* kind) const;

  std::vector<Weapon> allWeapons;
  OpticsSet closedOptics;  ///< their overlay stands for the eyepiece, so the weapon is not drawn behind it
  Template flashlight;     ///< a lamp as others see it
  Template laser;
};

struct WornGear final : DataAsset {
  /// Where some kinds hang. Without a socket they are worn unseen.
  struct Hook {
    static void Describe(Type<Hook>& type);

    std::string socket;
    Vec3 position;
    Vec3 rotation;
    std::vector<const ItemBase*> items;
  };

  struct VisualItem {
    const ItemBase* item = nullptr;
    const Hook* hook = nullptr;
    bool isMain = true;  ///< false in the second long gun's place
  };

  static void Describe(Type<WornGear>& type);

  /// Runs once the table has been read.
  void Validate(const DataReader& source);

  /// A place in `allItems`, or -1.
  int Find(int itemID, bool isMain) const;

  std::vector<Hook> OnPlayerBackpacks, OnPlayerMainWeps, OnPlayerMelees, OnPlayerPistols, OnPlayerEquipment;
  std::vector<Hook> OnPlayerSecWeps;
  std::vector<VisualItem> allItems;  ///< of all the lists, in their order
};

}  // namespace df
