/*
 * Shared steps for buildings raised in stages: parts are put in one at a time, sharpened unit by
 * unit, and tied together with rope in BuildIt. Callers pass in the slots, totals and flags of a
 * stage, which counts in an int slot and raises its flag on reaching the total. Finishing switches
 * on the trigger colliders, which SetUpTriggers keeps off on the server until then and removes on
 * clients.
 */
#include "game/building/types/building_staged.h"

#include <algorithm>

#include "game/building/player_craft.h"
#include "game/combat/player_attack.h"
#include "game/inventory/player_inventory.h"
#include "game/player/player_control_client.h"
#include "game/records/item_base.h"
#include "game/records/item_info.h"
#include "game/records/scene_helpers/trigger_relays.h"
#include "game/world/zones/damage_zone.h"
#include "platform/localization/localization.h"
#include "platform/net/connection.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace df {
void BuildingStaged::ComputeHealth(int parts, int& healthPerPart) {
  // With maxHealth 1000, startHealth 100 and 7 parts, 300 / 7 gives 42 a part, and the final step
  // gets 1000 - 100 - 2 * 7 * 42 = 312. The final step takes up what the division drops, so two
  // gains per part plus the last one reach full health. Zero parts divide by 1 instead.
  const int third = static_cast<int>(static_cast<double>(maxHealth) * 0.3);
  healthPerPart = third / std::max(parts, 1);
  finalBuildHealth = maxHealth - startHealth - 2 * parts * healthPerPart;
}

void BuildingStaged::SetUpTriggers() {
  if (IsServer()) {
    for (const Ref<Collider>& trigger : triggers) {
      // A building that is already finished when this runs gets live triggers at once.
      if (trigger) trigger->SetEnabled(Builded());
    }
    return;
  }
  for (const Ref<Collider>& trigger : triggers) {
    if (!trigger) continue;
    // The relay is reached through the collider's object, so it goes before the collider.
    if (const Ref<TriggerEnter> relay = trigger->GetObject().Get<TriggerEnter>()) relay->Destroy();
    trigger->Destroy();
  }
}

void BuildingStaged::EnableTriggers() {
  for (const Ref<Collider>& trigger : triggers) {
    if (trigger) trigger->SetEnabled(true);
  }
}

void BuildingStaged::DisableZone() {
  if (IsServer() && damageZone) damageZone->DisableZone();
}

void BuildingStaged::OnMyDestroy() {
  for (const Ref<Collider>& trigger : triggers) {
    if (trigger) trigger->SetEnabled(false);
  }
  DisableZone();
}

std::string BuildingStaged::Label(const std::string& key) { return Localization::Get(key); }

void BuildingStaged::AddSharpenEntries(std::vector<BuildingAction>& into, int units,
                                       const std::function<void(int)>& knife,
                                       const std::function<void(int)>& axe) const {
  const std::string sharpen = Label("UI/GameBuild/Sharpen");
  // The time shown covers all units, since one command works through them: 3 units at 5 seconds
  // give 15.
  AddToolEntries(into, sharpen, knifes, sharpTimePerLogKnife * units, knife);
  AddToolEntries(into, sharpen, axes, sharpTimePerLogAxe * units, axe);
}

Routine BuildingStaged::PutPart(int connId, int netId, const ItemBase* kind, int slot, int total, int flag,
                                int healthStep) {
  return PutAction(connId, netId, [this, kind, slot, total, flag, healthStep](PlayerControlClient& player) {
    if (!kind || !player.PI->PC->PlayerHasItems(*kind, 1)) return;
    AddInt(slot, 1);
    // Raised only at the exact total, so callers must not start this on a full slot: 4 of 4 would
    // become 5.
    if (Int(slot) == total) boolSaves.Set(flag, true);
    health = health + healthStep;
    PutIn(player, *kind, 1);
  });
}

