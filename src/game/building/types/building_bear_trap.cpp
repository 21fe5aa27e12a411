/*
 * Runs a trap around one saved flag, open or closed, from which its models, colliders and triggers
 * follow on every machine. The server alone reacts to triggers: a step into the open trap hurts
 * and holds the victim, remembers it in `dmg` and clears the flag. Setting the trap again raises
 * the flag and lets the victim go, which then stands in open jaws and is ignored through
 * `released` until it has stepped out. That relies on FixedUpdate running before the triggers
 * report in each step.
 */
#include "game/building/types/building_bear_trap.h"

#include "game/combat/damage.h"
#include "game/interface/sound/audio_manager.h"
#include "game/player/player_control_client.h"
#include "game/player/player_stats.h"
#include "game/records/item_base.h"
#include "game/records/layers.h"
#include "game/world/enemies/enemy_stats.h"
#include "platform/localization/localization.h"
#include "platform/net/connection.h"
#include "platform/physics/collider.h"

namespace df {

REGISTER_COMPONENT(BuildingBearTrap);

namespace {

// IsOpen reads the same slot as a plain 0, so the two have to agree.
constexpr int kOpen = 0;
constexpr float kSnapDistance = 25;

/// Whether a player's hold or an enemy's stop has nothing left to let go of: the victim has left, or its pooled
/// object has gone back to the pool.
bool Gone(const Ref<Damage>& hitBox) {
  // Has to come first: in a reused object the fields below would belong to somebody else. A hit
  // box of neither a player nor an enemy counts as gone.
  if (!hitBox.SameUse()) return true;
  if (hitBox->isPlayer) return !hitBox->PS || hitBox->PS->despawned;
  return !hitBox->isEnemy || !hitBox->ES;
}

}  // namespace

void BuildingBearTrap::Describe(Type<BuildingBearTrap>& type) {
  type.Base<BuildingBase>();
  type.Field("opened", &BuildingBearTrap::opened);
  type.Field("closed", &BuildingBearTrap::closed);
  type.Field("openedCols", &BuildingBearTrap::openedCols);
  type.Field("closedCols", &BuildingBearTrap::closedCols);
  type.Field("triggers", &BuildingBearTrap::triggers);
  type.Field("triggerLayers", &BuildingBearTrap::triggerLayers);
  type.Field("openTime", &BuildingBearTrap::openTime);
  type.Field("snapSound", &BuildingBearTrap::snapSound);
  // Registered by name because the trigger relays call these two, not this class.
  type.Operation("OnTrapEnter", &BuildingBearTrap::OnTrapEnter);
  type.Operation("OnTrapStay", &BuildingBearTrap::OnTrapStay);
}

// An open trap offers nothing, so it has to be sprung before it can be taken. The actions only
// send commands; the work is done on the server.
std::vector<BuildingBase::BuildingAction> BuildingBearTrap::GetActions() {
  std::vector<BuildingAction> actions;
  if (IsOpen()) return actions;
  actions.emplace_back(
      Localization::Get("UI/GameBuild/OpenTrap"), [this](int netId) { CmdOpenTrap(netId); }, openTime, nullptr, 0);
  if (canBeTaken) {
    actions.emplace_back(
        Localization::Get("UI/GameBuild/Take"), [this](int netId) { CmdTake(netId); }, 0.f, nullptr, 0);
  }
  return actions;
}

void BuildingBearTrap::SpecificInit() {
  InitedBuild();
  InitSaves();
}

void BuildingBearTrap::InitSaves() { boolSaves.Add(false); }

// Clients drop their triggers, as catching is decided on the server. The current flag is then
// applied directly, without waiting for a change to it.
void BuildingBearTrap::SpecificStart() {
  if (!IsServer()) DropTriggers(triggers);
  SetBearTrap(IsOpen());
}

void BuildingBearTrap::OnBoolsUpdated(ListOperation op, int index, bool oldValue, bool newValue, bool asServer) {
  if (index != kOpen) return;
  takeBlock = newValue;
  SetBearTrap(newValue);
  // Only a change from open to closed is a snap; the slot being added, or set to the value it had,
  // stays silent. Leaving out the server's call keeps a host from playing the sound twice.
  const bool snapped = op == ListOperation::set && oldValue && !newValue;
  if (snapped && !asServer && snapSound && AudioManager::_instance) {
    AudioManager::_instance->PlaySound(Position(), {snapSound}, kSnapDistance);
  }
}

void BuildingBearTrap::SetBearTrap(bool open) {
  if (opened) opened->SetActive(open);
  if (closed) closed->SetActive(!open);
  for (const Ref<Collider>& col : openedCols) {
    if (col) col->SetEnabled(open);
  }
  for (const Ref<Collider>& col : closedCols) {
    if (col) col->SetEnabled(!open);
  }
  // With the triggers off, a closed trap catches nobody else.
  if (IsServer()) EnableAll(triggers, open);
}

void BuildingBearTrap::OnCmdOpenTrap(Connection& sender, int netId) {
  if (IsBusy() || !ActingPlayer(sender, netId)) return;
  StartAction(OpenTrap(sender.ClientId(), netId));
}

// The jaws open around the victim, so Release follows in the same call and marks it as let go
// before OnTrapEnter can catch it again.
Routine BuildingBearTrap::OpenTrap(int connId, int netId) {
  return TimedAction(connId, netId, openTime, [this](PlayerControlClient&) {
    boolSaves.Set(kOpen, true);
    takeBlock = true;
    Resave();
    Release();
  });
}

void BuildingBearTrap::Release() {
  if (dmg && !Gone(dmg)) {
    // The creature is kept rather than the hit box, so that its other hit boxes are recognised
    // too. Starting with `releasedInside` set gives the triggers one step to report it.
    released = dmg->creature;
    releasedInside = true;
    if (dmg->isPlayer) {
      dmg->PS->ReleasePlayer();
    } else if (const Ref<EnemyStats> enemy = dmg->ES.As<EnemyStats>()) {
      enemy->UnTrap();
    }
  }
  dmg = nullptr;
}

// Each step that the one let go of is not reported inside, it has stepped out. The triggers report after this.
void BuildingBearTrap::FixedUpdate() {
  if (!IsServer()) return;
  // Tested before the next check, which reads the player's stats through `dmg`.
  if (dmg && Gone(dmg)) dmg = nullptr;
  // A player who walks again has broken free of every hold, this one's too, and what holds him later is not the trap's
  // to let go.
  if (dmg && dmg->isPlayer && dmg->PS->canMove) dmg = nullptr;
  // Each step uses up the last report, and OnTrapStay renews it while the creature is inside. In
  // the first step without a report the flag is still true from the step before; in the second it
  // is false and the creature can be caught again.
  if (released && !std::exchange(releasedInside, false)) released = nullptr;
}

void BuildingBearTrap::OnTrapStay(Collider& other) {
  if (!released) return;
  const Damage* hitBox = other.GetObject().Peek<Damage>();
  if (hitBox && hitBox->creature == released) releasedInside = true;
}

void BuildingBearTrap::OnTrapEnter(Collider& other) {
  if (!IsServer() || IsDestroyed() || !IsOpen() || !triggerLayers.Has(other.GetObject().Layer())) return;
  const Ref<Damage> hitBox = other.Get<Damage>();
  if (hitBox && released && hitBox->creature == released) {
    releasedInside = true;
    return;
  }
  // Whatever is on the trigger layers closes the trap, even without a usable hit box, and then
  // nobody is held.
  dmg = nullptr;
  const int layer = other.GetObject().Layer();
  const int amount = itemBase ? itemBase->canDoDamageValue : 0;
  if (hitBox && layer == Layer::kPlayerHitBox && hitBox->isPlayer && hitBox->PS && !hitBox->PS->despawned) {
    // Recorded before the damage, so Caught already names the victim in whatever the damage sets
    // off. The hold has to follow within this step, since FixedUpdate takes a caught player who
    // can move for one who has broken free.
    dmg = hitBox;
    hitBox->TakeDamage(amount, DamageType::Stab);
    hitBox->PS->HoldPlayer();
  } else if (hitBox && layer == Layer::kEnemyHitBox && hitBox->isEnemy) {
    if (const Ref<EnemyStats> enemy = hitBox->ES.As<EnemyStats>()) {
      dmg = hitBox;
      hitBox->TakeDamage(amount, DamageType::Stab);
      enemy->Trap();
    }
  }
  // Clearing the flag brings the models and colliders along through OnBoolsUpdated, so the trap is
  // closed without calling SetBearTrap here.
  boolSaves.Set(kOpen, false);
  takeBlock = false;
  Resave();
}

}  // namespace df
