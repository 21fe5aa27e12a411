/*
 * Takes a plank from nailed, through screwed where the surface is not wood, to hammered, and at
 * last to broken off. Slots hold the progress: GetActions reads them to build the menu, command
 * handlers test them on the server, and routines change them. The health that hammering adds is
 * worked out beforehand in SpecificStart. Until it is hammered, a plank can be taken back with its
 * nails; after that the menu offers only breaking, which returns nothing.
 */
#include "game/building/types/building_plank.h"

#include <algorithm>

#include "game/building/player_craft.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "platform/localization/localization.h"
#include "platform/navigation/nav_surface.h"
#include "platform/net/connection.h"
#include "platform/physics/collider.h"

namespace df {
REGISTER_COMPONENT(BuildingPlank);

void BuildingPlank::Describe(Type<BuildingPlank>& type) {
  type.Base<BuildingBase>();
  type.Field("nailsCount", &Self::nailsCount);
  type.Field("nails", &Self::nails);
  type.Field("hammers", &Self::hammers);
  type.Field("concreteTools", &Self::concreteTools);
  type.Field("breakTools", &Self::breakTools);
  type.Field("woodTag", &Self::woodTag);
  type.Field("hammerTime", &Self::hammerTime);
  type.Field("hammerDamage", &Self::hammerDamage);
  type.Field("screwTime", &Self::screwTime);
  type.Field("screwDamage", &Self::screwDamage);
  type.Field("breakTime", &Self::breakTime);
  type.Field("breakDamage", &Self::breakDamage);
}

void BuildingPlank::SpecificInit() {
  needInitBuildSound = true;
  InitSaves();
}

void BuildingPlank::InitSaves() {
  // kUnknown is not kWood, so a plank whose surface has not been set counts as one that needs
  // screwing.
  intSaves.Add(kUnknown);
  intSaves.Add(0);
  for (int slot = 0; slot < kBoolSlots; ++slot) boolSaves.Add(false);
}

void BuildingPlank::SetTag(const std::string& tag) {
  // Without the slot there is nothing to write to and the tag is dropped, so InitSaves has to run
  // first.
  if (intSaves.Count() <= kSurface) return;
  intSaves.Set(kSurface, tag == woodTag ? kWood : kOther);
  Resave();
}

// Enemies go round the plank as it stands, over whatever it covers.
void BuildingPlank::SpecificStart() {
  // With maxHealth 500 and startHealth 200 this is 300, the share that HammerIt adds.
  nailsHealth = maxHealth - startHealth;
  // An obstacle already on the object is kept as it is, not doubled.
  if (!IsServer() || GetObject().Peek<NavObstacle>()) return;
  NavObstacle& obstacle = GetObject().Add<NavObstacle>();
  if (const Ref<BoxCollider> box = GetObject().Get<BoxCollider>()) obstacle.SetBox(box->Center(), box->Size());
}

std::vector<BuildingBase::BuildingAction> BuildingPlank::GetActions() {
  std::vector<BuildingAction> actions;
  const auto tools = [&](const std::string& key, const std::vector<const ItemBase*>& kinds, float time,
                         Command<int> Self::*command) {
    AddToolEntries(actions, Localization::Get(key), kinds, time, Send(command));
  };
  if (Builded()) {
    tools("UI/GameBuild/Break", breakTools, breakTime, &Self::CmdBreak);
    return actions;
  }
  if (Int(kNails) < nailsCount) {
    // The entry holds a reference and tests it when chosen, so one left in an open menu after the
    // plank is gone sends nothing.
    const auto put = [self = Ref<Self>(this)](int netId, int count) {
      if (self) self->CmdPutNails(netId, count);
    };
    actions.emplace_back(Localization::Get("UI/GameBuild/Place"), std::function<void(int, int)>(put), 0.f, nails,
                         nailsCount - Int(kNails));
  }
  actions.emplace_back(Localization::Get("UI/GameBuild/Take"), Send(&Self::CmdTakeSpecific), 0.f, nullptr, 0);
  // Until the last nail is in, the menu stops at placing and taking.
  if (!AllNailsIn()) return actions;
  if (OnWood() || Flag(kScrewed)) {
    tools("UI/GameBuild/Build", hammers, hammerTime, &Self::CmdHammerIt);
  } else {
    tools("UI/GameBuild/Build", concreteTools, screwTime, &Self::CmdScrewIt);
  }
  return actions;
}

void BuildingPlank::OnCmdPutNails(Connection& sender, int netId, int count) {
  // Keeps a client from overfilling the plank: with nailsCount 4 and 3 in, only a count of 1
  // passes.
  if (Builded() || Int(kNails) >= nailsCount || count < 1 || count > nailsCount - Int(kNails)) return;
  StartAction(PutNails(sender.ClientId(), netId, count));
}

void BuildingPlank::OnCmdTakeSpecific(Connection& sender, int netId) {
  if (!canBeTaken || takeBlock || Builded() || IsDestroyed()) return;
  if (const Ref<PlayerControlClient> player = ActingPlayer(sender, netId)) TakeBack(*player);
}

void BuildingPlank::OnCmdHammerIt(Connection& sender, int netId) {
  if (Builded() || !AllNailsIn() || !(OnWood() || Flag(kScrewed))) return;
  StartAction(HammerIt(sender.ClientId(), netId));
}

void BuildingPlank::OnCmdScrewIt(Connection& sender, int netId) {
  if (Builded() || !AllNailsIn() || OnWood() || Flag(kScrewed)) return;
  StartAction(ScrewIt(sender.ClientId(), netId));
}

// The tool is looked for before the wait, and not again after it.
void BuildingPlank::OnCmdBreak(Connection& sender, int netId) {
  if (IsBusy() || IsDestroyed() || !AllNailsIn() || !Flag(kHammered)) return;
  const Ref<PlayerControlClient> player = ActingPlayer(sender, netId);
  const ItemBase* tool = player ? FirstHeld(*player, breakTools) : nullptr;
  if (!tool) return;
  StartAction(BreakIt(sender.ClientId(), netId, tool));
}

void BuildingPlank::TakeBack(PlayerControlClient& player) {
  // Tested here as well as in the command handler, because the framework's take comes straight to
  // this method.
  if (Builded()) return;
  const int nailsIn = Int(kNails);
  GiveBack(player, itemBase, 1);
  GiveBack(player, nails, nailsIn);
  MyDestroy();
}

Routine BuildingPlank::PutNails(int connId, int netId, int count) {
  return PutAction(connId, netId, [this, count](PlayerControlClient& player) {
    // Checked when the action completes, so nails spent in between leave the slot unchanged.
    if (!nails || !player.PI->PC->PlayerHasItems(*nails, count)) return;
    AddInt(kNails, count);
    PutIn(player, *nails, count);
  });
}

Routine BuildingPlank::ScrewIt(int connId, int netId) {
  return TimedAction(connId, netId, screwTime, [this](PlayerControlClient& player) {
    const ItemBase* tool = FirstHeld(player, concreteTools);
    if (!tool) return;
    // Screwing adds no health; it only opens the way for OnCmdHammerIt.
    boolSaves.Set(kScrewed, true);
    WearTool(player, *tool, screwDamage);
  });
}

Routine BuildingPlank::HammerIt(int connId, int netId) {
  return TimedAction(connId, netId, hammerTime, [this](PlayerControlClient& player) {
    const ItemBase* tool = FirstHeld(player, hammers);
    if (!tool) return;
    // OnCmdBreak refuses a plank without this flag.
    boolSaves.Set(kHammered, true);
    // Damage taken before hammering is not repaired: a plank with maxHealth 500 that started at
    // 200 and fell to 150 ends at 450.
    health = std::min(health + nailsHealth, maxHealth);
    Build();
    RpcPlayBuildSound();
    WearTool(player, *tool, hammerDamage);
  });
}

Routine BuildingPlank::BreakIt(int connId, int netId, const ItemBase* tool) {
  return TimedAction(connId, netId, breakTime, [this, tool](PlayerControlClient& player) {
    player.PI->DamageItem(tool->itemID, breakDamage);
    EndAction();
    // Set before MyDestroy so that it is in place when the removal runs.
    needDestroyFX = true;
    MyDestroy();
  });
}

}  // namespace df
