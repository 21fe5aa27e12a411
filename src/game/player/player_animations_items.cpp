/*
 * Puts the held weapon's model in the hands and keeps track of which carried items are seen on the
 * body. The server writes replicated ids; EnableWepMesh and VisualAnyItemChange take an old and a
 * new id and bring the visuals in line, with -1 for nothing. A weapon change clears the old model
 * at once and builds the new one two frame ends later, in ShowWeapon. HideCurWep has to run before
 * curWep changes, because it also stops that pending step.
 */
#include "game/combat/animation/weapon_anims.h"
#include "game/combat/animation/weapon_sway.h"
#include "game/combat/attachments/attach_control.h"
#include "game/combat/attachments/flash_light_control.h"
#include "game/combat/attachments/laser_control.h"
#include "game/combat/player_attack.h"
#include "game/interface/ui_manager.h"
#include "game/inventory/screen/inventory_character.h"
#include "game/player/player_animations.h"
#include "game/player/player_control_client.h"
#include "game/player/worn_items.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/animation/animator.h"
#include "platform/render/model_objects.h"
#include "platform/render/renderer.h"

namespace df {
namespace {

/// Showing fills an empty place, and hiding empties an occupied one.
bool HaveVisItem(bool isEnable, int curId) { return isEnable == (curId == -1); }

// An entry with an object of its own is copied; otherwise the model is built from the item's model
// data.
Object& MakeModel(const HeldGear::Weapon& entry, Object& fist) {
  if (entry.object) return entry.object.Instantiate(&fist);
  Object& model = Object::Create(entry.item->model.Name(), &fist);
  AddModelObjects(model, entry.item->model);
  return model;
}

}  // namespace

void PlayerAnimations::ServerTakeInHands(int itemID, std::vector<int> attaches) {
  if (!RequireServer()) return;
  curWepId = itemID;
  curAttaches = std::move(attaches);
}

// A host does it all as the server.
void PlayerAnimations::EnableWepMesh(int, int after, bool asServer) {
  if (IsServer() && !asServer) return;
  // Left raised, the flag would make FireAnimation refuse the new weapon's first shot.
  isFiring = false;
  reloadCor.Stop();
  HideCurWep();
  // Stays null both for empty hands and for an id that is not found; after the error is logged,
  // the rest runs as for empty hands.
  curWep = after == -1 ? nullptr : held->Find(ItemsDatabase::GetItemById(after));
  if (!curWep && after != -1) Log::Error("не нашел такого оружия");

  for (const Driven& hands : DrivenHere()) {
    // A trigger left over from the old weapon could start a reload with the new one.
    hands.animator.ResetTrigger("Reload");
    hands.animator.Play(HoldState(), hands.handsLayer);
  }
  if (IsServer()) {
    look = curWep != nullptr;
    SetUpperLayers(look ? 1 : 0);
  }
  // Comes after curWep is set, since the camera's rest position is read from it.
  if (IsOwner()) StopAiming();
  // A server without a client builds no model. HideCurWep has stopped the previous wait, so of two
  // quick changes only the last is shown.
  if (curWep && IsClient()) waitFrame = StartRoutine(WaitFrame());
}

// The hands take their pose first.
Routine PlayerAnimations::WaitFrame() {
  co_await EndOfFrame();
  co_await EndOfFrame();
  ShowWeapon();
}

// Needs curWep, which it does not test: EnableWepMesh starts the wait only with a weapon, and both
// places that change curWep stop the wait first.
void PlayerAnimations::ShowWeapon() {
  Animator& hands = IsOwner() ? *anim1ps : *anim3ps;
  Object& fist = *hands.GetObject().FindInTree("Grip_R");
  curWepModel = MakeModel(*curWep, fist);
  curWepModel->SetLocalPosition(curWep->position);
  curWepAnim = curWepModel->Get<WeaponAnims>();
  if (curWepAnim) curWepAnim->SetBox(PA->boxEnabled);
  // Has to be added before EnableAttaches, which looks it up on the model.
  if (curWep->item->haveModifications) curWepModel->Add<AttachControl>().SetWeapon(curWep->item);
  curWepModel->SetLayerOfTree(fist.Layer());
  EnableAttaches({}, curAttaches, false);
  // Comes once the model and its attachments hang in the tree, so that the animator binds to the
  // finished hierarchy.
  hands.Rebind();

  if (IsOwner()) {
    for (const Ref<Renderer>& part : curWepModel->GetAllInTree<Renderer>()) part->shadows = Renderer::Shadows::off;
    if (curWepAnim && PA->curModifyItemInHands) curWepAnim->Init(PA->curModifyItemInHands->curAmmo);
    hands.Get<WeaponSway>()->Lower();
  } else {
    // The model is new, so light and laser are set again from the current state.
    SetFlashLight(PA->isFlashlightOn);
    SetLaser(PA->IsLaserOn(), false);
  }
}

void PlayerAnimations::HideCurWep() {
  // Without this a weapon already put away could still appear when its wait ends.
  waitFrame.Stop();
  if (curWepModel) curWepModel->DestroyNow();
}

Ref<Object> PlayerAnimations::WeaponNode(std::string_view name) const {
  return curWepModel ? curWepModel->FindInTree(name) : nullptr;
}

// The new list alone decides. With no model yet this does nothing, and ShowWeapon applies
// curAttaches later.
void PlayerAnimations::EnableAttaches(const std::vector<int>&, const std::vector<int>& after, bool) {
  if (const Ref<AttachControl> modules = curWepModel ? curWepModel->Get<AttachControl>() : nullptr) {
    modules->EnableAttach(after);
  }
}

Vec3 PlayerAnimations::RestCamOffset() const {
  // A zero offset counts as not set and gives the default.
  return curWep && curWep->wepCamOffset != Vec3() ? curWep->wepCamOffset : defWepCamOffset;
}

void PlayerAnimations::SetFlashLight(bool what) const {
  const Ref<Object> lens = curWep ? WeaponNode(curWep->item->haveFlashlight ? "Light" : "Lens") : nullptr;
  if (!lens) return;
  // The lamp is made the first time it is switched on; switching off where there is none does
  // nothing.
  if (what && !lens->GetInTree<FlashLightControl>()) held->flashlight.Instantiate(lens.Get());
  if (const Ref<FlashLightControl> lamp = lens->GetInTree<FlashLightControl>()) lamp->SetFlashLight(what);
}

void PlayerAnimations::SetLaser(bool what, bool isZooming) {
  if (!IsClient()) return;
  // The model is tested before curWep is read, as empty hands have neither.
  if (!what || !curWepModel || !curWep->item->haveModifications || !curWep->item->haveLaser) {
    if (laserControl) laserControl->SetLaserEnabled(false, {}, nullptr);
    return;
  }
  // One laser is made on first need and reused for later weapons.
  if (!laserControl) {
    laserControl = held->laser.Instantiate(PCC->cameraT.Get()).Get<LaserControl>();
    if (IsOwner()) anim1ps->Get<WeaponSway>()->LC = laserControl;
  }
  Vec3 start = curWep->item->laserStartPos1ps;
  // Aiming brings the start to the middle of the view.
  if (isZooming) start.x = 0;
  laserControl->SetLaserEnabled(true, start, WeaponNode("Laser"));
}

// Reads the switch when the delay ends, so a laser turned off meanwhile stays off.
void PlayerAnimations::SetLaserDelay() { SetLaser(PA->IsLaserOn(), true); }

void PlayerAnimations::ServerChangeVisual(int itemID, bool isMain, bool isEnable) {
  if (!RequireServer()) return;
  const int id = worn->gear->Find(itemID, isMain);
  if (id == -1) return Log::Error("no such item");
  Replicated<int>* slot = SlotOf(worn->gear->allItems[id]);
  // The slot holds the index in allItems, not the item id. For an item at index 3, showing turns
  // -1 into 3; showing another while it holds 3 changes nothing, so the first must be hidden
  // before.
  if (slot && HaveVisItem(isEnable, *slot)) *slot = isEnable ? id : -1;
}

// Main and second weapons share a type and are told apart by isMain. Null means a type with no
// slot, which the caller has to test.
Replicated<int>* PlayerAnimations::SlotOf(const VisualItem& entry) {
  switch (entry.item->type) {
    case ItemType::pistol: return &curPistolId;
    case ItemType::melee: return &curMeleeWepId;
    case ItemType::weapon: return entry.isMain ? &curMainWepId : &curSecWepId;
    case ItemType::backpack: return &curBackpackId;
    case ItemType::equipment: return &curGrenadeId;
    default: return nullptr;
  }
}

std::array<Replicated<int>*, 6> PlayerAnimations::Slots() {
  // Must name the same slots as SlotOf, or OnStopClient would leave one showing.
  return {&curMainWepId, &curSecWepId, &curBackpackId, &curPistolId, &curMeleeWepId, &curGrenadeId};
}

void PlayerAnimations::VisualAnyItemChange(int before, int after, bool asServer) {
  if (asServer) return;
  // The old item goes before the new one comes; -1 on either side is skipped.
  VisualItemChange(before, false);
  VisualItemChange(after, true);
}

void PlayerAnimations::VisualItemChange(int id, bool what) const {
  if (id == -1) return;
  if (!IsServer() && worn) worn->Show(id, what);
  if (IsOwner() && InventoryCharacter::_instance) InventoryCharacter::_instance->VisualItemChange(id, what);
}

// The pool resets the replicated values without a word to their handlers.
void PlayerAnimations::ForgetItems() {
  // Also stops a pending ShowWeapon, which would read curWep after it is cleared below.
  HideCurWep();
  SetLaser(false, false);
  curWep = nullptr;
  look = isFiring = false;
  if (worn) worn->HideAll();
}

// The interface outlives the player.
void PlayerAnimations::OnStopClient() {
  if (!IsOwner() || !UIManager::Instance) return;
  UIManager::Instance->SetZoomCrosshair(false, nullptr);
  for (const Replicated<int>* slot : Slots()) VisualItemChange(*slot, false);
}

}  // namespace df
