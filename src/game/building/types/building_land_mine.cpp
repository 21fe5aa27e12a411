/*
 * Runs a mine from two saved flags, dug in and armed. A menu entry sends a command, the server
 * checks it and starts a timed routine, and the end of that routine writes the flag. The model's
 * position, the take block and the trigger colliders follow from the flags. The enter and stay
 * callbacks and the taking of an armed mine all end in Explode, which goes off at most once.
 */
#include "game/building/types/building_land_mine.h"

#include "game/building/constr_exploding.h"
#include "game/building/player_craft.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "platform/localization/localization.h"
#include "platform/net/connection.h"
#include "platform/physics/physics.h"

namespace df {

REGISTER_COMPONENT(BuildingLandMine);

namespace {

// These must match the order of the two Add calls in InitSaves and the numbers in IsDugIn and
// IsArmed.
constexpr int kDugIn = 0;
constexpr int kArmed = 1;

}  // namespace

void BuildingLandMine::Describe(Type<BuildingLandMine>& type) {
  type.Base<BuildingBase>();
  type.Field("triggers", &BuildingLandMine::triggers);
  type.Field("triggerLayers", &BuildingLandMine::triggerLayers);
  type.Field("raycastLayers", &BuildingLandMine::raycastLayers);
  type.Field("raycastTrigger", &BuildingLandMine::raycastTrigger);
  type.Field("canDig", &BuildingLandMine::canDig);
  type.Field("digItem", &BuildingLandMine::digItem);
  type.Field("model", &BuildingLandMine::model);
  type.Field("defaultPos", &BuildingLandMine::defaultPos);
  type.Field("diggedPos", &BuildingLandMine::diggedPos);
  type.Field("digTime", &BuildingLandMine::digTime);
  type.Field("digDamage", &BuildingLandMine::digDamage);
  type.Field("activateTime", &BuildingLandMine::activateTime);
  type.Operation("OnMineEnter", &BuildingLandMine::OnMineEnter);
  type.Operation("OnMineStay", &BuildingLandMine::OnMineStay);
}

std::vector<BuildingBase::BuildingAction> BuildingLandMine::GetActions() {
  std::vector<BuildingAction> actions;
  if (IsDugIn() && canDig) {
    actions.emplace_back(
        Localization::Get("UI/GameBuild/DigOut"), [this](int netId) { CmdDigout(netId); }, digTime, digItem, 1);
    // A mine in the ground offers digging out and nothing else, so it has to come up before the
    // menu lets anyone switch or take it.
    return actions;
  }
  if (IsArmed()) {
    actions.emplace_back(
        Localization::Get("UI/GameBuild/DeActivate"), [this](int netId) { CmdDisactivate(netId); }, activateTime,
        nullptr, 0);
  } else {
    actions.emplace_back(
        Localization::Get("UI/GameBuild/Activate"), [this](int netId) { CmdActivate(netId); }, activateTime, nullptr,
        0);
  }
  if (canDig) {
    actions.emplace_back(
        Localization::Get("UI/GameBuild/DigIn"), [this](int netId) { CmdDigin(netId); }, digTime, digItem, 1);
  }
  // Taking is offered for an armed mine too; TakeBack then sets it off instead of handing it over.
  if (canBeTaken) {
    actions.emplace_back(
        Localization::Get("UI/GameBuild/Take"), [this](int netId) { CmdTakeSpecific(netId); }, 0.f, nullptr, 0);
  }
  return actions;
}

void BuildingLandMine::SpecificInit() {
  InitedBuild();
  InitSaves();
}

void BuildingLandMine::InitSaves() {
  boolSaves.Add(false);
  boolSaves.Add(false);
}

void BuildingLandMine::SpecificStart() {
  if (!IsServer()) {
    // Contacts are judged on the server, so a pure client discards the colliders, and SetTriggers
    // does nothing there.
    DropTriggers(triggers);
  } else {
    expl = GetObject().Get<ConstrExploding>();
    SetTriggers(IsArmed());
  }
  ShowDug(IsDugIn());
}

// A dedicated server hears no client notifications, so a loaded mine takes its state from its slots here.
void BuildingLandMine::SpecificLoad() {
  takeBlock = IsDugIn();
  SetTriggers(IsArmed());
}

void BuildingLandMine::OnBoolsUpdated(ListOperation, int index, bool, bool newValue, bool asServer) {
  // The server routines apply their changes themselves; the rest serves clients, and a host that
  // is both.
  if (asServer) return;
  if (index == kDugIn) {
    ShowDug(newValue);
    takeBlock = newValue;
  } else if (index == kArmed && IsServer()) {
    SetTriggers(newValue);
  }
}

void BuildingLandMine::ShowDug(bool dugIn) {
  if (canDig && model) model->SetLocalPosition(dugIn ? diggedPos : defaultPos);
}

void BuildingLandMine::SetTriggers(bool on) {
  if (IsServer()) EnableAll(triggers, on);
}

void BuildingLandMine::StartDig(Connection& sender, int netId, bool digIn) {
  if (IsBusy() || !canDig || !ActingPlayer(sender, netId)) return;
  StartAction(Dig(sender.ClientId(), netId, digIn));
}

void BuildingLandMine::StartSwitch(Connection& sender, int netId, bool arm) {
  if (IsBusy() || !ActingPlayer(sender, netId)) return;
  StartAction(Switch(sender.ClientId(), netId, arm));
}

Routine BuildingLandMine::Dig(int connId, int netId, bool digIn) {
  return TimedAction(connId, netId, digTime, [this, digIn](PlayerControlClient& player) {
    const Ref<PlayerCraft> craft = player.Get<PlayerCraft>();
    // The tool is checked after the wait, so a player who no longer has it by then changes
    // nothing.
    if (!craft || !digItem || !craft->PlayerHasItems(*digItem, 1)) return;
    boolSaves.Set(kDugIn, digIn);
    // Set here as well as in OnBoolsUpdated, which skips server-side notifications.
    takeBlock = digIn;
    WearTool(player, *digItem, digDamage);
  });
}

Routine BuildingLandMine::Switch(int connId, int netId, bool arm) {
  return TimedAction(connId, netId, activateTime, [this, arm](PlayerControlClient& player) {
    boolSaves.Set(kArmed, arm);
    SetTriggers(arm);
    Resave();
    Finish(player);
  });
}

void BuildingLandMine::OnCmdTakeSpecific(Connection& sender, int netId) {
  if (!canBeTaken || takeBlock || IsDestroyed()) return;
  if (const Ref<PlayerControlClient> player = ActingPlayer(sender, netId)) TakeBack(*player);
}

void BuildingLandMine::TakeBack(PlayerControlClient& player) {
  if (exploded) return;
  if (IsArmed()) return Explode();
  GiveBack(player, itemBase, 1);
  MyDestroy();
}

void BuildingLandMine::Explode() {
  if (exploded || IsDestroyed()) return;
  // Raised before the blast, so contacts that come in while it runs cannot start a second one.
  exploded = true;
  if (expl) expl->Explode(true);
}

void BuildingLandMine::OnMineEnter(Collider& other) {
  if (!IsServer() || exploded || !IsArmed() || raycastTrigger) return;
  if (triggerLayers.Has(other.GetObject().Layer())) Explode();
}

void BuildingLandMine::OnMineStay(Collider& other) {
  // Runs for things that stay inside, so a target that entered behind cover still sets the mine
  // off once it comes into view.
  if (!IsServer() || exploded || !IsArmed() || !raycastTrigger) return;
  if (!triggerLayers.Has(other.GetObject().Layer())) return;
  const Vec3 from = GetObject().Position();
  const Vec3 offset = other.GetObject().Position() - from;
  // A target right on the mine's position gives no usable direction; normalizing so short an
  // offset would divide by about zero.
  const Vec3 direction = Length(offset) <= 1e-5f ? Vec3(0) : Normalized(offset);
  const float reach = itemBase ? itemBase->canDoDamageRadius : 0;
  const std::optional<RayHit> hit =
      Physics::Raycast(from, direction, reach, QueryFilter::Solids(raycastLayers, &GetObject()));
  // What the ray meets must itself be on a trigger layer. With reach 5, a target 3 away and a
  // plain wall on raycastLayers at 2, the wall is hit and the mine stays quiet.
  if (hit && triggerLayers.Has(hit->GetObject().Layer())) Explode();
}

}  // namespace df
