#pragma once

#include <string>
#include <vector>

#include "platform/audio/sound.h"
#include "platform/scene/component.h"

namespace df {

/// The codes of `OffscreenSoundController::RpcPlayDoorlock`.
namespace DoorSound {

inline constexpr int kLocked = 0;
inline constexpr int kLocking = 1;
inline constexpr int kUnlocking = 2;
inline constexpr int kCreak = 3;

}  // namespace DoorSound

/// The footsteps of one surface.
struct FootstepFX {
  static void Describe(Type<FootstepFX>& type);

  std::vector<SoundClip> sounds;
  std::string tag;
};

/// The sounds that belong to no one item, and the place that plays a sound at a point of the world. Every peer has one,
/// as a server draws the variants that all its clients then play. A lookup picks at random within its set, and gives no
/// sound for an empty set or an index outside it.
class AudioManager final : public Component {
 public:
  using Sounds = std::vector<LibrarySound>;

  static inline PeerLocal<Ref<AudioManager>> _instance;

  static void Describe(Type<AudioManager>& type);

  /// A footstep on a surface with that tag.
  SoundClip GetClipByTag(std::string_view tag) const;

  /// Draws a clip of an `ItemBase::UseSoundGroup`, and tells which for the other form. What is not found is -1.
  SoundClip GetUseSoundGroupClip(int useSoundGroup, int& whatGroup, int& whatSound) const;
  SoundClip GetUseSoundGroupClip(int whatGroup, int whatSound) const;

  int GetPickupClipId() const;
  SoundClip GetPickupClip(int id) const;

  LibrarySound GetInventoryMoveClip(bool isPickup) const;
  LibrarySound GetRangeBodyImpactClip(bool isHead) const;
  LibrarySound GetRangeImpactClip(std::string_view tag) const;
  LibrarySound GetImpactFX(int decalId) const;
  LibrarySound GetEquipClip(bool isGun) const;

  /// These two are silent for an item that is no weapon, grenade, horn or explosive.
  void PlayWeaponFire(int itemID, Vec3 position) const;
  void PlayThrow(int itemID, Vec3 position) const;

  void PlayCreature(Vec3 position) const;
  void PlayDoorlock(Vec3 position, int type) const;
  void PlayZombieHitSound(const Object& follow) const;

  /// One near sound, which fades out over `nearDistance`, and with `needFar` a faint far one that is heard only from
  /// about `farDistanceMin` on.
  void PlaySound(Vec3 position, const Sounds& nearSounds, float nearDistance, bool needFar = false,
                 const Sounds& farSounds = {}, float farDistanceMin = 0, float farDistanceMax = 0) const;

 private:
  void OnWake() override;
  void OnStart() override;

  const std::vector<SoundClip>* UseGroup(int group) const;

  FootstepFX AsphaltFX, DirtRoadFX, GrassFX, MetalFX, WoodFX;
  Sounds impactRangeDirtFX, impactRangeBodyFX, impactRangeBodyCritFX;
  Sounds impactRangeMetalFX, impactRangeWoodFX, impactRangeRockFX, impactFXPoop;
  std::vector<SoundClip> foodEatFX, drinkEatFX, pillsEatFX;
  std::vector<SoundClip> pickupFX;
  Sounds inventoryPickupFX, inventoryDropFX;
  Sounds equipDefault, equipGunsDefault;
  LibrarySound doorlockSoundFX, doorLockingSoundFX, doorUnlockSoundFX, doorCreakSoundFX;
  LibrarySound creature;
  LibrarySound clickFX;  // of the interface's buttons, but not of the touch controls
};

}  // namespace df
