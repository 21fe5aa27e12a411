#pragma once

#include <vector>

#include "game/records/damage_kinds.h"
#include "game/records/item_kinds.h"
#include "game/records/named_asset.h"
#include "platform/audio/sound.h"
#include "platform/model/model.h"
#include "platform/scene/template.h"

namespace df {

/// One kind of item, from "items/<name>.json". Live items and records only point at it.
struct ItemBase : NamedAsset {
  using ItemType = df::ItemType;
  using MatType = df::MatType;
  using GrenadeType = df::GrenadeType;
  using EquipmentType = df::EquipmentType;
  using KeyType = df::KeyType;
  using CardType = df::CardType;
  using WeaponType = df::WeaponType;
  using AmmoType = df::AmmoType;
  using UseSpecial = df::UseSpecial;
  using ModificationType = df::ModificationType;
  using Optics = df::Optics;
  using UseSoundGroup = df::UseSoundGroup;
  using CraftFilters = df::CraftFilters;

  static void Describe(Type<ItemBase>& fields);

  /// For authoring a thrown weapon that sounds as it does when swung.
  void CopyThrowSoundsFromFire() { throwSounds = fireSounds1ps; }

  bool IsGun() const { return type == ItemType::pistol || type == ItemType::weapon; }
  bool IsBag() const { return type == ItemType::backpack || type == ItemType::pants; }
  bool IsNote() const { return type == ItemType::material && matType == MatType::note; }
  bool Stacks() const { return maxStuck > 1 && (!isBox || canStuck); }

  /// Whether a gun with that `curAmmo` has something to take out, if only an empty box.
  bool CanUnload(int loaded) const { return IsGun() && (loaded > 0 || (dropAmmo && loaded == 0)); }

  // Identity and stacking
  mutable int itemID = 0;  ///< its place in `ItemsDatabase::gameItems`, which gives it
  int maxStuck = 1;
  bool canHoldInHands = false;
  int damaged = 0;  ///< full durability

  // Footprint in cells, and the pose of the inspection preview
  int sizeX = 0, sizeY = 0;
  float inspX = 0, inspY = 0, inspZ = 0;
  float inspXR = 0, inspYR = 0, inspZR = 0;
  float dist = 0.14f;  ///< of the preview camera; 0 counts as the default

  // World object and icons
  ModelRef model;
  Template objectTemplate{"items/base"};  ///< the shared one takes its look and shape from `model`
  ImageRef pIcon;
  bool inventoryIcon = false;  ///< grids show `iIcon`
  ImageRef iIcon;
  bool quickAccess = false;
  ImageRef qaIcon;

  // Classification
  ItemType type = ItemType::head;
  MatType matType = MatType::none;
  EquipmentType eType = EquipmentType::none;
  KeyType keyType = KeyType::none;
  CardType cardType = CardType::none;
  bool needDecal = false;  ///< a hit with it leaves `decalId`
  AllDecals decalId = AllDecals::poop;
  int backX = 0, backY = 0;  ///< a container's grid

  // Light and pose
  float ligthRange = 20;
  float ligthAngle = 50;
  float ligthIntensity = 5;
  bool isTurnedPose = true;
  bool isBothHands = false;  ///< a gesture empties the hands first

  // Ammunition
  int maxAmmo = 30;
  AmmoType ammoType = AmmoType::smallСaliber;           ///< of an ammunition item
  AmmoType ammoTypeUnique = AmmoType::smallСaliber;     ///< what a weapon takes
  AmmoType ammoTypeUniversal = AmmoType::smallСaliber;  ///< and what else its slot accepts
  bool isBox = false;                                   ///< can be unloaded into `cartridges`
  bool canStuck = false;                                ///< although it is a box
  bool isSplitCartridges = false;                       ///< splitting the box gives loose cartridges
  bool canManulLoadCartridges = false;
  const ItemBase* cartridges = nullptr;
  const ItemBase* shells = nullptr;  ///< what a cartridge leaves
  bool dropShellsOnFire = false;
  int dropSheelsOnFireCount = 0;
  bool dropAmmo = false;  ///< the magazine is a box; without one, `curAmmo` is -1
  float reloadTime = 0;
  float reloadAnimationTime = 0;

  // Firing
  WeaponType weaponType = WeaponType::melee;
  float maxRange = 0;  ///< 0 for the weapon component's own
  float startFireTime = 0;
  float fireRate = 0;  ///< shots a second
  float shotImpactForce = 0;
  float scatter = 0.05f;
  float recoil = 1;
  float recoilSpeed = 11;
  float finalRecoilSpeed = 11;
  float weaponZoom = 60;  ///< fields of view while aiming
  float cameraZoom = 60;

  // Damage
  DamageType damageType = DamageType::None;
  DamageType additionalDamageType = DamageType::None;
  float stunChanse = 0;  ///< percent
  int headDamage = 0, bodyDamage = 0, armsDamage = 0, legsDamage = 0;
  int throwHeadDamage = 1, throwBodyDamage = 1, throwArmsDamage = 1, throwLegsDamage = 1;
  bool canInstaKill = false;
  int instaKillDamage = 500;

  // Melee and tools
  float weaponLenght = 0.36f;
  float weaponRadius = 0.3f;  ///< of the strike's sphere
  bool canChopTrees = false;
  float chopDamage = 0;

  // Throwing and exploding
  bool ownThrowAnimation = false;
  float throwZoom = 60;
  float throwForce = 3;  ///< metres a second
  Template projectile;   ///< made in the hand when a grenade is readied
  GrenadeType grenadeType = GrenadeType::HE;
  float radius = 0;
  float explosionForce = 0;
  Template explosionFXGround;
  Template explosionFXAir;

  // As a trap's charge
  bool canDoDamage = false;
  int canDoDamageValue = 0;
  bool canDoDamageExplosion = false;
  float canDoDamageRadius = 0;

  // Use
  bool canBeUsed = false;
  bool haveUsedCooldown = false;
  float cooldown = 1;
  UseSpecial useSpecial = UseSpecial::none;
  const ItemBase* itemToUse = nullptr;  ///< consumed by the special use
  int itemToUseCount = 0;
  bool createNewItemAfterUse = false;
  const ItemBase* createItem = nullptr;
  int createCount = 1;
  int healthRestore = 0, foodRestore = 0, thirstRestore = 0;

  // Modules
  ModificationType mType = ModificationType::none;
  OpticsSet attachOptics;  ///< a sight's own kind
  float opticsFov = 0;
  bool haveModifications = false, haveLaser = false, haveFlashlight = false, haveOptics = false, haveMuzzle = false;
  OpticsSet wepOptics;  ///< the sights that a weapon accepts
  Vec3 flashlightPos1ps;
  Vec3 laserStartPos1ps;

  // Sounds
  bool needCustomPickupSounds = false;
  std::vector<SoundClip> customPickupSounds;
  UseSoundGroup useSounds = UseSoundGroup::food;
  bool needCustomUseSounds = false;
  std::vector<SoundClip> customUseSounds;
  bool needCustomEquipSound = false;
  std::vector<LibrarySound> customEquipSounds;
  std::vector<LibrarySound> fireSounds1ps;  ///< near the shooter; a flashlight's switch
  float soundNearDistanceMax = 0;
  bool needFarDistanceSound = true;
  std::vector<LibrarySound> fireSoundsFar;
  float soundFarDistanceMin = 0, soundFarDistanceMax = 0;
  std::vector<LibrarySound> throwSounds;

  // Where the craft screen lists it
  std::vector<ItemType> baseFilters;
  std::vector<CraftFilters> craftFilters;
};

}  // namespace df
