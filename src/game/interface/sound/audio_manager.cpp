/*
 * Holds the game's shared sounds, answers lookups for them and plays sounds at places in the
 * world. The lookups hand a clip, or the index of one, to the caller. The positioned Play methods
 * start a sound through SoundLibrary and then shape the returned source, so that it falls silent
 * at a set distance. Weapon sounds go through PlaySound, which can add a second, far layer. Use
 * sounds take two steps: one overload draws a group and an index, and the other turns that pair
 * back into the same clip.
 */
#include "game/interface/sound/audio_manager.h"

#include "game/interface/sound/sound_choice.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "game/records/singleton.h"
#include "game/services/start_scene.h"
#include "platform/audio/sound_library.h"
#include "platform/ui/button.h"

namespace df {
namespace {

// Metres.
constexpr float kThrowDistance = 10;
constexpr float kDoorDistance = 10;
constexpr float kZombieHitDistance = 25;
constexpr float kCreatureDistance = 300;
constexpr float kFarSoundLead = 10;  // how far short of its minimum distance a far sound is at its loudest

constexpr float kFarVolume = 0.1f;
constexpr int kPoopDecal = 0;

// Replaces the source's falloff with a curve of distance and volume pairs: with a distance of 25
// the sound is full at its origin and gone at 25 metres. Without a source there is nothing to
// shape.
void FadeOutOver(const Ref<AudioSource>& source, float distance) {
  if (!source) return;
  source->maxDistance = distance;
  source->rolloff = {{{0, 1}, {distance, 0}}};
}

void PlayWithin(const LibrarySound& sound, Vec3 position, float distance) {
  FadeOutOver(SoundLibrary::PlayAt(sound, position), distance);
}

// Goes by the kind of item and not by its sound lists, so an item of another kind stays silent
// even if its lists are filled.
bool IsAudible(const ItemBase& item) {
  return item.IsGun() || item.type == ItemType::melee || item.eType == EquipmentType::grenade ||
         item.eType == EquipmentType::horn || item.canDoDamage;
}

}  // namespace

REGISTER_COMPONENT(AudioManager);

void FootstepFX::Describe(Type<FootstepFX>& type) {
  type.Field("sounds", &FootstepFX::sounds);
  type.Field("tag", &FootstepFX::tag);
}

void AudioManager::Describe(Type<AudioManager>& type) {
  type.Field("AsphaltFX", &AudioManager::AsphaltFX);
  type.Field("DirtRoadFX", &AudioManager::DirtRoadFX);
  type.Field("GrassFX", &AudioManager::GrassFX);
  type.Field("MetalFX", &AudioManager::MetalFX);
  type.Field("WoodFX", &AudioManager::WoodFX);
  type.Field("impactRangeDirtFX", &AudioManager::impactRangeDirtFX);
  type.Field("impactRangeBodyFX", &AudioManager::impactRangeBodyFX);
  type.Field("impactRangeBodyCritFX", &AudioManager::impactRangeBodyCritFX);
  type.Field("impactRangeMetalFX", &AudioManager::impactRangeMetalFX);
  type.Field("impactRangeWoodFX", &AudioManager::impactRangeWoodFX);
  type.Field("impactRangeRockFX", &AudioManager::impactRangeRockFX);
  type.Field("impactFXPoop", &AudioManager::impactFXPoop);
  type.Field("foodEatFX", &AudioManager::foodEatFX);
  type.Field("drinkEatFX", &AudioManager::drinkEatFX);
  type.Field("pillsEatFX", &AudioManager::pillsEatFX);
  type.Field("pickupFX", &AudioManager::pickupFX);
  type.Field("inventoryPickupFX", &AudioManager::inventoryPickupFX);
  type.Field("inventoryDropFX", &AudioManager::inventoryDropFX);
  type.Field("equipDefault", &AudioManager::equipDefault);
  type.Field("equipGunsDefault", &AudioManager::equipGunsDefault);
  type.Field("doorlockSoundFX", &AudioManager::doorlockSoundFX);
  type.Field("doorLockingSoundFX", &AudioManager::doorLockingSoundFX);
  type.Field("doorUnlockSoundFX", &AudioManager::doorUnlockSoundFX);
  type.Field("doorCreakSoundFX", &AudioManager::doorCreakSoundFX);
  type.Field("creature", &AudioManager::creature);
  type.Field("clickFX", &AudioManager::clickFX);
}

void AudioManager::OnWake() {
  // Only the manager that wins the claim persists, so a second one does not outlive its scene.
  if (ClaimInstance(_instance, this)) GetObject().Persist();
}

void AudioManager::OnStart() {
  // A server plays neither the ambience nor the clicks, but its lookups still work for drawing
  // variants.
  if (StartScene::IsServer) return;
  // This has to come before the ambience starts, or it would silence that too.
  SoundLibrary::StopAll();
  SoundLibrary::Play({"Music Ambience", "Dark Rumble LOOP"});
  Button::AnyClicked().Add(this, [this](const Button& button) {
    // A button that carries an action makes no click here.
    if (button.action.empty()) SoundLibrary::Play(clickFX);
  });
}

// Goes by the literal tags below and not by FootstepFX::tag. Asphalt is the fallback for every
// other tag, an empty one included.
SoundClip AudioManager::GetClipByTag(std::string_view tag) const {
  if (tag == "Dirt") return RandomSound(DirtRoadFX.sounds);
  if (tag == "Grass") return RandomSound(GrassFX.sounds);
  if (tag == "Metal") return RandomSound(MetalFX.sounds);
  if (tag == "Wood") return RandomSound(WoodFX.sounds);
  return RandomSound(AsphaltFX.sounds);
}

SoundClip AudioManager::GetUseSoundGroupClip(int useSoundGroup, int& whatGroup, int& whatSound) const {
  const std::vector<SoundClip>* clips = UseGroup(useSoundGroup);
  // Both outputs are set on every path. An unknown group gives -1 and -1, and a known but empty
  // group gives its own number and -1; the lookup at the end turns either pair into an empty clip.
  whatGroup = clips ? useSoundGroup : -1;
  whatSound = clips && !clips->empty() ? RandomSoundIndex(*clips) : -1;
  return GetUseSoundGroupClip(whatGroup, whatSound);
}

SoundClip AudioManager::GetUseSoundGroupClip(int whatGroup, int whatSound) const {
  const std::vector<SoundClip>* clips = UseGroup(whatGroup);
  return clips ? SoundAt(*clips, whatSound) : SoundClip();
}

int AudioManager::GetPickupClipId() const { return RandomSoundIndex(pickupFX); }
SoundClip AudioManager::GetPickupClip(int id) const { return SoundAt(pickupFX, id); }

LibrarySound AudioManager::GetInventoryMoveClip(bool isPickup) const {
  return RandomSound(isPickup ? inventoryPickupFX : inventoryDropFX);
}

LibrarySound AudioManager::GetRangeBodyImpactClip(bool isHead) const {
  return RandomSound(isHead ? impactRangeBodyCritFX : impactRangeBodyFX);
}

LibrarySound AudioManager::GetRangeImpactClip(std::string_view tag) const {
  if (tag == "Metal") return RandomSound(impactRangeMetalFX);
  if (tag == "Wood") return RandomSound(impactRangeWoodFX);
  if (tag == "Asphalt") return RandomSound(impactRangeRockFX);
  // Unlike footsteps, which fall back to asphalt, impacts on an unlisted surface sound like dirt.
  return RandomSound(impactRangeDirtFX);
}

LibrarySound AudioManager::GetImpactFX(int decalId) const {
  // Takes the first sound instead of drawing one, so the same decal sounds the same each time.
  return SoundAt(decalId == kPoopDecal ? impactFXPoop : impactRangeDirtFX, 0);
}

LibrarySound AudioManager::GetEquipClip(bool isGun) const {
  return RandomSound(isGun ? equipGunsDefault : equipDefault);
}

void AudioManager::PlayWeaponFire(int itemID, Vec3 position) const {
  const ItemBase& item = *ItemsDatabase::GetItemById(itemID);
  if (!IsAudible(item)) return;
  // A melee weapon gets no far layer, whatever its needFarDistanceSound says.
  const bool needFar = item.needFarDistanceSound && item.type != ItemType::melee;
  PlaySound(position, item.fireSounds1ps, item.soundNearDistanceMax, needFar, item.fireSoundsFar,
            item.soundFarDistanceMin, item.soundFarDistanceMax);
}

void AudioManager::PlayThrow(int itemID, Vec3 position) const {
  const ItemBase& item = *ItemsDatabase::GetItemById(itemID);
  if (IsAudible(item)) PlaySound(position, item.throwSounds, kThrowDistance);
}

void AudioManager::PlayCreature(Vec3 position) const { PlayWithin(creature, position, kCreatureDistance); }

void AudioManager::PlayDoorlock(Vec3 position, int type) const {
  switch (type) {
    case DoorSound::kLocked: return PlayWithin(doorlockSoundFX, position, kDoorDistance);
    case DoorSound::kLocking: return PlayWithin(doorLockingSoundFX, position, kDoorDistance);
    case DoorSound::kUnlocking: return PlayWithin(doorUnlockSoundFX, position, kDoorDistance);
    case DoorSound::kCreak: return PlayWithin(doorCreakSoundFX, position, kDoorDistance);
    // An unknown code is logged and plays nothing.
    default: Log::Error("No door sound");
  }
}

void AudioManager::PlayZombieHitSound(const Object& follow) const {
  FadeOutOver(SoundLibrary::PlayFollowing({"Zombies", "Hit"}, follow), kZombieHitDistance);
}

void AudioManager::PlaySound(Vec3 position, const Sounds& nearSounds, float nearDistance, bool needFar,
                             const Sounds& farSounds, float farDistanceMin, float farDistanceMax) const {
  PlayWithin(RandomSound(nearSounds), position, nearDistance);
  const Ref<AudioSource> far = needFar ? SoundLibrary::PlayAt(RandomSound(farSounds), position) : nullptr;
  if (!far) return;
  far->volume = kFarVolume;
  far->minDistance = farDistanceMin;
  far->maxDistance = farDistanceMax;
  // With a minimum of 100 and a maximum of 800, the far sound is silent up to 89 metres, peaks at
  // 90 and fades to nothing at 800. The source's volume scales the curve, so the peak is a tenth
  // of full volume.
  const float loudest = farDistanceMin - kFarSoundLead;
  far->rolloff = {{{loudest - 1, 0}, {loudest, 1}, {farDistanceMax, 0}}};
}

const std::vector<SoundClip>* AudioManager::UseGroup(int group) const {
  switch (static_cast<UseSoundGroup>(group)) {
    case UseSoundGroup::food: return &foodEatFX;
    case UseSoundGroup::drink: return &drinkEatFX;
    case UseSoundGroup::pills: return &pillsEatFX;
  }
  // Reached by a number that is none of the groups above, such as the -1 of a failed draw. Callers
  // must test for null; otherwise the pointer leads into this manager's own fields.
  return nullptr;
}

}  // namespace df
