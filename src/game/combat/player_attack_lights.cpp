/*
 * Switches the flashlight and the laser, and keeps track of the light zones that the player stands
 * in. The flags are flipped first, and the change handlers then show the new value, on the owner's
 * local light or on the visible model. The server holds the list of zones, while the owner is told
 * just whether there is any. A player's own lamp and other lights share the limit on sharp lights,
 * so both paths set it.
 */
#include "game/combat/attachments/flash_light_zone.h"
#include "game/combat/player_attack.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/interface/sound/sound_choice.h"
#include "game/player/player_animations.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "game/world/sky/day_night_manager.h"
#include "platform/physics/physics.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"

namespace df {
namespace {

const Vec3 kHeldFlashlightPlace{0.191f, -0.034f, 0.807f};
constexpr float kZoneSearchRadius = 100;

/// The lowest quality level affords a second sharp light only while a flashlight needs it.
void MakeRoomForFlashlight(bool shines) {
  if (Graphics::Quality() == 0) Graphics::Settings().pixelLightCount = shines ? 2 : 1;
}

/// The flashlight that the item is, or that is mounted on it; otherwise null.
const ItemBase* FlashlightOf(const ItemInfo& item) {
  const ItemBase& kind = *item.itemBase;
  if (kind.eType == EquipmentType::flashlight) return &kind;
  return kind.haveModifications && kind.haveFlashlight && item.flashlightOn ? item.flashlightOn->itemBase : nullptr;
}

}  // namespace

void PlayerAttack::Flashlight() {
  // In a throw, or with no lamp on the item, the call does nothing, not even a sound.
  const ItemBase* lamp = curModifyItemInHands && !inThrowing ? FlashlightOf(*curModifyItemInHands) : nullptr;
  if (!lamp) return;
  // A lamp mounted on a weapon leaves canFire alone; a lamp that is itself the held item clears
  // it.
  if (lamp == curBaseItemInHands) canFire = false;
  if (IsOwner()) PSS->PlaySoundClip(RandomSound(lamp->fireSounds1ps));
  // The owner has heard the click already; the flag and the sound for others are the server's
  // work.
  if (!IsServer()) return;
  isFlashlightOn = !isFlashlightOn;
  flashlightZone->SetFlashLightZone(isFlashlightOn);
  OffscreenSoundController::_instance->RpcPlayWeaponFire(OwnerId(), lamp->itemID, Position());
}

void PlayerAttack::Laser() {
  if (!curBaseItemInHands || inThrowing) return;
  if (curBaseItemInHands->haveModifications && curBaseItemInHands->haveLaser && curModifyItemInHands->laserOn) {
    isLaserOn = !isLaserOn;
  }
}

void PlayerAttack::SwitchLightsOff() {
  isFlashlightOn = false;
  isLaserOn = false;
  flashlightZone->SetFlashLightZone(false);
}

void PlayerAttack::SetFlashlightChange(bool, bool after, bool) {
  if (!IsOwner()) return PA->SetFlashLight(after);
  // The hands may be empty by the time the light goes off, and then the lamp keeps its last place.
  if (const ItemBase* kind = curBaseItemInHands) {
    const bool held = kind->eType == EquipmentType::flashlight;
    flashlightLocal->GetObject().SetLocalPosition(held ? kHeldFlashlightPlace : kind->flashlightPos1ps);
  }
  if (DNM) DNM->flashlight = after;
  flashlightLocal->SetEnabled(after);
  lightParticles->SetActive(after);
  // Turning the own lamp off must not take the second light away while the player still stands in
  // a zone.
  MakeRoomForFlashlight(after || (DNM && DNM->flashLightZone));
}

void PlayerAttack::SetLaserChange(bool, bool after, bool asServer) {
  // The model is left alone on the server-side call. The zoom state goes along because SetLaser
  // takes both.
  if (!asServer) PA->SetLaser(after, isZooming);
}

void PlayerAttack::ServerSetFlashLightZone(FlashLightZone& zone, bool on) {
  // A repeated enter or leave is dropped here, so the list has no duplicates and its size can be
  // trusted below.
  if (!RequireServer() || on == ServerContrainsZone(zone)) return;
  if (on) {
    zones.emplace_back(zone);
  } else {
    std::erase(zones, &zone);
  }
  // The owner hears of the first zone entered and the last one left. Entering A sends true,
  // entering B as well sends nothing, leaving A sends nothing, and leaving B sends false.
  if (zones.size() == (on ? 1 : 0)) TargetSetFlashLightZone(on);
}

bool PlayerAttack::ServerContrainsZone(const FlashLightZone& zone) const {
  return std::ranges::any_of(zones, [&zone](const Ref<FlashLightZone>& lit) { return lit == &zone; });
}

void PlayerAttack::OnTargetSetFlashLightZone(bool val) {
  // Looked up when first needed and then kept.
  if (!DNM) DNM = Scenes::FindComponent<DayNightManager>();
  if (DNM) DNM->flashLightZone = val;
  MakeRoomForFlashlight(val || isFlashlightOn);
}

void PlayerAttack::LeaveFlashLightZones() {
  const LayerMask zoneLayer = LayerMask::Of({Layer::kIgnoredByShots});
  // The loop walks the search result and not zones, so the list may change under it. The list is
  // cleared afterwards in any case, which also covers zones beyond the radius.
  for (const Ref<Collider>& near : Physics::OverlapSphere(Position(), kZoneSearchRadius, zoneLayer)) {
    if (const Ref<FlashLightZone> zone = near->Get<FlashLightZone>()) zone->RemovePlayer(*this);
  }
  zones.clear();
}

}  // namespace df
