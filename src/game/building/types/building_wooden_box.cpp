/*
 * Builds a storage box from planks, metal and nails, then opens it once it has been hammered. Each
 * put command starts a routine that raises one int slot, and the hammer command is accepted only
 * when all three counts are met. Clients follow the plank and hammered slots to swap the site's
 * models for the finished box. On the server, the box also listens to its storage and passes
 * changed contents to ConstructManager.
 */
#include "game/building/types/building_wooden_box.h"

#include "game/building/construct_manager.h"
#include "game/building/player_craft.h"
#include "game/inventory/any_storage.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/construction_base.h"
#include "game/records/item_base.h"
#include "platform/localization/localization.h"
#include "platform/render/particle_system.h"

namespace df {

REGISTER_COMPONENT(BuildingWoodenBox);

void BuildingWoodenBox::Describe(Type<BuildingWoodenBox>& type) {
  type.Base<BuildingBase>();
  type.Field("planksCount", &Self::planksCount);
  type.Field("plank", &Self::plank);
  type.Field("metalCount", &Self::metalCount);
  type.Field("metal", &Self::metal);
  type.Field("nailsCount", &Self::nailsCount);
  type.Field("nails", &Self::nails);
  type.Field("hammers", &Self::hammers);
  type.Field("buildedBox", &Self::buildedBox);
  type.Field("storage", &Self::storage);
  type.Field("sticks", &Self::sticks);
  type.Field("planks", &Self::planks);
  type.Field("buildFX", &Self::buildFX);
  type.Field("hammerDamage", &Self::hammerDamage);
  type.Field("hammerTime", &Self::hammerTime);
}

// Exact equality is enough because the put handlers refuse anything that would take a count past
// its target.
bool BuildingWoodenBox::PartsComplete() const {
  return Int(kPlanks) == planksCount && Int(kMetal) == metalCount && Int(kNails) == nailsCount;
}

bool BuildingWoodenBox::Finished() const { return PartsComplete() && Int(kHammered) == 1; }

// Sets the look of an empty site, with the storage disabled until SetBuilded enables it.
// buildedBox, storage and sticks are used without a null test, so they must be assigned.
void BuildingWoodenBox::SpecificInit() {
  buildedBox->SetActive(false);
  storage->SetEnabled(false);
  sticks->SetActive(true);
  for (const Ref<Object>& shown : planks) shown->SetActive(false);
  InitSaves();
}

// The literal 4 has to match the number of values in Slot; adding a slot means raising it.
void BuildingWoodenBox::InitSaves() {
  for (int slot = 0; slot < 4; ++slot) intSaves.Add(0);
}

void BuildingWoodenBox::SpecificStart() {
  const int third = static_cast<int>(static_cast<double>(maxHealth) * 0.3);
  healthPerPlank = startHealth - third / planksCount;
  nailsHealth = maxHealth - startHealth - planksCount * healthPerPlank;
  // The order matters: SetPlanks shows the planks that are in, then SetBuilded hides them again if
  // the box is finished. The other way round, a loaded finished box would keep its building planks
  // visible.
  SetPlanks();
  SetBuilded();
  // The subscription holds a pointer to this building, so OnDestroySpecific has to remove it
  // before the building goes.
  if (IsServer() && storage) storage->saved.Add(this, &Self::SaveContents);
}

// Contents are filed under the construction's ID together with buildingId, so without a
// construction or a manager there is nowhere to save them. The optional is handed on as it comes,
// empty or not.
void BuildingWoodenBox::SaveContents(const std::optional<PlayerItems>& items) {
  if (IsDestroyed() || !construction || !ConstructManager::Instance) return;
  ConstructManager::Instance->SaveChangeStorage(construction->ID, buildingId, items);
}

void BuildingWoodenBox::OnMyDestroy() {
  if (storage && storage->inspector && storage->inspector->IsSpawned()) storage->inspector->ServerStopInspectStorage();
}

void BuildingWoodenBox::OnDestroySpecific() {
  if (storage) storage->saved.Remove(this);
}

// Metal and nails have no models, so a change in them redraws nothing.
void BuildingWoodenBox::OnIntsUpdated(ListOperation, int index, int, int newValue, bool asServer) {
  if (asServer) return;
  if (index == kPlanks) SetPlanks();
  if (index == kHammered && newValue == 1) SetBuilded();
}

// With 2 of 4 planks in, models 0 and 1 show and the others hide. The second loop bound allows for
// fewer models than planks.
void BuildingWoodenBox::SetPlanks() {
  const int put = Int(kPlanks);
  if (put > planksCount) return;
  for (int i = 0; i < planksCount && i < std::ssize(planks); ++i) planks[i]->SetActive(i < put);
}

// Does nothing until Finished() holds, so callers may call it without checking first.
void BuildingWoodenBox::SetBuilded() {
  if (!Finished()) return;
  buildedBox->SetActive(true);
  storage->SetEnabled(true);
  sticks->SetActive(false);
  for (const Ref<Object>& shown : planks) shown->SetActive(false);
}

std::vector<BuildingBase::BuildingAction> BuildingWoodenBox::GetActions() {
  std::vector<BuildingAction> actions;
  if (Builded()) return actions;
  const std::string place = Localization::Get("UI/GameBuild/Place");
  if (Int(kPlanks) < planksCount) {
    actions.emplace_back(place, std::function<void(int)>([this](int netId) { CmdPutPlank(netId); }), 0.f, plank, 1);
  }
  if (Int(kMetal) < metalCount) {
    actions.emplace_back(place, std::function<void(int)>([this](int netId) { CmdPutMetal(netId); }), 0.f, metal, 1);
  }
  if (Int(kNails) < nailsCount) {
    // Nails go in by the handful, unlike planks and metal: the entry offers all that are still
    // needed, so 4 of 10 in gives 6, and its callback also receives the amount to put.
    actions.emplace_back(place,
                         std::function<void(int, int)>([this](int netId, int ammo) { CmdPutNails(netId, ammo); }), 0.f,
                         nails, nailsCount - Int(kNails), true);
  }
  if (PartsComplete()) {
    const std::string build = Localization::Get("UI/GameBuild/Build");
    // One entry is listed for each accepted hammer, all sending the same command; HammerIt finds
    // out for itself which one the player holds.
    for (const ItemBase* hammer : hammers) {
      actions.emplace_back(build, std::function<void(int)>([this](int netId) { CmdHammerIt(netId); }), hammerTime,
                           hammer, 1);
    }
  }
  return actions;
}

void BuildingWoodenBox::OnCmdPutPlank(Connection& sender, int netId) {
  if (IsBusy() || Int(kPlanks) >= planksCount) return;
  StartAction(PutPart(sender.ClientId(), netId, kPlanks, plank, 1));
}

void BuildingWoodenBox::OnCmdPutMetal(Connection& sender, int netId) {
  if (IsBusy() || Int(kMetal) >= metalCount) return;
  StartAction(PutPart(sender.ClientId(), netId, kMetal, metal, 1));
}

// The amount comes from the client, so it is held between 1 and what is still needed. With 7 of 10
// in, 3 is accepted and 4 is refused outright, not trimmed.
void BuildingWoodenBox::OnCmdPutNails(Connection& sender, int netId, int ammo) {
  if (IsBusy() || Int(kNails) >= nailsCount || ammo < 1 || ammo > nailsCount - Int(kNails)) return;
  StartAction(PutPart(sender.ClientId(), netId, kNails, nails, ammo));
}

void BuildingWoodenBox::OnCmdHammerIt(Connection& sender, int netId) {
  if (IsBusy() || !PartsComplete() || Builded()) return;
  StartAction(HammerIt(sender.ClientId(), netId));
}

// If the player lacks the full count, neither the slot nor the inventory changes. Planks add their
// health as they go in; metal and nails add none here, as nailsHealth is granted by HammerIt.
Routine BuildingWoodenBox::PutPart(int connId, int netId, int slot, const ItemBase* item, int count) {
  return PutAction(connId, netId, [this, slot, item, count](PlayerControlClient& player) {
    if (!item || !player.Get<PlayerCraft>()->PlayerHasItems(*item, count)) return;
    AddInt(slot, count);
    if (slot == kPlanks) health += healthPerPlank;
    PutIn(player, *item, count);
  });
}

Routine BuildingWoodenBox::HammerIt(int connId, int netId) {
  return TimedAction(connId, netId, hammerTime, [this](PlayerControlClient& player) {
    const ItemBase* hammer = FirstHeld(player, hammers);
    if (!hammer) return;
    // This must precede SetBuilded(), which tests the slot through Finished() and would otherwise
    // leave the box closed.
    intSaves.Set(kHammered, 1);
    // The cap keeps the bonus from lifting health above maxHealth.
    health = std::min<int>(health + nailsHealth, maxHealth);
    Build();
    SetBuilded();
    RpcPlayBuildSound();
    Resave();
    player.PI->DamageItem(hammer->itemID, hammerDamage);
    EndAction();
    BuildedRightNow();
  });
}

void BuildingWoodenBox::OnBuildedRightNow() {
  if (buildFX) buildFX->Play();
}

}  // namespace df