// One command carries the stage to its end. What is done stays done when the tool runs out or the action is stopped.
Routine BuildingStaged::RepeatStage(int connId, int netId, Stage stage) {
  bool handsEmptied = false;
  while (true) {
    Ref<PlayerControlClient> player = ActingPlayer(connId, netId);
    if (!player) break;
    if (Int(stage.target) >= stage.total) {
      player->PI->PC->ServerFillItems();
      break;
    }
    co_await Seconds(stage.timePerUnit);
    // Looked up again because the player may have left during the wait.
    player = ActingPlayer(connId, netId);
    if (!player) break;
    const ItemBase* tool = FirstHeld(*player, *stage.tools);
    if (!tool) {
      EndAction();
      player->PI->PA->ServerStopBuild();
      co_return;
    }
    // The hands are emptied once, at the first unit worked, not in every round.
    if (!std::exchange(handsEmptied, true)) ClearHands(*player);
    player->PI->DamageItem(tool->itemID, stage.wear);
    // Sharpening moves one unit between two slots: 3 raw and 0 done become 2 and 1.
    for (const auto& [slot, step] : stage.change) AddInt(slot, step);
    if (Int(stage.target) == stage.total) boolSaves.Set(stage.flag, true);
    health = health + stage.health;
    Resave();
  }
  EndAction();
}

Routine BuildingStaged::Sharpen(int connId, int netId, bool axe, int from, int sharped, int total, int allSharped) {
  Stage stage{axe ? &axes : &knifes,
              axe ? sharpTimePerLogAxe : sharpTimePerLogKnife,
              axe ? axesDamage : knifesDamage,
              sharped,
              total,
              allSharped,
              {{from, -1}, {sharped, 1}},
              0};
  return RepeatStage(connId, netId, std::move(stage));
}

Routine BuildingStaged::BuildIt(int connId, int netId) {
  return TimedAction(connId, netId, finalBuildTime, [this](PlayerControlClient& player) {
    if (!rope || !player.PI->PC->PlayerHasItems(*rope, ropesCount)) return;
    ClearFinishedSlots();
    // Written after the clearing, so that cannot wipe the rope count.
    intSaves.Set(ropesSlot, ropesCount);
    health = std::min(health + finalBuildHealth, maxHealth);
    // SetUpTriggers leaves them off for an unfinished building, so finishing has to turn them on.
    EnableTriggers();
    player.PI->UseItemCraft(rope->itemID, ropesCount);
    Build();
    SetBuilded();
    RpcPlayBuildSound();
    Resave();
    EndAction();
    AnnounceBuilded();
    if (markupItem) player.PI->AddCraftedItem(MakeItem(markupItem, 1, ItemInfo::kRandomlyWorn));
  });
}

void BuildingStaged::OnCmdBuildIt(Connection& sender, int netId) {
  if (!AllDone() || Builded()) return;
  StartAction(BuildIt(sender.ClientId(), netId));
}

void BuildingStaged::OnRpcBuildedRightNow() {
  PlayBuildFX();
  SetBuilded();
}

void BuildingStaged::ShowFinished() {
  if (finalMesh) finalMesh->SetActive(true);
  if (markup) markup->SetActive(false);
  if (buildCollider) buildCollider->SetEnabled(false);
  if (buildedCollider) buildedCollider->SetEnabled(true);
}

void BuildingStaged::ShowFirst(const std::vector<Ref<Object>>& row, int count, int total) {
  // A count above the total leaves the row as it is. Otherwise the entries below count are shown:
  // 1 of 4 shows index 0.
  if (count > total) return;
  for (int i = 0; i < std::min(total, static_cast<int>(row.size())); ++i) {
    if (row[i]) row[i]->SetActive(i < count);
  }
}

void BuildingStaged::ShowLast(const std::vector<Ref<Object>>& row, int count, int total) {
  if (count > total) return;
  for (int i = 0; i < std::min(total, static_cast<int>(row.size())); ++i) {
    // Fills from the far end: 1 of 4 shows index 3.
    if (row[i]) row[i]->SetActive(i >= total - count);
  }
}

void BuildingStaged::HideAll(const std::vector<Ref<Object>>& row) {
  for (const Ref<Object>& entry : row) {
    if (entry) entry->SetActive(false);
  }
}

void BuildingStaged::PlayBuildFX() {
  if (buildFX) buildFX->Play();
}

}  // namespace df
